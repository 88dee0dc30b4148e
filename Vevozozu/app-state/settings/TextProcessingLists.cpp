#include "Vevozozu/app-state/settings/TextProcessingLists.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/PronunciationEditor.h"
#include "Vevozozu/app-state/groups/ReaderHelper.h"

#include <QCollator>
#include <algorithm>

namespace vz::TextProcessingLists {

std::vector<PronunciationOverride> pronunciationOverridesForEditorBackend(const AppState& state)
{
    const PronunciationEditor& editor = state.pronunciation();
    std::vector<PronunciationOverride> shown;
    for (const PronunciationOverride& rule : editor.pronunciationOverrides())
        if (rule.backendID == editor.pronunciationEditorBackendID())
            shown.push_back(rule);
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(shown.begin(), shown.end(),
                     [&](const PronunciationOverride& a, const PronunciationOverride& b) {
                         if (a.isEnabled != b.isEnabled)
                             return a.isEnabled;
                         return collator.compare(a.writtenText, b.writtenText) < 0;
                     });
    return shown;
}

bool isEditingExistingPronunciationRule(const AppState& state)
{
    return state.pronunciation().pronunciationEditingRuleID().has_value();
}

bool canTestPronunciationOriginal(const AppState& state)
{
    return !state.pronunciation().pronunciationEditorWrittenText().trimmed().isEmpty();
}

bool canTestPronunciationSubstitution(const AppState& state)
{
    return !state.pronunciation().pronunciationEditorSpokenSubstitution().trimmed().isEmpty();
}

QList<ReaderHelperBehaviorRow>
readerHelperBehaviorRows(const AppState& state, const QList<ReaderHelperBehaviorDefinition>& definitions)
{
    const QList<ReaderHelperBehaviorAssignment>& assignments = state.readerHelper().readerHelperAssignments();
    QList<ReaderHelperBehaviorRow> rows;
    for (const ReaderHelperBehaviorDefinition& definition : definitions) {
        const auto assignment = std::find_if(assignments.begin(), assignments.end(), [&](const auto& a) {
            return a.profileID == discordVesktopProfileID && a.behaviorID == definition.id;
        });
        if (assignment != assignments.end())
            rows.append({definition, *assignment});
    }
    return rows;
}

} // namespace vz::TextProcessingLists
