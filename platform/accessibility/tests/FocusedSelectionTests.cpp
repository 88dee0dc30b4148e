// The AT-SPI reader against a Qt text field on a private desktop: its own Xvfb display, session bus and
// accessibility bus. Skipped where the accessibility bus launcher is not installed.

#include "platform/accessibility/FocusedSelection.h"
#include "platform/desktop-selection/DesktopWindows.h"
#include "platform/desktop-testing/AccessibilityBus.h"
#include "platform/desktop-testing/PrivateSessionBus.h"
#include "platform/desktop-testing/SlowAccessibilityBus.h"
#include "platform/desktop-testing/TestApplication.h"
#include "platform/desktop-testing/XvfbServer.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusVirtualObject>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include "platform/core/tests/TreePaths.h"
#include <memory>

// An element reference as the registry lists its applications.
struct AccessibleRef {
    QString service;
    QDBusObjectPath path;
};
// Qt needs the metatype and both stream operators before the type can be registered with D-Bus,
// even though this test only sends it.
Q_DECLARE_METATYPE(AccessibleRef)

QDBusArgument& operator<<(QDBusArgument& argument, const AccessibleRef& ref)
{
    // The structure brackets make this one (service, path) element, the form in which the reader
    // unpacks children. Without them the two fields would be loose values.
    argument.beginStructure();
    argument << ref.service << ref.path;
    argument.endStructure();
    return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, AccessibleRef& ref)
{
    // Must take the fields in the order in which they were written.
    argument.beginStructure();
    argument >> ref.service >> ref.path;
    argument.endStructure();
    return argument;
}

using namespace vz;

namespace {

// The display, the buses and the bridge are started once and shared by the tests; the window
// process belongs to a single test.
class FocusedSelectionTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        vz::testing::ensureCoreApplication();
        // Leaves the pointers null; SetUp makes the same check before it uses them.
        if (!vz::testing::AccessibilityBus::skipReason().isEmpty())
            return;
        server = new vz::testing::XvfbServer();
        bus = new vz::testing::PrivateSessionBus();
        // Here the objects exist but did not start, and SetUp reports their failure text as the
        // reason for skipping.
        if (!server->isRunning() || !bus->isRunning())
            return;
        // An X server resets when its last client leaves and takes no clients while it does: one
        // connection stays open for the suite's life.
        keeper = new X11DesktopWindows(server->display());
        // Comes last because it needs both the running bus and the display.
        bridge = new vz::testing::AccessibilityBus(*bus, server->display());
    }

    static void TearDownTestSuite()
    {
        // Reverse order of creation, since the bridge and the keeper depend on what is deleted
        // after them. Pointers that were left null are harmless to delete.
        delete bridge;
        delete keeper;
        delete bus;
        delete server;
    }

    void SetUp() override
    {
        // Has to be the first check: when there is a reason to skip, server and bus were not
        // created and the lines below would dereference null.
        if (const QString reason = vz::testing::AccessibilityBus::skipReason(); !reason.isEmpty())
            GTEST_SKIP() << reason.toStdString();
        if (!server->isRunning())
            GTEST_SKIP() << server->failure().toStdString();
        if (!bus->isRunning())
            GTEST_SKIP() << bus->failure().toStdString();
    }

    void TearDown() override
    {
        // Null when the test was skipped before it started a window. Waiting after the kill keeps
        // an old window from competing for the focus with the next test's.
        if (window) {
            window->kill();
            window->waitForFinished(3000);
        }
    }

    // Returns once the program has printed a line, which it does only when its field has the
    // focus, so a test can go straight on to reading.
    void startWindow(const QString& text, int from, int to)
    {
        window = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Points the child at the private bus and display; with the inherited values it would
        // appear on the real desktop, where the reader doesn't look.
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), bus->address());
        env.insert(QStringLiteral("DISPLAY"), server->display());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        // Makes Qt publish its accessibility tree although no screen reader is asking for it.
        env.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        window->setProcessEnvironment(env);
        window->setStandardErrorFile(QProcess::nullDevice());
        window->start(vz::test::treePath(VZ_ACCESSIBLE_TEXT_WINDOW),
                      {text, QString::number(from), QString::number(to)});
        ASSERT_TRUE(window->waitForStarted(5000));
        QByteArray out;
        QElapsedTimer timer;
        timer.start();
        // Output may arrive in pieces, so it is collected until the newline is there, for at most
        // 30 seconds.
        while (!out.contains('\n') && timer.elapsed() < 30000) {
            window->waitForReadyRead(100);
            out += window->readAllStandardOutput();
        }
        ASSERT_TRUE(out.contains('\n'));
    }

    // The window registers with the registry a moment after it shows.
    FocusedSelectionRead readSoon(AtspiFocusedSelectionReader& reader, std::optional<qint64> process)
    {
        // Tries up to 100 times with 50 ms between, so about 5 seconds of pauses plus the reads
        // themselves. The last result is returned even without a focus, and the caller's assertion
        // then shows its outcome.
        FocusedSelectionRead read;
        for (int attempt = 0; attempt < 100; ++attempt) {
            read = reader.readFocusedSelection(process);
            if (read.focus == FocusedSelectionRead::Outcome::value)
                break;
            QThread::msleep(50);
        }
        return read;
    }

    // Static because SetUpTestSuite is static and runs before a fixture object exists.
    static inline vz::testing::XvfbServer* server = nullptr;
    static inline vz::testing::PrivateSessionBus* bus = nullptr;
    static inline vz::testing::AccessibilityBus* bridge = nullptr;
    static inline X11DesktopWindows* keeper = nullptr;
    std::unique_ptr<QProcess> window;
};

