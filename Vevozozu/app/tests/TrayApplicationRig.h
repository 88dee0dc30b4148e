#pragma once
// The tray application as a person's desktop runs it, for tests and the bench: the program started with
// its own storage, preferences and runtime folders, on a display and a session bus the caller gives,
// where this rig is the desktop's tray host (a StatusNotifierWatcher with a host). The tray icon's menu
// is read and clicked over its D-Bus menu, as a tray host does.

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QImage>
#include <QPoint>
#include <QProcess>
#include <QRect>
#include <QSet>
#include <QTemporaryDir>
#include <QVariantMap>

#include "Vevozozu/menu-bar/MenuBarPopoverAction.h"
#include "browser-bridge/BrowserArticleInboxStore.h"

#include <memory>
#include <optional>

namespace vz::test {

class FakeStatusNotifierWatcher;

struct TrayMenuNode {
    int id = 0;
    QVariantMap properties;
    QList<TrayMenuNode> children;
    QString label() const { return properties.value(QStringLiteral("label")).toString(); }
    // The first node below this one (or this one) with this label.
    const TrayMenuNode* find(const QString& label) const;
};

class TrayApplicationRig {
public:
    enum class Platform {
        x11,     // the program on X11 (QT_QPA_PLATFORM=xcb, WAYLAND_DISPLAY removed)
        session, // the platform the program chooses for the session `environment` describes
    };
    // `environment` carries DISPLAY (or WAYLAND_DISPLAY) and DBUS_SESSION_BUS_ADDRESS for the program.
    TrayApplicationRig(QDBusConnection bus, QProcessEnvironment environment, QString program,
                       Platform platform = Platform::x11);
    ~TrayApplicationRig();

    // Whether the program starts as if Welcome & Setup had been finished before, so that its window does
    // not open over what a test looks at. A test of the first run sets it false before the first start.
    bool welcomeDone = true;

    // False when the watcher could not take its name on the bus (another tray host runs). Again after
    // the program ended: the same folders, so a second run of the program.
    bool start(const QStringList& arguments = {});
    QProcess& process() { return *m_process; }
    const QString& storageFolder() const { return m_storagePath; }
    QProcessEnvironment environment() const { return m_environment; }

    // Until the program's icon is registered with the tray; the time from start() when it was.
    bool waitForTrayIcon(int timeoutMilliseconds);
    // A suite's start: empty once the icon is there, otherwise why the suite's tests skip.
    QString startUntilTrayIcon();
    // A suite's end: a program still running quits from its menu.
    void quitIfRunning();
    // DISPLAY, the session bus and an X11 session's type over this process's environment.
    static QProcessEnvironment x11Environment(const QString& display, const QString& busAddress);
    double secondsToTrayIcon() const { return m_secondsToTrayIcon; }

    std::optional<TrayMenuNode> menu();
    bool clickMenuItem(const QString& label);
    // A left click on the icon.
    bool activateTrayIcon();
    // With the popover open: chooses `action` with the keyboard, as a person who keeps the hands off the
    // pointer does (the up arrow from the end of the idle popover's list, then Return). The steady-clock
    // time in ns at which Return went down; 0 when no key could be sent.
    std::int64_t choosePopoverAction(MenuBarPopoverAction action);
    // The same without Return: the presses of the up arrow that highlight `action`'s row; false when no key
    // could be sent.
    bool highlightPopoverAction(MenuBarPopoverAction action);
    // A key press on the program's display (an X11 key code, modifiers as keysyms), as XTestKeyboard::tap.
    std::int64_t tapKey(std::uint8_t keyCode, const std::vector<std::uint32_t>& modifierKeysyms = {});
    // A click on the program's display; false when the display cannot be reached.
    bool clickAt(QPoint point);
    // With the popover open over a read that plays: its Stop (the second item from the top, below Pause),
    // then the popover closed with Escape. The steady-clock time in ns at which Return went down; 0 when
    // no key could be sent.
    std::int64_t stopFromPopover();
    // The program's inbox of browser articles, where the native-messaging host puts them.
    BrowserArticleInboxStore browserArticleInbox() const;

    // What the program wrote to its standard error so far (also passed on to this process's).
    const QByteArray& log() const { return m_log; }
    // Serves events until `text` appears in the log at or after `from`; the position just past it, or -1.
    qsizetype waitForLog(QByteArrayView text, qsizetype from, int timeoutMilliseconds);
    // The read attempts whose start the log shows and whose end (completed or failed) it does not yet.
    QSet<QByteArray> readsInProgress() const;

    // Serves the tray host meanwhile (the program may be asking it something); true when it ended with 0.
    bool waitForCleanExit(int timeoutMilliseconds);
    // Quit from the tray menu and wait for the process; the time from the click to the exit.
    bool quitFromMenu(int timeoutMilliseconds);
    double secondsToQuit() const { return m_secondsToQuit; }

    // The program's resident memory now, in kB (as ps reports it).
    qint64 residentKilobytes() const;
    // The resident memory of the program's speech service in kB; 0 while none runs.
    qint64 serviceResidentKilobytes() const;

private:
    QDBusConnection m_bus;
    QProcessEnvironment m_environment;
    QString m_program;
    QTemporaryDir m_home;
    QString m_storagePath;
    std::unique_ptr<FakeStatusNotifierWatcher> m_watcher;
    std::unique_ptr<QProcess> m_process;
    QByteArray m_log;
    QElapsedTimer m_clock;
    bool m_watcherRegistered = false;
    double m_secondsToTrayIcon = 0;
    double m_secondsToQuit = 0;
};

// Runs the event loop until done() holds or the time passes.
bool waitUntil(const std::function<bool()>& done, int timeoutMilliseconds);

// The primary screen's picture, as this process (a Qt GUI application on the same display) sees it.
QImage grabScreen();
// Whether every eighth pixel in both directions has the colour of the first: nothing drawn yet.
bool isBlank(const QImage& image);
// The share of pixels (every fourth in both directions) that differ from `before`.
double changedShare(const QImage& before, const QImage& after);
// The smallest rectangle that holds every pixel that differs.
QRect changedBounds(const QImage& before, const QImage& after);
// Waits until at least `share` of the screen's pixels differ from `before`, lets painting settle, and
// returns the screen then.
QImage waitForScreenChange(const QImage& before, double share);

} // namespace vz::test
