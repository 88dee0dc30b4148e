#pragma once
// The pronunciation overrides (with a change hook installed by AppState) and the state of their editor.
// PronunciationEditorBinding gives the editor actions their view of it.

#include "Vevozozu/app-state/ObservableProperty.h"
#include "Vevozozu/text-preparation/PronunciationOverrideEditor.h"

#include <QUuid>
#include <optional>
#include <vector>

namespace vz {

class PreferenceStore;

using PronunciationOverrideList = std::vector<PronunciationOverride>;

class PronunciationEditor : public QObject {
    Q_OBJECT
    VZ_OBSERVABLE(PronunciationOverrideList, pronunciationOverrides, setPronunciationOverrides)
    VZ_OBSERVABLE(QString, pronunciationEditorBackendID, setPronunciationEditorBackendID)
    VZ_OBSERVABLE(QString, pronunciationEditorWrittenText, setPronunciationEditorWrittenText)
    VZ_OBSERVABLE(QString, pronunciationEditorSpokenSubstitution, setPronunciationEditorSpokenSubstitution)
    VZ_OBSERVABLE(std::optional<PronunciationPreviewOperationState>, pronunciationPreviewOperationState,
                  setPronunciationPreviewOperationState)
    VZ_OBSERVABLE(QString, pronunciationStatus, setPronunciationStatus)
    VZ_OBSERVABLE(bool, isPlayingPronunciationPreview, setIsPlayingPronunciationPreview)

public:
    // The overrides as stored (empty when absent or unreadable); the editor starts on the given engine.
    PronunciationEditor(const PreferenceStore& defaults, QString editorBackendID, QObject* parent = nullptr);

    // The stored rule the editor changes; none while it makes a new one. Written by the editor's actions.
    const std::optional<QUuid>& pronunciationEditingRuleID() const { return m_pronunciationEditingRuleID; }
    void setPronunciationEditingRuleID(std::optional<QUuid> id) { m_pronunciationEditingRuleID = id; }

private:
    std::optional<QUuid> m_pronunciationEditingRuleID;
};

} // namespace vz
