#pragma once
// Owns the status item's popover: opens it next to the tray icon (at the pointer where the tray says
// nothing of its place), closes it on outside clicks and Escape, drives the keyboard selection, remembers
// the window that was frontmost when the tray icon was pressed, and replaces the popover with a fresh one,
// of a new generation, after every close so that the action deferred by that showing runs afterwards.
// The window and the desktop come in through MenuBarPopoverWindow and Desktop, so this runs headless.

#include "Vevozozu/menu-bar/MenuBarPopoverActionRouter.h"
#include "Vevozozu/menu-bar/MenuBarReadActions.h"
#include "Vevozozu/menu-bar/detail/MenuBarBookReadingSetup.h"
#include "Vevozozu/menu-bar/detail/MenuBarReadURLState.h"
#include "platform/async/OwnedTasks.h"

#include <QObject>
#include <QPointer>
#include <QRect>
#include <memory>
#include <vector>

namespace vz {

class AppState;
class MenuBarStatusItemController;

// One popover instance, used for exactly one showing.
class MenuBarPopoverWindow {
public:
    virtual ~MenuBarPopoverWindow() = default;
    virtual bool isShown() const = 0;
    // Fits the window to its content and shows it at `frame`'s origin; `frame` is computed by the controller
    // from contentSize().
    virtual void showAt(const QPoint& topLeft) = 0;
    virtual QSize contentSize() const = 0;
    // Hides the window; the controller hears of it through popoverDidClose().
    virtual void close() = 0;
    virtual void refitToContent() = 0;
    virtual QRect frame() const = 0;
};

class MenuBarStatusItemController final : public QObject, public MenuBarPopoverHost {
    Q_OBJECT
public:
    // What the desktop offers the controller.
    struct Desktop {
        // A new popover of the given generation, its content built over the controller's state.
        std::function<std::unique_ptr<MenuBarPopoverWindow>(MenuBarStatusItemController&)> makePopover;
        std::function<std::optional<MenuBarFocusTarget>()> frontmostWindow;
        std::function<void(const MenuBarFocusTarget&)> activateWindow;
        std::function<bool(const MenuBarFocusTarget&)> isWindowActive;
        // Nothing where the pointer's position is not known (XWayland in a Wayland session knows it only
        // over its own windows).
        std::function<std::optional<QPoint>()> pointer;
        std::function<QList<QRect>()> availableScreens; // primary first
        std::function<void()> activateApplication;
        std::function<void()> openVoiceConfiguration;
        // Downloads and installs the Kokoro voice; unset where it cannot be got (no app storage).
        std::function<void()> getKokoroVoice;
        std::function<void()> quitApplication;
        // False where no other program's window can be named, captured or sent keys (a native Wayland
        // client on a compositor that offers no window list, screen copy or virtual keyboard): the book's
        // program cannot be chosen, and the refusal says why.
        bool reachesOtherProgramsWindows = true;
        // A native Wayland client on a compositor that lists its windows: the window that was in front
        // before this program's own, which is the book's program (its processIdentifier is the window's
        // id there). Unset elsewhere: the window in front when the popover opened is.
        std::function<std::optional<MenuBarFocusTarget>()> nativeBookSource;
        // True in a Wayland session where this application is an X11 (XWayland) client: only X11 programs
        // can be chosen and sent page turns, and with none of them in front a Wayland program may be.
        bool reachesOnlyX11Programs = false;
        // The window class of this application, to refuse it as the book's source.
        QString ownWindowClass;
        qint64 ownProcessIdentifier = 0;
    };

    MenuBarStatusItemController(Executor& executor, Desktop desktop, QObject* parent = nullptr);
    ~MenuBarStatusItemController() override;

    // Once the state exists: builds the popover's content and keeps the read actions; the controller's own
    // refusals are said through `notices`.
    void configure(AppState& state, std::function<void()> openSettings, MenuBarReadActions actions,
                   std::shared_ptr<MenuBarActionFeedbackPresenting> notices);
    // None before configure().
    const MenuBarReadActions* readActions() const { return m_actions.get(); }

