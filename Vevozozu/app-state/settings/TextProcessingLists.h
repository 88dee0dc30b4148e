#pragma once
// What the text-processing settings show, computed on every read: the overrides of the engine being
// edited (enabled first, each group by written text in the user's collation, letter case ignored, ties
// in stored order), whether the editor changes a rule or adds one, when its two test buttons are
// enabled, and the Reader Helper behaviours of the Discord and Vesktop profile.

#include "Vevozozu/app-state/records/ReaderHelperRecords.h"
#include "Vevozozu/text-preparation/PronunciationOverride.h"

#include <QList>
#include <vector>

namespace vz {

class AppState;

namespace TextProcessingLists {

inline const QString discordVesktopProfileID = QStringLiteral("discord-vesktop");

std::vector<PronunciationOverride> pronunciationOverridesForEditorBackend(const AppState& state);
// The save button reads "Update Rule" when true and "Add Rule" when false.
bool isEditingExistingPronunciationRule(const AppState& state);
bool canTestPronunciationOriginal(const AppState& state);
bool canTestPronunciationSubstitution(const AppState& state);

// One row per definition, in their order, with the profile's first assignment of it; a definition the
// profile has no assignment for gets no row.
QList<ReaderHelperBehaviorRow>
readerHelperBehaviorRows(const AppState& state, const QList<ReaderHelperBehaviorDefinition>& definitions);

} // namespace TextProcessingLists
} // namespace vz
