/*
 * Runs a tray program in a child process and plays the desktop around it: a fake tray watcher on
 * the session bus, temporary folders as its storage, and key presses or clicks sent to its
 * display. The constructor prepares folders and environment; start() claims the watcher's bus name
 * and launches the program; waitForTrayIcon() then waits for the item's service name, to which the
 * menu and activation calls are addressed. Those calls therefore need a registered icon. The
 * program's standard error gathers in one log that the log waits search. Waiting goes through
 * waitUntil(), which serves events so that the watcher can answer meanwhile.
 */
#include "Vevozozu/app/tests/TrayApplicationRig.h"

#include "platform/preferences/JsonFilePreferenceStore.h"
#include "shared-identity/ProductIdentity.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QRegularExpression>
#include <QScreen>
#include <QThread>

#include "platform/desktop-testing/XTestKeyboard.h"

#include <cstdio>

namespace vz::test {

// Enough of a tray host for Qt's tray icon: the watcher says a host is there and records the item.
class FakeStatusNotifierWatcher final : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.kde.StatusNotifierWatcher")
    Q_PROPERTY(bool IsStatusNotifierHostRegistered READ isHostRegistered)
    Q_PROPERTY(int ProtocolVersion READ protocolVersion)
    Q_PROPERTY(QStringList RegisteredStatusNotifierItems READ items)
public:
    bool isHostRegistered() const { return true; }
    int protocolVersion() const { return 0; }
    QStringList items() const { return m_items; }
    // The bus name of the item registered last. start() empties it, waitForTrayIcon() waits until
    // it is filled, and the menu and activation calls use it as their destination.
    QString itemService;

public slots:
    // Called by the program over D-Bus, so it runs only while this process serves events.
    void RegisterStatusNotifierItem(const QString& service)
    {
        itemService = service;
        m_items << service;
        emit StatusNotifierItemRegistered(service);
    }
    void RegisterStatusNotifierHost(const QString&) {}

signals:
    void StatusNotifierItemRegistered(const QString& service);
    void StatusNotifierHostRegistered();

private:
    QStringList m_items;
};

namespace {

const QString watcherService = QStringLiteral("org.kde.StatusNotifierWatcher");
// The object path at which Qt's tray icon exports its menu, on the service held in itemService.
const QString menuPath = QStringLiteral("/MenuBar");
const QString menuInterface = QStringLiteral("com.canonical.dbusmenu");

// Reads one layout node: its id, its property map, then an array of children. QDBusArgument is a
// cursor that moves with each read, so the reads must keep the order of the message.
TrayMenuNode readNode(const QDBusArgument& argument)
{
    TrayMenuNode node;
    argument.beginStructure();
    argument >> node.id >> node.properties;
    argument.beginArray();
    while (!argument.atEnd()) {
        QDBusVariant child;
        argument >> child;
        // A child arrives as a variant around a structure that is still marshalled, hence the
        // unwrapping to another QDBusArgument before the recursion.
        node.children << readNode(child.variant().value<QDBusArgument>());
    }
    argument.endArray();
    argument.endStructure();
    return node;
}

} // namespace

// The condition is tested before the clock, so it is tried at least once and one that already
// holds returns true even with a timeout of 0. The limit can be overrun by the time that done()
// and the served events take.
bool waitUntil(const std::function<bool()>& done, int timeoutMilliseconds)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > timeoutMilliseconds)
            return false;
        // Serving events is what lets most conditions come true: tray registrations and the
        // program's log output arrive here. The short sleep keeps the loop from taking a whole
        // processor core.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

// A null image counts as blank, since no pixel is compared. A mark that falls between the sampled
// pixels goes unnoticed.
bool isBlank(const QImage& image)
{
    for (int y = 0; y < image.height(); y += 8)
        for (int x = 0; x < image.width(); x += 8)
            if (image.pixel(x, y) != image.pixel(0, 0))
                return false;
    return true;
}

QImage grabScreen()
{
    return QGuiApplication::primaryScreen()->grabWindow(0).toImage();
}

