#pragma once
// The pronunciation editor's actions: add, change, switch on or off and delete overrides, reporting the
// outcome in one status line. They act on the application state through PronunciationEditorState, which
// the application state implements; every changed list goes to the shared applier and is saved at once.

#include "Vevozozu/text-preparation/PronunciationOverride.h"

#include <QString>
#include <QUuid>
#include <optional>
#include <vector>

namespace vz {

enum class PronunciationPreviewOperationState { inProgress, completed, failed };

// "Playing pronunciation preview...", "Pronunciation preview completed", "Pronunciation preview failed".
QString displayText(PronunciationPreviewOperationState state);

// What the editor actions read and change of the application state. Setters store without notifying when
// the value is unchanged; that is the state's business.
class PronunciationEditorState {
public:
    virtual ~PronunciationEditorState() = default;

    virtual std::vector<PronunciationOverride> pronunciationOverrides() const = 0;
    virtual void setPronunciationOverrides(std::vector<PronunciationOverride> overrides) = 0;
    virtual QString pronunciationEditorBackendID() const = 0;
    virtual void setPronunciationEditorBackendID(const QString& backendID) = 0;
    virtual QString pronunciationEditorWrittenText() const = 0;
    virtual void setPronunciationEditorWrittenText(const QString& text) = 0;
    virtual QString pronunciationEditorSpokenSubstitution() const = 0;
    virtual void setPronunciationEditorSpokenSubstitution(const QString& text) = 0;
    virtual std::optional<QUuid> pronunciationEditingRuleID() const = 0;
    virtual void setPronunciationEditingRuleID(std::optional<QUuid> id) = 0;
    virtual QString pronunciationStatus() const = 0;
    virtual void setPronunciationStatus(const QString& status) = 0;
    virtual std::optional<PronunciationPreviewOperationState> pronunciationPreviewOperationState() const = 0;
    virtual void
    setPronunciationPreviewOperationState(std::optional<PronunciationPreviewOperationState> state) = 0;

    // Hands the current list to the shared applier, then saves it (applyAndSavePronunciationOverrides()).
    virtual void applyAndSavePronunciationOverrides() = 0;
    // The engine's display name, else its identifier.
    virtual QString backendDisplayName(const QString& backendID) const = 0;
};

class PronunciationOverrideEditor {
public:
    explicit PronunciationOverrideEditor(PronunciationEditorState& state) : m_state(state) {}

    void savePronunciationOverride();
    void beginEditingPronunciationOverride(const PronunciationOverride& override);
    void removePronunciationOverride(const QUuid& id);
    void setPronunciationOverride(const QUuid& id, bool isEnabled);
    void resetPronunciationEditor(bool clearingStatus);
    void selectPronunciationEditorBackend(const QString& backendID);

    // The editor's own texts.
    static inline const QString missingFieldsStatus =
        QStringLiteral("Add both the written text and the spoken substitution before saving.");
    static inline const QString updatedStatus = QStringLiteral("Updated the pronunciation override.");
    static inline const QString removedStatus = QStringLiteral("Removed the pronunciation override.");
    static inline const QString emptyListText =
        QStringLiteral("No pronunciation overrides saved for this speech engine yet.");
    static QString savedStatus(const QString& backendDisplayName);
    static QString editingStatus(const QString& writtenText);

private:
    PronunciationEditorState& m_state;
};

} // namespace vz