TEST_F(FocusedSelectionTest, SelectedTextAndRangeOfTheFocusedField)
{
    // "Read " takes offsets 0 to 4, so the selection starts at 5; "these selected words" has 20
    // characters and ends before 25.
    startWindow(QStringLiteral("Read these selected words aloud"), 5, 25);
    AtspiFocusedSelectionReader reader(bus->address());
    const auto read = readSoon(reader, window->processId());
    ASSERT_EQ(read.focus, FocusedSelectionRead::Outcome::value);
    EXPECT_EQ(read.role, QStringLiteral("text"));
    EXPECT_EQ(read.selectedText, FocusedSelectionRead::Outcome::value);
    EXPECT_EQ(read.text, QStringLiteral("these selected words"));
    EXPECT_EQ(read.range, (SelectedTextRange{5, 20}));
}

TEST_F(FocusedSelectionTest, CaretWithoutSelectionIsAnEmptyTextWithAZeroLengthRange)
{
    // Equal offsets make the window program place the caret at 4 and select nothing, which leads
    // the reader to its caret branch.
    startWindow(QStringLiteral("nothing selected"), 4, 4);
    AtspiFocusedSelectionReader reader(bus->address());
    const auto read = readSoon(reader, window->processId());
    ASSERT_EQ(read.focus, FocusedSelectionRead::Outcome::value);
    EXPECT_EQ(read.selectedText, FocusedSelectionRead::Outcome::value);
    EXPECT_TRUE(read.text.isEmpty());
    EXPECT_EQ(read.range, (SelectedTextRange{4, 0}));
}

TEST_F(FocusedSelectionTest, AnotherProcessHasNoFocusedElementAndNoBusIsAMessagingFailure)
{
    startWindow(QStringLiteral("text"), 0, 2);
    AtspiFocusedSelectionReader reader(bus->address());
    // Shows first that this reader can find the field, so the absent result below comes from the
    // other process id and not from a window that has not registered yet.
    ASSERT_EQ(readSoon(reader, window->processId()).focus, FocusedSelectionRead::Outcome::value);
    EXPECT_EQ(reader.readFocusedSelection(QCoreApplication::applicationPid()).focus,
              FocusedSelectionRead::Outcome::absent);

    // A session bus that is not there (a bus of its own would start the launcher on demand).
    QTemporaryDir dir;
    // The directory is new and empty, so no socket can exist at this path.
    AtspiFocusedSelectionReader nowhere(QStringLiteral("unix:path=") + dir.filePath(QStringLiteral("no-bus")),
                                        200);
    EXPECT_EQ(nowhere.readFocusedSelection(std::nullopt).focus, FocusedSelectionRead::Outcome::failed);
}

// Programs on the accessibility bus that never answer: whatever their number, one read gives up on them
// within its budget instead of waiting for each in turn.
class Unanswering final : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    // Returning true tells Qt the message is dealt with, so it sends no error reply. With false
    // the caller would get an error at once and there would be no wait to measure.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        held << message;
        return true;
    }
    QList<QDBusMessage> held;
};