// Compares every pixel, unlike changedShare(). Changes at (10, 20) and (14, 22) alone give a
// rectangle at (10, 20) of 5 by 3. Equal images give a null rectangle; images of different sizes
// give the whole of `after`.
QRect changedBounds(const QImage& before, const QImage& after)
{
    QRect bounds;
    if (before.size() != after.size())
        return QRect(QPoint(), after.size());
    for (int y = 0; y < after.height(); ++y)
        for (int x = 0; x < after.width(); ++x)
            if (before.pixel(x, y) != after.pixel(x, y))
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

// The + 1 in the divisor keeps it above zero for images less than four pixels wide or high. It
// also holds the result just under 1 where the sides are multiples of four: a wholly changed 1280
// by 720 image gives 57600 / 58101, about 0.99. Thresholds should stay clear of 1.
double changedShare(const QImage& before, const QImage& after)
{
    // Images that cannot be compared count as unchanged, so a wait on the share goes on to its
    // timeout.
    if (before.size() != after.size() || before.isNull())
        return 0;
    qint64 changed = 0;
    for (int y = 0; y < after.height(); y += 4)
        for (int x = 0; x < after.width(); x += 4)
            changed += before.pixel(x, y) != after.pixel(x, y);
    return double(changed) / ((after.width() / 4 + 1) * (after.height() / 4 + 1));
}

// The outcome of the wait is not reported: after 15 seconds without enough change the current
// screen is returned all the same. A caller that must know compares the result with changedShare()
// itself.
QImage waitForScreenChange(const QImage& before, double share)
{
    QImage now;
    waitUntil(
        [&] {
            now = grabScreen();
            return changedShare(before, now) >= share;
        },
        15000);
    // A condition that is never true makes waitUntil() a pause that still serves events. The
    // screen is grabbed anew afterwards, because the picture that ended the wait may show a
    // half-painted window.
    waitUntil([] { return false; }, 500);
    return grabScreen();
}

// Searches depth first, a node before its children, for the exact label. The result points into
// this tree and is valid only as long as the tree is.
const TrayMenuNode* TrayMenuNode::find(const QString& wanted) const
{
    if (label() == wanted)
        return this;
    for (const TrayMenuNode& child : children)
        if (const TrayMenuNode* found = child.find(wanted))
            return found;
    return nullptr;
}

// Nothing touches the bus or starts a process here, so a caller can still write files into the
// folders or change welcomeDone before start().
TrayApplicationRig::TrayApplicationRig(QDBusConnection bus, QProcessEnvironment environment, QString program,
                                       Platform platform)
    : m_bus(std::move(bus)), m_environment(std::move(environment)), m_program(std::move(program)),
      m_watcher(std::make_unique<FakeStatusNotifierWatcher>())
{
    // QTemporaryDir::path() returns a new string, while storageFolder() hands out a reference;
    // this member is what it refers to.
    m_storagePath = m_home.path();
    const QDir home(m_home.path());
    for (const char* folder : {"storage", "config", "data", "cache", "run"})
        home.mkpath(QString::fromLatin1(folder));
    // A runtime folder is meant to be open to its owner alone, and Qt checks the permissions of
    // XDG_RUNTIME_DIR.
    QFile::setPermissions(home.filePath("run"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_environment.insert(QStringLiteral("VEVOZOZU_STORAGE_ROOT"), home.filePath("storage"));
    m_environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath("config"));
    m_environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath("data"));
    m_environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath("cache"));
    m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath("run"));
    // The lines the tests wait for are info lines, off in a program's log by default, and (the platform,
    // the launch, each synthesis) the debug level's; the caller's rules come first, so these add to them.
    m_environment.insert(QStringLiteral("VEVOZOZU_LOG_VERBOSE"), QStringLiteral("1"));
    // Rules are separated by semicolons and the last matching one wins. A caller's "a.debug=false"
    // stays in force for its own category, while the two categories below are switched on whatever
    // came before.
    QString rules = m_environment.value(QStringLiteral("QT_LOGGING_RULES"));
    if (!rules.isEmpty())
        rules += u';';
    rules += QStringLiteral("app-shell.debug=true;tts.kokoro-vell-xpc.debug=true");
    m_environment.insert(QStringLiteral("QT_LOGGING_RULES"), rules);
    if (platform == Platform::x11) {
        m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        m_environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
    }
}

TrayApplicationRig::~TrayApplicationRig()
{
    // There is no process if start() was never called or failed at the bus. A running one is ended
    // here, while m_log still exists: members are destroyed in reverse order, m_log before
    // m_process, whose output handler appends to it.
    if (m_process && m_process->state() != QProcess::NotRunning) {
        m_process->kill();
        m_process->waitForFinished(3000);
    }
    m_bus.unregisterObject(QStringLiteral("/StatusNotifierWatcher"));
    m_bus.unregisterService(watcherService);
}

