#pragma once
// The Shortcuts section: the assignment editor for Read Selection and OCR Capture, the switch that keeps
// shortcuts working while the application is closed, and the health of the helper that does it with the
// actions that repair it. The pane changes shortcuts only through the editor and the helper only through
// the state's closed-app operations; the window refreshes the health each time it is shown.

#include "Vevozozu/app-state/settings/ClosedAppShortcutControl.h"
#include "Vevozozu/settings/detail/SettingsPaneModel.h"
#include "platform/privacy-access/PrivacyAccess.h"

#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

namespace vz {

class AppShortcuts;
class KeyboardShortcutAssignmentEditorModel;

class KeyboardShortcutsPaneModel final : public SettingsPaneModel {
    Q_OBJECT
    Q_PROPERTY(QObject* editor READ editorObject CONSTANT)
    Q_PROPERTY(QString closedAppToggleTitle READ closedAppToggleTitle CONSTANT)
    Q_PROPERTY(bool closedAppShortcutsEnabled READ closedAppShortcutsEnabled NOTIFY changed)
    // {message, symbol, tone, progressing}
    Q_PROPERTY(QVariantMap healthIndicator READ healthIndicator NOTIFY changed)
    Q_PROPERTY(bool showsRepairActions READ showsRepairActions NOTIFY changed)
    Q_PROPERTY(bool showsApprovalHelp READ showsApprovalHelp NOTIFY changed)
    Q_PROPERTY(QString approvalHelpIntro READ approvalHelpIntro CONSTANT)
    // The closed-app shortcuts' permission guidance, numbered from 1: "1. Open …".
    Q_PROPERTY(QStringList approvalSteps READ approvalSteps CONSTANT)
    Q_PROPERTY(bool canRetryHelper READ canRetryHelper NOTIFY changed)
public:
    // openURL shows a folder in the file manager; the approval help is worded for the desktop session;
    // the closed-app switch and its repair go to `helper`, shown and stored through `closedApp`.
    KeyboardShortcutsPaneModel(AppShortcuts& shortcuts, ClosedAppShortcutControl::Targets closedApp,
                               std::function<bool(const QUrl&)> openURL, DesktopSessionType session,
                               ClosedAppShortcutControl::Helper helper, QObject* parent = nullptr);
    ~KeyboardShortcutsPaneModel() override;

    KeyboardShortcutAssignmentEditorModel& editor() const { return *m_editor; }
    QObject* editorObject() const;
    static QString closedAppToggleTitle();
    bool closedAppShortcutsEnabled() const;
    QVariantMap healthIndicator() const;
    // On, and the helper is missing, failed, waits for approval, is not found or stopped.
    bool showsRepairActions() const;
    bool showsApprovalHelp() const;
    QString approvalHelpIntro() const;
    QStringList approvalSteps() const;
    bool canRetryHelper() const;

    Q_INVOKABLE void setClosedAppShortcutsEnabled(bool enabled);
    Q_INVOKABLE void retryHelper();
    // The user's autostart folder, where the desktop keeps the helper's entry.
    Q_INVOKABLE void openAutostartFolder();

private:
    ClosedAppShortcutControl::Targets m_closedApp;
    // The window may outlive the state at shutdown.
    QPointer<Shortcuts> m_shortcutGroup;
    DesktopSessionType m_session;
    ClosedAppShortcutControl::Helper m_helper;
    std::unique_ptr<KeyboardShortcutAssignmentEditorModel> m_editor;
    std::function<bool(const QUrl&)> m_openURL;
};

} // namespace vz
