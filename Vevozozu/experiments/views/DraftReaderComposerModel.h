#pragma once
// The Draft Reader composer as its view draws it: the presets and saved drafts, the title and text being
// edited, the state label and status line, which actions are enabled, and the two confirmations (switching
// away from unsaved changes, deleting a saved draft). Everything edited lives in the application state and
// every change goes through the Draft Reader actions; the model holds only the pending switch and the
// dialog flags. Main thread only.

#include "Vevozozu/read-actions/DraftReaderActions.h"

#include <QObject>
#include <QVariantList>
#include <memory>
#include <optional>

namespace vz {

class DraftReader;

class DraftReaderComposerModel : public QObject {
    Q_OBJECT
    // [{id, title, tooltip, selected}] of every preset but the custom one, in case order.
    Q_PROPERTY(QVariantList presets READ presets NOTIFY changed)
    // [{id, title, selected}] of the saved drafts, in the list's order.
    Q_PROPERTY(QVariantList drafts READ drafts NOTIFY changed)
    Q_PROPERTY(QString titleText READ titleText NOTIFY changed)
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(QString stateLabel READ stateLabel NOTIFY changed)
    Q_PROPERTY(QString status READ status NOTIFY changed)
    Q_PROPERTY(bool canRead READ canRead NOTIFY changed)
    Q_PROPERTY(bool canSave READ canSave NOTIFY changed)
    Q_PROPERTY(bool canSaveAs READ canSaveAs NOTIFY changed)
    Q_PROPERTY(bool canDelete READ canDelete NOTIFY changed)
    Q_PROPERTY(bool showsQueueTest READ showsQueueTest NOTIFY changed)
    Q_PROPERTY(bool isConfirmingReplacement READ isConfirmingReplacement NOTIFY changed)
    Q_PROPERTY(bool isConfirmingDraftDelete READ isConfirmingDraftDelete NOTIFY changed)

public:
    DraftReaderComposerModel(AppState& state, std::shared_ptr<DraftReaderActions> actions,
                             QObject* parent = nullptr);

    QVariantList presets() const;
    QVariantList drafts() const;
    QString titleText() const;
    QString text() const;
    QString stateLabel() const;
    QString status() const;
    bool canRead() const;
    bool canSave() const;
    bool canSaveAs() const;
    bool canDelete() const;
    bool showsQueueTest() const;
    bool isConfirmingReplacement() const { return m_pending.has_value(); }
    bool isConfirmingDraftDelete() const { return m_isConfirmingDraftDelete; }

    // Each time the composer is shown: the drafts read from the folder again.
    Q_INVOKABLE void shown();
    Q_INVOKABLE void newDraft();
    Q_INVOKABLE void selectPreset(const QString& presetID);
    Q_INVOKABLE void selectDraft(const QString& draftID);
    Q_INVOKABLE void editTitle(const QString& title);
    Q_INVOKABLE void editText(const QString& text);
    Q_INVOKABLE void readAloud();
    Q_INVOKABLE void runQueueTest();
    Q_INVOKABLE void save();
    Q_INVOKABLE void saveAs();
    Q_INVOKABLE void refreshDrafts();
    Q_INVOKABLE void showInFiles();
    Q_INVOKABLE void requestDelete();
    Q_INVOKABLE void confirmDelete();
    Q_INVOKABLE void cancelDelete();
    // The answers to "Save changes before switching?".
    Q_INVOKABLE void saveAndSwitch();
    Q_INVOKABLE void discardAndSwitch();
    Q_INVOKABLE void cancelSwitch();
    // A composer shown again asks nothing that was pending.
    void resetViewState();

    // The last Read Aloud's and queue test's tasks, for callers that wait for them.
    TaskHandle<> readTask;

signals:
    void changed();

private:
    Q_SLOT void sourceChanged() { emit changed(); }
    void requestNavigation(const DraftReaderNavigationTarget& target);
    void resolvePending(DraftReaderUnsavedChangesChoice choice);
    const DraftReader& draft() const { return m_state->draftReader(); }

    QPointer<AppState> m_state;
    std::shared_ptr<DraftReaderActions> m_actions;
    std::optional<DraftReaderNavigationTarget> m_pending;
    bool m_isConfirmingDraftDelete = false;
};

} // namespace vz