// The bus name and the watcher object are set up once and kept until the destructor, so a later
// call only launches the program again. The earlier run should have ended by then, because
// replacing m_process destroys its QProcess. m_log is not cleared: for a second run, note
// log().size() first and search from there.
bool TrayApplicationRig::start(const QStringList& arguments)
{
    if (!m_watcherRegistered) {
        if (!m_bus.isConnected() || !m_bus.registerService(watcherService))
            return false;
        if (!m_bus.registerObject(QStringLiteral("/StatusNotifierWatcher"), m_watcher.get(),
                                  QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals |
                                      QDBusConnection::ExportAllProperties))
            return false;
        m_watcherRegistered = true;
        // Written on the first start only, before the program can read it. Later runs find what
        // the program itself saved, and changing welcomeDone after the first start has no effect.
        if (welcomeDone)
            JsonFilePreferenceStore(QString(ProductIdentity::defaultsDomain),
                                    QDir(m_home.path()).filePath(QStringLiteral("config/vevozozu")))
                .setBool(QStringLiteral("hasCompletedOnboarding"), true);
    }
    // Without this, the name left by an earlier run would satisfy waitForTrayIcon() at once.
    m_watcher->itemService.clear();
    m_process = std::make_unique<QProcess>();
    m_process->setProcessEnvironment(m_environment);
    m_process->setStandardOutputFile(QProcess::nullDevice());
    // With m_process as context the connection ends with that process object. Output is both kept
    // for the log searches and passed on, so a failing test shows it in place.
    QObject::connect(m_process.get(), &QProcess::readyReadStandardError, m_process.get(), [this] {
        const QByteArray more = m_process->readAllStandardError();
        m_log += more;
        std::fwrite(more.constData(), 1, size_t(more.size()), stderr);
    });
    m_clock.start();
    m_process->start(m_program, arguments);
    // True means only that the process was launched; whether it gets as far as the tray is for
    // waitForTrayIcon() to tell.
    return m_process->waitForStarted(5000);
}

// Also stops waiting when the process ends, so a crash at start does not use up the whole timeout;
// the second look at itemService tells the two cases apart. The seconds are stored on failure too,
// and are then just the time waited.
bool TrayApplicationRig::waitForTrayIcon(int timeoutMilliseconds)
{
    const bool registered = waitUntil(
        [this] { return !m_watcher->itemService.isEmpty() || m_process->state() == QProcess::NotRunning; },
        timeoutMilliseconds);
    m_secondsToTrayIcon = m_clock.nsecsElapsed() / 1e9;
    return registered && !m_watcher->itemService.isEmpty();
}

std::optional<TrayMenuNode> TrayApplicationRig::menu()
{
    QDBusMessage call = QDBusMessage::createMethodCall(m_watcher->itemService, menuPath, menuInterface,
                                                       QStringLiteral("GetLayout"));
    // Parent 0 is the menu's root, depth -1 asks for all levels, and the empty list asks for all
    // properties.
    call << 0 << -1 << QStringList();
    // BlockWithGui keeps events running during the call, so the watcher can still answer the
    // program while it prepares its reply.
    const QDBusMessage reply = m_bus.call(call, QDBus::BlockWithGui, 5000);
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().size() < 2) {
        qWarning("tray menu unreadable from %s: %s", qPrintable(m_watcher->itemService),
                 qPrintable(reply.errorMessage()));
        return std::nullopt;
    }
    // Argument 0 is the layout's revision; the root node is argument 1.
    return readNode(reply.arguments().at(1).value<QDBusArgument>());
}

// Reads the layout afresh for each click, as the id must be the one the menu uses now. True means
// that the program answered the event, not that the action behind the item has finished.
bool TrayApplicationRig::clickMenuItem(const QString& label)
{
    const auto layout = menu();
    const TrayMenuNode* node = layout ? layout->find(label) : nullptr;
    if (!node)
        return false;
    QDBusMessage call = QDBusMessage::createMethodCall(m_watcher->itemService, menuPath, menuInterface,
                                                       QStringLiteral("Event"));
    // The protocol wants an id, an event name, a variant and an unsigned timestamp. QDBusVariant
    // makes the third argument a D-Bus variant instead of a plain integer, and uint(0) gives the
    // fourth its unsigned type.
    call << node->id << QStringLiteral("clicked") << QVariant::fromValue(QDBusVariant(QVariant(0)))
         << uint(0);
    return m_bus.call(call, QDBus::BlockWithGui, 5000).type() == QDBusMessage::ReplyMessage;
}

