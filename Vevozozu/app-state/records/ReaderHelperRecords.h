#pragma once
// The Reader Helper records the state holds: the program a capture came from, the per-program profiles,
// the behaviours and their assignments, one settings row, and what the helper did to the latest capture.
// The catalogue, the stored configuration and the rules themselves belong to the read actions.

#include "Vevozozu/app-state/records/RawValues.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace vz {

struct ReaderHelperSourceApplication {
    QString bundleID;
    QString displayName;
    std::optional<QString> activeTitle;
    bool operator==(const ReaderHelperSourceApplication&) const = default;

    // bundleID trimmed and lower-cased.
    QString id() const;
    // displayName trimmed; when nothing is left, bundleID as stored.
    QString label() const;
};

enum class ReaderHelperProgramProfileScope { matchedApps, allPrograms };

struct ReaderHelperProgramProfile {
    QString id;
    QString name;
    QList<ReaderHelperSourceApplication> matchedApps;
    bool isBuiltIn = false;
    ReaderHelperProgramProfileScope matchScope = ReaderHelperProgramProfileScope::matchedApps;
    bool operator==(const ReaderHelperProgramProfile&) const = default;
};

struct ReaderHelperBehaviorSettings {
    std::optional<QString> urlReplacementText;
    bool operator==(const ReaderHelperBehaviorSettings&) const = default;
};

struct ReaderHelperBehaviorDefinition {
    enum class Kind { textTransform };
    QString id;
    QString title;
    QString detail;
    Kind kind = Kind::textTransform;
    QStringList ownerProfileIDs;
    bool supportsURLReplacementText = false;
    ReaderHelperBehaviorSettings defaultSettings;
    bool operator==(const ReaderHelperBehaviorDefinition&) const = default;
};

struct ReaderHelperBehaviorAssignment {
    enum class Provenance { owner, linked };
    QString profileID;
    QString behaviorID;
    bool isEnabled = true;
    Provenance provenance = Provenance::owner;
    ReaderHelperBehaviorSettings settings;
    bool operator==(const ReaderHelperBehaviorAssignment&) const = default;
};

// One row of the behaviour list in the settings; identified by definition.id.
struct ReaderHelperBehaviorRow {
    ReaderHelperBehaviorDefinition definition;
    ReaderHelperBehaviorAssignment assignment;
    const QString& id() const { return definition.id; }
    bool operator==(const ReaderHelperBehaviorRow&) const = default;
};

// The stored configuration: profiles, assignments and the built-in profile's switch. recentApps is
// always empty; it is kept for the stored form.
struct ReaderHelperConfiguration {
    QList<ReaderHelperProgramProfile> profiles;
    QList<ReaderHelperBehaviorAssignment> assignments;
    QList<ReaderHelperSourceApplication> recentApps;
    bool discordVesktopEnabled = true;
    bool operator==(const ReaderHelperConfiguration&) const = default;
};

enum class ReaderHelperLatestProcessingResult { inProgress, applied, unchanged, skipped, failed };

template <> struct RawValues<ReaderHelperLatestProcessingResult> {
    static constexpr RawValueList<ReaderHelperLatestProcessingResult, 5> names{{
        {ReaderHelperLatestProcessingResult::inProgress, QLatin1StringView("in_progress")},
        {ReaderHelperLatestProcessingResult::applied, QLatin1StringView("applied")},
        {ReaderHelperLatestProcessingResult::unchanged, QLatin1StringView("unchanged")},
        {ReaderHelperLatestProcessingResult::skipped, QLatin1StringView("skipped")},
        {ReaderHelperLatestProcessingResult::failed, QLatin1StringView("failed")},
    }};
};

// The diagnostic label; "not_recorded" while nothing was recorded.
QString diagnosticLabel(const std::optional<ReaderHelperLatestProcessingResult>& result);

// What one run of the helper did to a captured text.
struct ReaderHelperProcessingResult {
    QStringList appliedBehaviorIDs;
    bool appliedSpeechTextNormalization = false;
    QStringList matchedProfileIDs;
    QString originalText;
    QString text;
    std::optional<ReaderHelperSourceApplication> sourceApplication;
    bool operator==(const ReaderHelperProcessingResult&) const = default;
};
// applied when a behaviour or the normalisation applied, else unchanged when a profile matched, else skipped.
ReaderHelperLatestProcessingResult latestProcessingResult(const ReaderHelperProcessingResult& result);

} // namespace vz
