#include "Vevozozu/app-state/bindings/detail/PronunciationEditorBinding.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/PronunciationEditor.h"

namespace vz {

std::vector<PronunciationOverride> PronunciationEditorBinding::pronunciationOverrides() const
{
    return m_state.pronunciation().pronunciationOverrides();
}

void PronunciationEditorBinding::setPronunciationOverrides(std::vector<PronunciationOverride> overrides)
{
    m_state.pronunciation().setPronunciationOverrides(std::move(overrides));
}

QString PronunciationEditorBinding::pronunciationEditorBackendID() const
{
    return m_state.pronunciation().pronunciationEditorBackendID();
}

void PronunciationEditorBinding::setPronunciationEditorBackendID(const QString& backendID)
{
    m_state.pronunciation().setPronunciationEditorBackendID(backendID);
}

QString PronunciationEditorBinding::pronunciationEditorWrittenText() const
{
    return m_state.pronunciation().pronunciationEditorWrittenText();
}

void PronunciationEditorBinding::setPronunciationEditorWrittenText(const QString& text)
{
    m_state.pronunciation().setPronunciationEditorWrittenText(text);
}

QString PronunciationEditorBinding::pronunciationEditorSpokenSubstitution() const
{
    return m_state.pronunciation().pronunciationEditorSpokenSubstitution();
}

void PronunciationEditorBinding::setPronunciationEditorSpokenSubstitution(const QString& text)
{
    m_state.pronunciation().setPronunciationEditorSpokenSubstitution(text);
}

std::optional<QUuid> PronunciationEditorBinding::pronunciationEditingRuleID() const
{
    return m_state.pronunciation().pronunciationEditingRuleID();
}

void PronunciationEditorBinding::setPronunciationEditingRuleID(std::optional<QUuid> id)
{
    m_state.pronunciation().setPronunciationEditingRuleID(id);
}

QString PronunciationEditorBinding::pronunciationStatus() const
{
    return m_state.pronunciation().pronunciationStatus();
}

void PronunciationEditorBinding::setPronunciationStatus(const QString& status)
{
    m_state.pronunciation().setPronunciationStatus(status);
}

std::optional<PronunciationPreviewOperationState>
PronunciationEditorBinding::pronunciationPreviewOperationState() const
{
    return m_state.pronunciation().pronunciationPreviewOperationState();
}

void PronunciationEditorBinding::setPronunciationPreviewOperationState(
    std::optional<PronunciationPreviewOperationState> state)
{
    m_state.pronunciation().setPronunciationPreviewOperationState(state);
}

void PronunciationEditorBinding::applyAndSavePronunciationOverrides()
{
    vz::applyAndSavePronunciationOverrides(m_state.pronunciation().pronunciationOverrides(), *m_applier,
                                           *m_state.preferences().standard);
}

QString PronunciationEditorBinding::backendDisplayName(const QString& backendID) const
{
    return m_state.engines().backendDisplayName(backendID);
}

} // namespace vz