bool TrayApplicationRig::activateTrayIcon()
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        m_watcher->itemService, QStringLiteral("/StatusNotifierItem"),
        QStringLiteral("org.kde.StatusNotifierItem"), QStringLiteral("Activate"));
    // The screen position of the pretended click, x then y.
    call << 200 << 20;
    return m_bus.call(call, QDBus::BlockWithGui, 5000).type() == QDBusMessage::ReplyMessage;
}

namespace {

constexpr std::uint8_t upKey = 111, returnKey = 36; // the X server's default key codes

// Counts presses from the end of the list, where disabled rows add none. If the last three rows
// are enabled, disabled, enabled and the first of them is wanted, that is 1 + 0 + 1 = 2 presses.
// The count holds only for a popover in its default conditions with nothing highlighted yet. An
// action that is not in the list leads to as many presses as there are enabled rows.
void tapUpToHighlight(testing::XTestKeyboard& keyboard, MenuBarPopoverAction action)
{
    const auto items = menuBarPopoverNavigationItems(MenuBarPopoverConditions{});
    int upPresses = 0;
    for (auto it = items.rbegin(); it != items.rend(); ++it) {
        upPresses += it->isEnabled;
        if (it->action == action)
            break;
    }
    for (int press = 0; press < upPresses; ++press)
        keyboard.tap(upKey);
}

} // namespace

std::int64_t TrayApplicationRig::choosePopoverAction(MenuBarPopoverAction action)
{
    // The display is the one in the program's environment, which need not be this process's own.
    testing::XTestKeyboard keyboard(m_environment.value(QStringLiteral("DISPLAY")));
    if (!keyboard.isConnected())
        return 0;
    tapUpToHighlight(keyboard, action);
    return keyboard.tap(returnKey);
}

bool TrayApplicationRig::highlightPopoverAction(MenuBarPopoverAction action)
{
    testing::XTestKeyboard keyboard(m_environment.value(QStringLiteral("DISPLAY")));
    if (!keyboard.isConnected())
        return false;
    tapUpToHighlight(keyboard, action);
    return true;
}

std::int64_t TrayApplicationRig::tapKey(std::uint8_t keyCode,
                                        const std::vector<std::uint32_t>& modifierKeysyms)
{
    testing::XTestKeyboard keyboard(m_environment.value(QStringLiteral("DISPLAY")));
    return keyboard.isConnected() ? keyboard.tap(keyCode, modifierKeysyms) : 0;
}

// The point is in screen coordinates, the same as those of changedBounds() on two pictures from
// grabScreen().
bool TrayApplicationRig::clickAt(QPoint point)
{
    testing::XTestKeyboard pointer(m_environment.value(QStringLiteral("DISPLAY")));
    if (!pointer.isConnected())
        return false;
    pointer.click(point.x(), point.y());
    return true;
}

std::int64_t TrayApplicationRig::stopFromPopover()
{
    testing::XTestKeyboard keyboard(m_environment.value(QStringLiteral("DISPLAY")));
    if (!keyboard.isConnected())
        return 0;
    constexpr std::uint8_t down = 116, returnKey = 36, escape = 9; // the X server's default key codes
    keyboard.tap(down);
    keyboard.tap(down);
    // The time is taken at Return, before Escape is sent, so a delay measured from it does not
    // leave out the closing of the popover.
    const std::int64_t pressed = keyboard.tap(returnKey);
    keyboard.tap(escape);
    return pressed;
}

// Works from the environment alone, so the inbox can be used before the program runs. Each call
// builds a new store over the same folders.
BrowserArticleInboxStore TrayApplicationRig::browserArticleInbox() const
{
    // The program's folders under the storage root its environment names.
    const QDir root(m_environment.value(XdgAppStorageBaseFolders::storageRootVariable()));
    const auto at = [&root](const char* name) {
        return QUrl::fromLocalFile(root.filePath(QString::fromLatin1(name)));
    };
    return BrowserArticleInboxStore(AppStoragePaths({at("config"), at("data"), at("state"), at("cache")}));
}

// Replays the log in order: "started" for a, "started" for b, then "completed" for a leaves only
// b. The log spans all runs of this rig, so a read cut off by the end of an earlier run stays in
// the set.
QSet<QByteArray> TrayApplicationRig::readsInProgress() const
{
    static const QRegularExpression event(
        QStringLiteral("event=session_(started|completed|failed) attempt=(\\S+)"));
    QSet<QByteArray> attempts;
    for (auto it = event.globalMatch(QString::fromUtf8(m_log)); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        const QByteArray attempt = match.captured(2).toUtf8();
        if (match.captured(1) == QLatin1String("started"))
            attempts.insert(attempt);
        else
            attempts.remove(attempt);
    }
    return attempts;
}

