/*
 * Builds the settings window and keeps its models in step with what the window does. The
 * constructor creates one model per pane over the shared AppState, loads the QML view with them,
 * and then listens to the window's visibility, activation and key events. present() shows the
 * window; the visibility change that follows refreshes what may have changed outside the program.
 * The destructor takes the listeners and the view away before the models go.
 */
#include "Vevozozu/settings/views/SettingsWindowController.h"

#include "Vevozozu/app-shortcuts/KeyboardShortcutAssignmentEditorModel.h"
#include "Vevozozu/app-shortcuts/views/AppShortcutViews.h"
#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/menu-bar/MenuBarQtPopoverWindow.h"
#include "Vevozozu/player-views/ReadNowSymbols.h"
#include "Vevozozu/settings/MenuBarPaneModel.h"
#include "Vevozozu/settings/PlaybackStoragePaneModel.h"
#include "Vevozozu/settings/PlayerAppearancePaneModel.h"
#include "Vevozozu/settings/SettingsNavigation.h"
#include "Vevozozu/settings/TextProcessingPaneModel.h"
#include "Vevozozu/settings/ThemePaneModel.h"
#include "Vevozozu/settings/detail/KeyboardShortcutsPaneModel.h"
#include "Vevozozu/settings/detail/PermissionsPaneModel.h"
#include "Vevozozu/settings/detail/ReplayAudioStorageConfirmation.h"
#include "Vevozozu/settings/detail/SettingsSystemStatus.h"
#include "Vevozozu/settings/detail/StartAtLoginModel.h"
#include "Vevozozu/settings/detail/SupportAdvancedPaneModel.h"
#include "Vevozozu/settings/views/detail/SettingsSymbols.h"
#include "platform/log/Log.h"

#include "Vevozozu/shell/views/MenuModelViews.h"

#include "platform/core/QmlModules.h"

#include <QKeyEvent>
#include <QQmlEngine>
#include <QScreen>

// Declared outside the namespace because Qt's build step generates this function at global scope;
// inside vz the declaration would name a different function.
extern void qml_register_types_Vevozozu_Settings();

