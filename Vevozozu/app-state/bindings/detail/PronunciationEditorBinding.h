#pragma once
// The pronunciation group as the editor actions see it: each edited list is handed to the shared applier
// and saved at once; engine names come from the catalogue.

#include "Vevozozu/text-preparation/PronunciationOverrideEditor.h"

#include <memory>

namespace vz {

class AppState;
class PronunciationOverrideApplier;

class PronunciationEditorBinding final : public PronunciationEditorState {
public:
    // Every saved list goes to `applier` too, which the speech service prepares text with.
    PronunciationEditorBinding(AppState& state, std::shared_ptr<PronunciationOverrideApplier> applier)
        : m_state(state), m_applier(std::move(applier))
    {
    }

    std::vector<PronunciationOverride> pronunciationOverrides() const override;
    void setPronunciationOverrides(std::vector<PronunciationOverride> overrides) override;
    QString pronunciationEditorBackendID() const override;
    void setPronunciationEditorBackendID(const QString& backendID) override;
    QString pronunciationEditorWrittenText() const override;
    void setPronunciationEditorWrittenText(const QString& text) override;
    QString pronunciationEditorSpokenSubstitution() const override;
    void setPronunciationEditorSpokenSubstitution(const QString& text) override;
    std::optional<QUuid> pronunciationEditingRuleID() const override;
    void setPronunciationEditingRuleID(std::optional<QUuid> id) override;
    QString pronunciationStatus() const override;
    void setPronunciationStatus(const QString& status) override;
    std::optional<PronunciationPreviewOperationState> pronunciationPreviewOperationState() const override;
    void
    setPronunciationPreviewOperationState(std::optional<PronunciationPreviewOperationState> state) override;
    void applyAndSavePronunciationOverrides() override;
    // The catalogue's display name, else the identifier itself.
    QString backendDisplayName(const QString& backendID) const override;

private:
    AppState& m_state;
    std::shared_ptr<PronunciationOverrideApplier> m_applier;
};

} // namespace vz