    // The tray icon was activated: closes an open popover, else opens one at the icon (or the pointer
    // when `trayGeometry` is empty).
    void togglePopover(const QRect& trayGeometry);
    void showPopover(const QRect& trayGeometry);
    bool isPopoverShown() const override;
    void closePopover() override;

    // Key presses while the popover is shown; true when consumed.
    bool handleKey(int key, Qt::KeyboardModifiers modifiers);
    // A button press anywhere on the desktop while the popover is shown (the popover grabs the pointer);
    // true when the press is swallowed (it was on the tray icon, which only closes the popover).
    bool handlePress(const QPoint& globalPosition);
    // The current popover's window hid: clean up, replace it, then run the deferred action.
    void popoverDidClose();

    // The content's callbacks.
    void startBookReading(BookReadingPageLayout layout, BookPageTurnKey key, BookReadingTextOrderMode order);
    void submitReadURL(const QString& address);
    void cancelReadURLPanel();
    void closeBookSetup() { m_bookSetupState.setIsPresented(false); }
    void stepScrub(int direction);

    MenuBarPopoverKeyboardNavigation& keyboardNavigation() { return m_navigation; }
    const MenuBarPopoverActionDispatcher& dispatcher() const { return m_dispatcher; }
    MenuBarReadURLState& readURLState() { return m_readURLState; }
    MenuBarBookReadingSetupState& bookSetupState() { return m_bookSetupState; }
    MenuBarFocusHandoff& focusHandoff() { return m_handoff; }
    AppState* appState() const;
    const QUuid& popoverGeneration() const { return m_generation; }
    MenuBarPopoverWindow* popover() const { return m_popover.get(); }
    const MenuBarPopoverActionRouter& router() const { return *m_router; }

signals:
    // A new popover instance is current (after every close, and at configure).
    void popoverReplaced();

public:
    // MenuBarPopoverHost, for the router
    void showBookSetupPanel() override;
    void showReadURLPanel() override;
    void refitToContent() override;
    void activateApplication() override;
    void openSettingsWindow() override;
    void openVoiceConfiguration() override;
    bool getMissingVoice() override;
    void quitApplication() override;

private:
    void captureFocusTargetIfNeeded();
    void rebuildPopover();
    void perform(MenuBarPopoverAction action);
    void retire(std::unique_ptr<MenuBarPopoverWindow> popover);

    Executor& m_executor;
    Desktop m_desktop;
    MenuBarPopoverKeyboardNavigation m_navigation;
    MenuBarReadURLState m_readURLState;
    MenuBarBookReadingSetupState m_bookSetupState;
    MenuBarFocusHandoff m_handoff;
    QUuid m_generation = QUuid::createUuid();
    std::unique_ptr<MenuBarPopoverActionRouter> m_router;
    MenuBarPopoverActionDispatcher m_dispatcher;
    QPointer<AppState> m_state;
    std::function<void()> m_openSettings;
    std::shared_ptr<MenuBarReadActions> m_actions;
    std::shared_ptr<MenuBarActionFeedbackPresenting> m_notices;
    std::shared_ptr<MenuBarPopoverCommands> m_commands;
    std::unique_ptr<MenuBarPopoverWindow> m_popover;
    // Popovers closed while one of their controls' actions still runs (an alert's own event loop inside
    // it): they go once the outermost action has returned into the view that called it.
    std::vector<std::unique_ptr<MenuBarPopoverWindow>> m_retired;
    int m_performing = 0;
    QRect m_trayGeometry;
    // When a press on the tray icon last closed the popover: the icon's own activation of that click
    // must not open it again.
    std::optional<double> m_closedByStatusItemAt;
    bool m_closing = false;
    // Tasks and posted work hold this weakly.
    std::shared_ptr<MenuBarStatusItemController*> m_self;
    OwnedTasks m_tasks; // last: a submitted address's task ends with the controller
};

// Where the popover goes: centred under a tray icon in the upper half of its screen, above one in the lower
// half, at the pointer when the tray gives no geometry, in the middle of the first screen's work area when
// neither is known; always kept on the screen it lands on.
QRect menuBarPopoverFrame(const QRect& trayGeometry, const std::optional<QPoint>& pointer, const QSize& size,
                          const QList<QRect>& availableScreens);

} // namespace vz