namespace vz {

void installSettingsViews(QQmlEngine& engine)
{
    registerQmlModuleOnce(&qml_register_types_Vevozozu_Settings);
    installAppShortcutViews(engine);
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // The engine owns its providers, and a second one under the same id would replace the first.
    // The check lets this function run again on the same engine.
    if (!engine.imageProvider(QStringLiteral("settingsSymbol")))
        engine.addImageProvider(QStringLiteral("settingsSymbol"),
                                new ReadNowSymbolImageProvider(settingsSymbolResource));
    // The Menu Bar pane's tiles draw the tray's icon.
    installMenuBarViews(engine);
}

// state, shortcuts, updates and privacyAccess are dereferenced while the members are initialised,
// so they must not be null. The members that are moved out of deps are each used only once; the
// others are copied and stay usable in the body.
SettingsWindowController::SettingsWindowController(QQmlEngine& engine, Dependencies deps)
    : RetainedHostingWindowController(engine, {QStringLiteral("vevozozu.settings-window"), windowTitle(),
                                               QSize(1360, 800), QSize(640, 480)}),
      m_state(*deps.state), m_privacyAccess(deps.privacyAccess),
      m_closedAppShortcutHelper(deps.closedAppShortcutHelper),
      m_navigation(std::make_unique<SettingsNavigation>(deps.state->status())),
      m_confirmation(std::make_unique<ReplayAudioStorageConfirmation>(
          SpeechStorageSettings::ReplayAudioStorage::of(*deps.state))),
      m_theme(std::make_unique<ThemePaneModel>(*deps.state)),
      m_playerAppearance(std::make_unique<PlayerAppearancePaneModel>(*deps.state)),
      m_menuBar(std::make_unique<MenuBarPaneModel>(*deps.state)),
      m_playbackStorage(
          std::make_unique<PlaybackStoragePaneModel>(*deps.state, deps.playbackStatisticsRecorder)),
      m_keyboardShortcuts(std::make_unique<KeyboardShortcutsPaneModel>(
          *deps.shortcuts, ClosedAppShortcutControl::Targets::of(*deps.state), deps.openURL,
          deps.privacyAccess->sessionType(), deps.closedAppShortcutHelper)),
      m_startAtLogin(std::make_unique<StartAtLoginModel>(std::move(deps.applicationLoginItem))),
      m_textProcessing(std::make_unique<TextProcessingPaneModel>(*deps.state, deps.voicePreviews)),
      m_permissions(std::make_unique<PermissionsPaneModel>(deps.state->permissions(), deps.state->status(),
                                                           deps.privacyAccess, deps.permissionGuidance)),
      m_supportAdvanced(std::make_unique<SupportAdvancedPaneModel>(
          *deps.state, *deps.updates, std::move(deps.showOnboarding), deps.supportCapture,
          deps.supportCaptureSwitch, deps.savePanel, deps.flushSupportCaptureWrites))
{
    // Has to come before load(), since the view needs the module, the import path and the image
    // providers as soon as it is created.
    installSettingsViews(engine);
    // The previews draw the user's own look.
    engine.setProperty("readNowPlayerLook", QVariant::fromValue<QObject*>(&deps.state->look()));
    // Converts each model to a plain QObject pointer first, so the variants all hold the same type
    // whatever the model's class.
    const auto object = [](QObject* o) { return QVariant::fromValue(o); };
    load(QUrl(QStringLiteral("qrc:/qt/qml/Vevozozu/Settings/qml/SettingsWindowView.qml")),
         {{QStringLiteral("settingsNavigation"), object(m_navigation.get())},
          {QStringLiteral("replayAudioConfirmation"), object(m_confirmation.get())},
          {QStringLiteral("themePane"), object(m_theme.get())},
          {QStringLiteral("playerAppearancePane"), object(m_playerAppearance.get())},
          {QStringLiteral("menuBarPane"), object(m_menuBar.get())},
          {QStringLiteral("playbackStoragePane"), object(m_playbackStorage.get())},
          {QStringLiteral("keyboardShortcutsPane"), object(m_keyboardShortcuts.get())},
          {QStringLiteral("startAtLogin"), object(m_startAtLogin.get())},
          {QStringLiteral("textProcessingPane"), object(m_textProcessing.get())},
          {QStringLiteral("permissionsPane"), object(m_permissions.get())},
          {QStringLiteral("supportAdvancedPane"), object(m_supportAdvanced.get())},
          {QStringLiteral("menuBarModel"), object(deps.menuBar)}});
    // A failed load is only logged here and the controller still gets built; present() later
    // reports it by returning false.
    for (const QQmlError& error : window()->errors())
        qWarning("settings window: %s", qPrintable(error.toString()));
    // The ideal size where the screen has room for it; a smaller screen gets what it has, down to the
    // minimum.
    if (QScreen* screen = window()->screen()) {
        // Width and height are limited separately, and the minimum is applied last so that it
        // wins. A 1360 x 800 window becomes 1280 x 720 where that much is free, and 640 x 480
        // where only 600 x 400 is.
        const QSize room = screen->availableGeometry().size();
        window()->resize(window()->size().boundedTo(room).expandedTo(window()->minimumSize()));
    }
    window()->installEventFilter(this);
    connect(window(), &QWindow::visibleChanged, this, &SettingsWindowController::contentVisibilityChanged);
    // The user may have changed a permission in another program meanwhile, so coming back to the
    // window reads both again; losing focus does nothing.
    connect(window(), &QWindow::activeChanged, this, [this] {
        if (window()->isActive()) {
            SettingsSystemStatus::refreshAccessibilityPermissionState(m_state.permissions(),
                                                                      *m_privacyAccess);
            SettingsSystemStatus::refreshScreenRecordingPermissionState(m_state.permissions(),
                                                                        *m_privacyAccess);
        }
    });
}

SettingsWindowController::~SettingsWindowController()
{
    // The view goes before the models it is bound to, and its window's last signals reach nothing here.
    if (window()) {
        // The models are members and die before the base classes, and QObject would drop the
        // connections only after that. Without these steps a late signal could reach a
        // half-destroyed controller, and the QML bindings could read deleted models. The empty
        // source destroys the root object.
        window()->removeEventFilter(this);
        window()->disconnect(this);
        window()->setSource({});
    }
}

bool SettingsWindowController::present()
{
    // No root object means the QML did not load, so nothing is shown and the caller learns of it.
    if (!window()->rootObject())
        return false;
    present(true);
    return true;
}

void SettingsWindowController::present(bool activating)
{
    // Fitted before it is shown, so the window does not appear in one place and then jump.
    fitToVisibleScreen();
    RetainedHostingWindowController::present(activating);
    // Already on screen: a request made meanwhile is taken now.
    m_navigation->applyRequestedSection();
    // Logged last, so that the section named is the one chosen by the request just applied.
    logInfo(logCategory("settings"), u"settings window shown",
            {{"section", m_navigation->selectedSectionName()}});
}

// Runs when the window is shown and when it is hidden. A call to present() on a window already
// visible does not come through here, as visibleChanged is not emitted then.
void SettingsWindowController::contentVisibilityChanged(bool visible)
{
    m_navigation->setContentVisible(visible);
    if (visible) {
        SettingsSystemStatus::refreshOnAppear(m_state, *m_privacyAccess, m_closedAppShortcutHelper);
        m_startAtLogin->refresh();
    } else {
        // Closing only hides the window and the editor lives on, so it has to be told explicitly
        // that it is no longer on screen.
        m_keyboardShortcuts->editor().viewDisappeared();
    }
}

// Sees the window's events before the window does. Returning true stops an event there; false lets
// it continue to the view.
bool SettingsWindowController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != window())
        return QObject::eventFilter(watched, event);
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride)
        return QObject::eventFilter(watched, event);
    // Valid for both types let through above, as Qt delivers ShortcutOverride as a QKeyEvent too.
    const auto* key = static_cast<QKeyEvent*>(event);
    // The navigation's answer decides whether the key stops here or goes on to the focused item.
    if (event->type() == QEvent::KeyPress)
        return m_navigation->handleKeyPress(key->key(), int(key->modifiers()));
    // Ctrl+F reaches the window as a key press even where a menu item might claim it.
    if (key->key() == Qt::Key_F && key->modifiers() == Qt::ControlModifier) {
        // Accepting the override tells Qt to skip its shortcuts and send the key as an ordinary
        // KeyPress, which comes back through this filter to the navigation. The modifiers must
        // match exactly, so Ctrl+Shift+F is not caught.
        event->accept();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace vz
