#pragma once
// The fixed index the settings search looks through: one target per findable setting, in a fixed order,
// each with its title, the path to it inside its section (breadcrumb), a summary sentence, the section
// that shows it and extra keywords. A target is also the identity of the block a pane draws for the
// setting, so that choosing a result can scroll to it and highlight it.
//
// The search holds no index of its own: every query normalises the 36 targets' texts again (folded to
// lower-case ASCII words), keeps the targets that contain every term of the query, grades each by how the
// query meets its title (0 equal, 1 prefix, 2 inside, 3 elsewhere) and sorts by grade, then by title in
// the user's collation, stably.

#include "Vevozozu/app-state/records/SettingsRecords.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace vz {

enum class SettingsSearchTarget {
    readNowBarTheme,
    readNowBarBackgroundOpacity,
    readNowBarBackgroundBlur,
    readNowBarEdgeOutline,
    readNowPlayerFinish,
    readNowPlayerFinishStrength,
    readNowDefaultSize,
    readNowAutoMini,
    readNowAutoMiniDelay,
    readNowSizeTransitionEffect,
    readNowShowAnimations,
    readNowIdleRestore,
    menuBarStatusIcon,
    menuBarStatusColor,
    replayAudioStorage,
    playbackStatistics,
    idleModelUnload,
    memoryPressureModelUnload,
    idleModelUnloadDiagnostics,
    keyboardShortcuts,
    closedAppShortcuts,
    startAtLogin,
    pronunciationOverrides,
    speechTextNormalization,
    readerHelperMaster,
    readerHelperSpeaker,
    readerHelperEmojiImages,
    readerHelperMentions,
    readerHelperPunctuation,
    readerHelperURL,
    accessibilityPermission,
    screenRecordingPermission,
    welcomeAndSetup,
    softwareUpdates,
    supportCapture,
    uninstall,
};

namespace SettingsSearch {

// Every target in declaration order.
const QList<SettingsSearchTarget>& allTargets();

// The case name; creating a target accepts only an exact case name.
QString rawValue(SettingsSearchTarget target);
std::optional<SettingsSearchTarget> targetFromRawValue(const QString& raw);

QString title(SettingsSearchTarget target);
QString breadcrumb(SettingsSearchTarget target);
QString summary(SettingsSearchTarget target);
SettingsSection section(SettingsSearchTarget target);
QStringList searchKeywords(SettingsSearchTarget target);

// Folded (case and diacritics, the user's locale), every run of characters other than a-z and 0-9 made
// one blank, trimmed: lower-case ASCII words separated by single blanks, or empty.
QString normalizedSearchString(const QString& text);
// The normalised title, section title with breadcrumb, summary and keywords.
QString searchText(SettingsSearchTarget target);
// Nothing when a term of the query is missing from the search text (or the query has no term).
std::optional<int> matchGrade(SettingsSearchTarget target, const QString& query);
// The matching targets, best first.
QList<SettingsSearchTarget> searchResults(const QString& query);

// The results list's second line: the section's title, " › " and the breadcrumb.
QString pathLine(SettingsSearchTarget target);

} // namespace SettingsSearch
} // namespace vz
