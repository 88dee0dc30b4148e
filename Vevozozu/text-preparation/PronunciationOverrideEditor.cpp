#include "Vevozozu/text-preparation/PronunciationOverrideEditor.h"

#include "platform/core/Identifiers.h"

#include <algorithm>

namespace vz {

using namespace Qt::StringLiterals;

QString displayText(PronunciationPreviewOperationState state)
{
    switch (state) {
    case PronunciationPreviewOperationState::inProgress:
        return u"Playing pronunciation preview..."_s;
    case PronunciationPreviewOperationState::completed:
        return u"Pronunciation preview completed"_s;
    case PronunciationPreviewOperationState::failed:
        return u"Pronunciation preview failed"_s;
    }
    return {};
}

QString PronunciationOverrideEditor::savedStatus(const QString& backendDisplayName)
{
    return u"Saved a pronunciation override for "_s + backendDisplayName + u'.';
}

QString PronunciationOverrideEditor::editingStatus(const QString& writtenText)
{
    return u"Editing pronunciation override for "_s + writtenText + u'.';
}

void PronunciationOverrideEditor::savePronunciationOverride()
{
    m_state.setPronunciationPreviewOperationState(std::nullopt);
    const QString written = m_state.pronunciationEditorWrittenText().trimmed();
    const QString spoken = m_state.pronunciationEditorSpokenSubstitution().trimmed();
    if (written.isEmpty() || spoken.isEmpty()) {
        m_state.setPronunciationStatus(missingFieldsStatus);
        return;
    }
    const std::optional<QUuid> editingID = m_state.pronunciationEditingRuleID();
    auto overrides = m_state.pronunciationOverrides();
    const auto existing =
        editingID ? std::find_if(overrides.begin(), overrides.end(),
                                 [&](const PronunciationOverride& o) { return o.id == *editingID; })
                  : overrides.end();
    const QString backendID = m_state.pronunciationEditorBackendID();
    PronunciationOverride updated{editingID.value_or(newUuid()), backendID, written, spoken,
                                  existing != overrides.end() ? existing->isEnabled : true};
    std::erase_if(overrides, [&](const PronunciationOverride& o) { return o.id == updated.id; });
    overrides.push_back(std::move(updated));
    m_state.setPronunciationOverrides(std::move(overrides));
    m_state.applyAndSavePronunciationOverrides();
    m_state.setPronunciationStatus(editingID ? updatedStatus
                                             : savedStatus(m_state.backendDisplayName(backendID)));
    resetPronunciationEditor(false);
}

void PronunciationOverrideEditor::beginEditingPronunciationOverride(const PronunciationOverride& override)
{
    m_state.setPronunciationPreviewOperationState(std::nullopt);
    m_state.setPronunciationEditingRuleID(override.id);
    m_state.setPronunciationEditorBackendID(override.backendID);
    m_state.setPronunciationEditorWrittenText(override.writtenText);
    m_state.setPronunciationEditorSpokenSubstitution(override.spokenSubstitution);
    m_state.setPronunciationStatus(editingStatus(override.writtenText));
}

void PronunciationOverrideEditor::removePronunciationOverride(const QUuid& id)
{
    m_state.setPronunciationPreviewOperationState(std::nullopt);
    auto overrides = m_state.pronunciationOverrides();
    std::erase_if(overrides, [&](const PronunciationOverride& o) { return o.id == id; });
    m_state.setPronunciationOverrides(std::move(overrides));
    if (m_state.pronunciationEditingRuleID() == id)
        resetPronunciationEditor(true);
    m_state.applyAndSavePronunciationOverrides();
    m_state.setPronunciationStatus(removedStatus);
}

void PronunciationOverrideEditor::setPronunciationOverride(const QUuid& id, bool isEnabled)
{
    auto overrides = m_state.pronunciationOverrides();
    for (auto& o : overrides)
        if (o.id == id)
            o.isEnabled = isEnabled;
    m_state.setPronunciationOverrides(std::move(overrides));
    m_state.applyAndSavePronunciationOverrides();
}

void PronunciationOverrideEditor::resetPronunciationEditor(bool clearingStatus)
{
    if (m_state.pronunciationPreviewOperationState())
        m_state.setPronunciationPreviewOperationState(std::nullopt);
    m_state.setPronunciationEditingRuleID(std::nullopt);
    m_state.setPronunciationEditorWrittenText(QString());
    m_state.setPronunciationEditorSpokenSubstitution(QString());
    if (clearingStatus)
        m_state.setPronunciationStatus(QString());
}

void PronunciationOverrideEditor::selectPronunciationEditorBackend(const QString& backendID)
{
    m_state.setPronunciationEditorBackendID(backendID);
    resetPronunciationEditor(false);
}

} // namespace vz