// Stands in for the AT-SPI registry: it lists the programs for GetChildren and answers other calls
// with two zero words, a state set with nothing in it.
class Registry final : public QDBusVirtualObject {
public:
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        if (message.member() == u"GetChildren")
            return connection.send(message.createReply(QVariant::fromValue(applications)));
        return connection.send(message.createReply(QVariant::fromValue(QList<quint32>{0, 0})));
    }
    // Filled before the object moves to the worker thread and not changed afterwards, so it needs
    // no lock.
    QList<AccessibleRef> applications;
};

// Uses no fixture, because nothing here needs a display or a real window.
TEST(FocusedSelectionBudgetTest, ProgramsThatNeverAnswerCostOneReadItsBudgetNotAWaitEach)
{
    vz::testing::ensureCoreApplication();
    // Both the element and its list must be registered before the registry can put them into a
    // reply.
    qDBusRegisterMetaType<AccessibleRef>();
    qDBusRegisterMetaType<QList<AccessibleRef>>();
    // Two separate buses, because the reader asks the session bus where the accessibility bus is.
    vz::testing::PrivateSessionBus session(vz::testing::PrivateSessionBus::Services::none);
    vz::testing::PrivateSessionBus accessibility(vz::testing::PrivateSessionBus::Services::none);
    ASSERT_TRUE(session.isRunning() && accessibility.isRunning());
    vz::testing::SlowAccessibilityBus launcher(session.address(), 0, accessibility.address());
    ASSERT_TRUE(launcher.isRunning());

    constexpr int programs = 8;
    // The reader blocks the main thread while it waits, so the fake objects need a thread of their
    // own; otherwise even the registry could not answer.
    QThread thread;
    thread.start();
    Registry registry;
    std::vector<std::unique_ptr<Unanswering>> hung;
    QStringList names;
    for (int i = 0; i < programs; ++i) {
        const QString name = QStringLiteral("hung-%1").arg(i);
        // A connection of its own gives each fake program its own unique bus name, as separate
        // processes would have.
        QDBusConnection program = accessibility.connect(name);
        hung.push_back(std::make_unique<Unanswering>());
        // SubPath brings calls for paths below "/" to this object, including the root path listed
        // a few lines down.
        ASSERT_TRUE(
            program.registerVirtualObject(QStringLiteral("/"), hung.back().get(), QDBusConnection::SubPath));
        hung.back()->moveToThread(&thread);
        // The path is the same for all of them; the service name alone tells them apart.
        registry.applications.push_back(
            {program.baseService(), QDBusObjectPath(QStringLiteral("/org/a11y/atspi/accessible/root"))});
        names << name;
    }
    QDBusConnection registryConnection = accessibility.connect(QStringLiteral("registry"));
    ASSERT_TRUE(registryConnection.registerVirtualObject(QStringLiteral("/org/a11y/atspi/accessible/root"),
                                                         &registry));
    registry.moveToThread(&thread);
    // The name is claimed last, when the list is complete and the object can answer.
    ASSERT_TRUE(registryConnection.registerService(QStringLiteral("org.a11y.atspi.Registry")));

    AtspiFocusedSelectionReader reader(session.address(), 500, 1000);
    QElapsedTimer clock;
    clock.start();
    // With no process given, the search goes straight to the programs. The first unanswered
    // GetChildren costs 500 ms and the second about as much, which passes the 750 ms search
    // budget, so the loop stops after about one second and the other six are not asked.
    const FocusedSelectionRead read = reader.readFocusedSelection(std::nullopt);
    // Each program's own wait would add up to four seconds.
    EXPECT_LT(clock.elapsed(), 2500);
    // Accepts absent as well as failed, since both mean that nothing was found.
    EXPECT_NE(read.focus, FocusedSelectionRead::Outcome::value);

    // The thread has to end before the registry and the fake programs are destroyed at the end of
    // the scope, or a late message could reach a dead object.
    thread.quit();
    thread.wait();
    for (const QString& name : names)
        QDBusConnection::disconnectFromBus(name + u'@' + accessibility.address());
    // Connections are closed by full name: the short name, an @ and the bus address.
    QDBusConnection::disconnectFromBus(QStringLiteral("registry@") + accessibility.address());
}

} // namespace