// The returned position can be passed as `from` to the next wait, which then finds only later
// lines: a text of 5 bytes found at 100 gives 105. Text that is already in the log is found
// without waiting, and the end of the process ends the wait early.
qsizetype TrayApplicationRig::waitForLog(QByteArrayView text, qsizetype from, int timeoutMilliseconds)
{
    qsizetype found = -1;
    waitUntil(
        [&] {
            // Searches the gathered log and not the newest piece, so text that arrived split over
            // two reads is still found.
            found = m_log.indexOf(text, from);
            return found >= 0 || m_process->state() == QProcess::NotRunning;
        },
        timeoutMilliseconds);
    return found < 0 ? -1 : found + text.size();
}

QString TrayApplicationRig::startUntilTrayIcon()
{
    if (!start() || !waitForTrayIcon(30000))
        return QStringLiteral("the program registered no tray icon");
    return {};
}

// The result of the quit is dropped; a program that does not go is killed by the destructor. Needs
// a start() that got as far as creating the process.
void TrayApplicationRig::quitIfRunning()
{
    if (m_process->state() != QProcess::NotRunning)
        quitFromMenu(20000);
}

// WAYLAND_DISPLAY is left as inherited; the constructor removes it for Platform::x11.
QProcessEnvironment TrayApplicationRig::x11Environment(const QString& display, const QString& busAddress)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), display);
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress);
    environment.insert(QStringLiteral("XDG_SESSION_TYPE"), QStringLiteral("x11"));
    return environment;
}

bool TrayApplicationRig::quitFromMenu(int timeoutMilliseconds)
{
    const auto layout = menu();
    QString quit;
    if (layout)
        for (const TrayMenuNode& child : layout->children)
            if (child.label().startsWith(QStringLiteral("Quit ")))
                quit = child.label();
    if (quit.isEmpty())
        return false;
    // The time covers clickMenuItem()'s own reading of the layout as well as the exit. After a
    // timeout it is the time waited; when the click fails, the earlier value stays.
    QElapsedTimer timer;
    timer.start();
    if (!clickMenuItem(quit))
        return false;
    const bool ended = waitForCleanExit(timeoutMilliseconds);
    m_secondsToQuit = timer.nsecsElapsed() / 1e9;
    return ended;
}

bool TrayApplicationRig::waitForCleanExit(int timeoutMilliseconds)
{
    // QProcess::waitForFinished() would not run the event loop, and the program's calls to the
    // watcher would go unanswered while it shuts down.
    waitUntil([this] { return m_process->state() == QProcess::NotRunning; }, timeoutMilliseconds);
    // The exit code means something only after a normal exit, so state and status are checked
    // first.
    return m_process->state() == QProcess::NotRunning && m_process->exitStatus() == QProcess::NormalExit &&
           m_process->exitCode() == 0;
}

qint64 TrayApplicationRig::residentKilobytes() const
{
    QProcess ps;
    // The empty title after "rss=" drops the heading and leaves a bare number. If ps prints
    // nothing, as for a process that has ended, the conversion gives 0.
    ps.start(QStringLiteral("ps"), {QStringLiteral("-o"), QStringLiteral("rss="), QStringLiteral("-p"),
                                    QString::number(m_process->processId())});
    ps.waitForFinished(3000);
    return QString::fromLatin1(ps.readAllStandardOutput()).trimmed().toLongLong();
}

qint64 TrayApplicationRig::serviceResidentKilobytes() const
{
    // ps joins its selections with "or": the program's children, then the service among them by name.
    QProcess ps;
    ps.start(QStringLiteral("ps"), {QStringLiteral("-o"), QStringLiteral("comm=,rss="),
                                    QStringLiteral("--ppid"), QString::number(m_process->processId())});
    ps.waitForFinished(3000);
    for (const QString& line : QString::fromLatin1(ps.readAllStandardOutput()).split(u'\n')) {
        // simplified() folds the column padding, so "kestrine   51200" splits into two fields and
        // gives 51200. Lines with any other number of fields are passed over, and the first match
        // is taken without adding up several.
        const QStringList fields = line.simplified().split(u' ');
        if (fields.size() == 2 && fields[0] == QLatin1String("kestrine"))
            return fields[1].toLongLong();
    }
    return 0;
}

} // namespace vz::test

#include "TrayApplicationRig.moc"
