#pragma once
// The catalogue of the Reader Helper's behaviours, their default assignments to the built-in profile,
// and the identity by which stored assignments are matched to the defaults.

#include "Vevozozu/app-state/records/ReaderHelperRecords.h"

#include <optional>

namespace vz {

namespace ReaderHelperBehaviorID {
inline const QString speakerNameAsSays = QStringLiteral("read-speaker-name-as-says-with-no-timestamp");
inline const QString stripEmojis = QStringLiteral("strip-emojis-and-text");
inline const QString mentionReplacer = QStringLiteral("discord-at-name-replacer");
inline const QString missingPunctuation = QStringLiteral("add-discord-missing-speaker-punctuation");
inline const QString removeURL = QStringLiteral("remove-url-and-replace");
} // namespace ReaderHelperBehaviorID

inline const QString discordVesktopProfileID = QStringLiteral("discord-vesktop");
inline const QString defaultURLReplacementText = QStringLiteral("URL shown");

// The five behaviours in the order the engine applies them and the settings list them.
const QList<ReaderHelperBehaviorDefinition>& readerHelperBehaviorCatalog();
// Exact comparison; letter case counts.
std::optional<ReaderHelperBehaviorDefinition> readerHelperBehaviorDefinition(const QString& id);
// One per catalogue behaviour for the built-in profile: enabled, owner, the behaviour's default settings.
const QList<ReaderHelperBehaviorAssignment>& defaultReaderHelperAssignments();
// profileID + "::" + behaviorID.
QString assignmentIdentity(const ReaderHelperBehaviorAssignment& assignment);
// The settings rows: each catalogue behaviour with the first built-in-profile assignment for it.
QList<ReaderHelperBehaviorRow>
readerHelperBehaviorRows(const QList<ReaderHelperBehaviorAssignment>& assignments);

} // namespace vz
