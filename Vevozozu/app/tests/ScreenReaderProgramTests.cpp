// The program as a screen reader meets it, through AT-SPI on the accessibility bus of a desktop of its
// own (Xvfb, a session bus and the bus launcher): the popover's actions are found by role and name and
// pressed through their action, and the reader's text is found by its role and name and read through its
// Text interface, with the caret on the spoken word while a read plays. Skipped where the accessibility
// bus launcher is not installed.

#include "Vevozozu/app/tests/TrayApplicationRig.h"
#include "platform/desktop-testing/AccessibilityBus.h"
#include "platform/desktop-testing/PrivateSessionBus.h"
#include "platform/desktop-testing/XvfbServer.h"

#include "platform/core/tests/TreePaths.h"
#include <QApplication>
#include <QClipboard>
#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDir>
#include <QElapsedTimer>
#include <QSet>
#include <QThread>
#include <array>
#include <gtest/gtest.h>

namespace vz::test {
namespace {

struct Element {
    QString service;
    QString path;
    QString role; // AT-SPI role name: "push button", "text"
    QString name;
};

// The desktop's accessibility tree as a screen reader walks it. Calls wait with the event loop running:
// the program may be asking this process, its tray host, something meanwhile.
class AccessibilityTree {
public:
    explicit AccessibilityTree(const QDBusConnection& session)
    {
        QDBusMessage address =
            QDBusMessage::createMethodCall(QStringLiteral("org.a11y.Bus"), QStringLiteral("/org/a11y/bus"),
                                           QStringLiteral("org.a11y.Bus"), QStringLiteral("GetAddress"));
        const QDBusMessage reply = QDBusConnection(session).call(address, QDBus::BlockWithGui, 5000);
        if (reply.type() == QDBusMessage::ReplyMessage)
            m_bus.emplace(QDBusConnection::connectToBus(reply.arguments().value(0).toString(),
                                                        QStringLiteral("vz-screen-reader")));
    }
    ~AccessibilityTree() { QDBusConnection::disconnectFromBus(QStringLiteral("vz-screen-reader")); }
    bool isConnected() const { return m_bus && m_bus->isConnected(); }
    const QDBusConnection& bus() const { return *m_bus; }

    // The application element of the program with this process.
    std::optional<Element> application(qint64 processID) const
    {
        for (const Element& app : children({QStringLiteral("org.a11y.atspi.Registry"),
                                            QStringLiteral("/org/a11y/atspi/accessible/root")})) {
            QDBusMessage pid = QDBusMessage::createMethodCall(
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetConnectionUnixProcessID"));
            pid.setArguments({app.service});
            const QDBusMessage reply = m_bus->call(pid, QDBus::BlockWithGui, 2000);
            if (reply.type() == QDBusMessage::ReplyMessage &&
                reply.arguments().value(0).toLongLong() == processID)
                return app;
        }
        return std::nullopt;
    }

    std::vector<Element> children(const Element& element) const
    {
        return childrenIn(
            call(element, QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("GetChildren")));
    }

    // Every element below the application, with its role and name. Each call waits for the program's
    // loop, which a read keeps busy (under the sanitizers a turn takes tens of milliseconds): the calls
    // of one level of the tree are sent together and answered in a few turns, not one turn each.
    std::vector<Element> walk(const Element& root) const
    {
        std::vector<Element> found;
        std::vector<Element> level{root};
        while (!level.empty() && found.size() < 5000) {
            std::vector<std::array<QDBusPendingCall, 3>> asked;
            for (const Element& element : level)
                asked.push_back(
                    {send(element, QStringLiteral("org.a11y.atspi.Accessible"),
                          QStringLiteral("GetRoleName")),
                     send(element, QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"),
                          {QStringLiteral("org.a11y.atspi.Accessible"), QStringLiteral("Name")}),
                     send(element, QStringLiteral("org.a11y.atspi.Accessible"),
                          QStringLiteral("GetChildren"))});
            waitForAll(asked);
            std::vector<Element> next;
            for (std::size_t i = 0; i < level.size(); ++i) {
                Element element = level[i];
                element.role = replyOf(asked[i][0]).arguments().value(0).toString();
                element.name =
                    replyOf(asked[i][1]).arguments().value(0).value<QDBusVariant>().variant().toString();
                found.push_back(element);
                for (const Element& child : childrenIn(replyOf(asked[i][2])))
                    next.push_back(child);
            }
            level = std::move(next);
        }
        return found;
    }

    QVariant property(const Element& element, const QString& interface, const QString& name) const
    {
        const QDBusMessage reply = call(element, QStringLiteral("org.freedesktop.DBus.Properties"),
                                        QStringLiteral("Get"), {interface, name});
        return reply.arguments().value(0).value<QDBusVariant>().variant();
    }
    QString text(const Element& element) const
    {
        return call(element, QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("GetText"), {0, -1})
            .arguments()
            .value(0)
            .toString();
    }
    int caret(const Element& element) const
    {
        return property(element, QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("CaretOffset"))
            .toInt();
    }
    QStringList actions(const Element& element) const
    {
        QStringList names;
        const int count =
            property(element, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("NActions")).toInt();
        for (int i = 0; i < count; ++i)
            names.append(
                call(element, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("GetName"), {i})
                    .arguments()
                    .value(0)
                    .toString());
        return names;
    }
    bool doAction(const Element& element, int index) const
    {
        return call(element, QStringLiteral("org.a11y.atspi.Action"), QStringLiteral("DoAction"), {index})
            .arguments()
            .value(0)
            .toBool();
    }

private:
    static QDBusMessage message(const Element& element, const QString& interface, const QString& method,
                                const QVariantList& arguments)
    {
        QDBusMessage message =
            QDBusMessage::createMethodCall(element.service, element.path, interface, method);
        message.setArguments(arguments);
        return message;
    }
    QDBusMessage call(const Element& element, const QString& interface, const QString& method,
                      const QVariantList& arguments = {}) const
    {
        return m_bus->call(message(element, interface, method, arguments), QDBus::BlockWithGui, 3000);
    }
    QDBusPendingCall send(const Element& element, const QString& interface, const QString& method,
                          const QVariantList& arguments = {}) const
    {
        return m_bus->asyncCall(message(element, interface, method, arguments), 3000);
    }
    // With the event loop running, as a blocking call waits.
    static void waitForAll(const std::vector<std::array<QDBusPendingCall, 3>>& calls)
    {
        for (const auto& element : calls)
            for (const QDBusPendingCall& call : element)
                while (!call.isFinished()) {
                    // A reply posts nothing to this thread: looked at between turns.
                    QCoreApplication::processEvents();
                    QThread::usleep(200);
                }
    }
    static QDBusMessage replyOf(const QDBusPendingCall& call) { return QDBusPendingReply<>(call).reply(); }
    static std::vector<Element> childrenIn(const QDBusMessage& reply)
    {
        std::vector<Element> out;
        if (reply.type() != QDBusMessage::ReplyMessage)
            return out;
        const QDBusArgument argument = reply.arguments().value(0).value<QDBusArgument>();
        argument.beginArray();
        while (!argument.atEnd()) {
            Element child;
            QDBusObjectPath path;
            argument.beginStructure();
            argument >> child.service >> path;
            argument.endStructure();
            child.path = path.path();
            out.push_back(child);
        }
        argument.endArray();
        return out;
    }

    std::optional<QDBusConnection> m_bus;
};

// The program's focus events on the accessibility bus, as a screen reader hears them: the element each
// one names, in order.
class FocusEvents : public QObject {
    Q_OBJECT
public:
    // Asks the registry to pass focus events on, as a screen reader does when it starts.
    explicit FocusEvents(const QDBusConnection& bus) : m_bus(bus)
    {
        for (const char* event : {"focus:", "object:state-changed:focused"}) {
            QDBusMessage registration = QDBusMessage::createMethodCall(
                QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("/org/a11y/atspi/registry"),
                QStringLiteral("org.a11y.atspi.Registry"), QStringLiteral("RegisterEvent"));
            registration.setArguments({QString::fromLatin1(event)});
            m_bus.call(registration, QDBus::BlockWithGui, 3000);
        }
        m_bus.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Focus"),
                      QStringLiteral("Focus"), this, SLOT(focused(QDBusMessage)));
        m_bus.connect(QString(), QString(), QStringLiteral("org.a11y.atspi.Event.Object"),
                      QStringLiteral("StateChanged"), this, SLOT(stateChanged(QDBusMessage)));
    }
    const std::vector<Element>& elements() const { return m_elements; }

private slots:
    void focused(const QDBusMessage& message)
    {
        m_elements.push_back({message.service(), message.path(), {}, {}});
    }
    void stateChanged(const QDBusMessage& message)
    {
        if (message.arguments().value(0).toString() == QLatin1String("focused") &&
            message.arguments().value(1).toInt() == 1)
            m_elements.push_back({message.service(), message.path(), {}, {}});
    }

private:
    QDBusConnection m_bus;
    std::vector<Element> m_elements;
};

struct Desktop {
    testing::PrivateSessionBus bus;
    std::unique_ptr<testing::AccessibilityBus> accessibilityBus;
    std::unique_ptr<TrayApplicationRig> rig;
    QString skip;
};
Desktop* desktop = nullptr;
testing::XvfbServer* display = nullptr;

void save(const QImage& image, const char* name)
{
    QDir().mkpath(vz::test::treePath(APP_SCREENSHOT_DIR));
    EXPECT_TRUE(image.save(vz::test::treePath(APP_SCREENSHOT_DIR) + u'/' + QString::fromLatin1(name)));
}

class ScreenReaderProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        desktop = new Desktop;
        Desktop& d = *desktop;
        d.skip = testing::AccessibilityBus::skipReason();
        if (!d.skip.isEmpty())
            return;
        if (!display->isRunning() || QGuiApplication::platformName() != QLatin1String("xcb")) {
            d.skip = QStringLiteral("no X display: ") + display->failure();
            return;
        }
        if (!d.bus.isRunning()) {
            d.skip = QStringLiteral("no private session bus: ") + d.bus.failure();
            return;
        }
        QProcessEnvironment environment =
            TrayApplicationRig::x11Environment(display->display(), d.bus.address());
        d.accessibilityBus = std::make_unique<testing::AccessibilityBus>(d.bus, display->display());
        if (!d.accessibilityBus->isRunning()) {
            d.skip = d.accessibilityBus->failure();
            return;
        }
        // As a desktop with a screen reader running tells its programs.
        environment.insert(QStringLiteral("QT_LINUX_ACCESSIBILITY_ALWAYS_ON"), QStringLiteral("1"));
        d.rig = std::make_unique<TrayApplicationRig>(d.bus.connect(QStringLiteral("rig")), environment,
                                                     vz::test::treePath(VEVOZOZU_PROGRAM));
        d.skip = d.rig->startUntilTrayIcon();
    }
    static void TearDownTestSuite()
    {
        if (desktop->rig)
            desktop->rig->quitIfRunning();
        desktop->rig.reset();
        desktop->accessibilityBus.reset();
        delete desktop;
        desktop = nullptr;
    }
    void SetUp() override
    {
        if (!desktop->skip.isEmpty())
            GTEST_SKIP() << desktop->skip.toStdString();
    }

    TrayApplicationRig& rig() { return *desktop->rig; }

    // The program's elements once one matches; what was found last otherwise.
    std::vector<Element> elementsOnceFound(const AccessibilityTree& tree,
                                           const std::function<bool(const Element&)>& wanted)
    {
        std::vector<Element> elements;
        waitUntil(
            [&] {
                const auto app = tree.application(rig().process().processId());
                if (!app)
                    return false;
                elements = tree.walk(*app);
                return std::any_of(elements.begin(), elements.end(), wanted);
            },
            30000);
        return elements;
    }
};

// For a failure's message: what the screen reader found.
std::string listing(const std::vector<Element>& elements)
{
    QStringList lines;
    for (const Element& element : elements)
        lines.append(element.role + QStringLiteral(" \"") + element.name + u'"');
    return lines.join(u'\n').toStdString();
}

std::optional<Element> find(const std::vector<Element>& elements, const QString& role, const QString& name)
{
    for (const Element& element : elements)
        if (element.role == role && element.name == name)
            return element;
    return std::nullopt;
}

TEST_F(ScreenReaderProgramTest, ThePopoversActionsAndTheReadersTextAreFoundByRoleAndName)
{
    AccessibilityTree tree(desktop->bus.connect(QStringLiteral("screen-reader")));
    ASSERT_TRUE(tree.isConnected()) << "no accessibility bus address";

    // A read of several sentences, long enough to be playing while the reader is looked at.
    QStringList sentences;
    for (const char* word : {"Amber", "Birch", "Cedar", "Dune", "Ember", "Fjord", "Grove", "Heath", "Inlet",
                             "Juniper", "Kestrel", "Lagoon"})
        sentences.append(QStringLiteral("The %1 sentence is read aloud while the screen reader listens.")
                             .arg(QString::fromLatin1(word)));
    const QString text = sentences.join(u' ');
    QGuiApplication::clipboard()->setText(text);
    const qsizetype before = rig().log().size();

    ASSERT_TRUE(rig().activateTrayIcon());
    const auto popover = elementsOnceFound(tree, [](const Element& e) {
        return e.role == QLatin1String("push button") && e.name == QLatin1String("Read Clipboard");
    });
    save(grabScreen(), "app-screen-reader-popover.png");
    for (const char* name : {"Read Clipboard", "Open Workspace", "Playlist", "Settings…"}) {
        SCOPED_TRACE(name);
        const auto action = find(popover, QStringLiteral("push button"), QString::fromUtf8(name));
        ASSERT_TRUE(action) << "no button of this name among:\n" << listing(popover);
        EXPECT_TRUE(tree.actions(*action).contains(QStringLiteral("Press"), Qt::CaseInsensitive))
            << tree.actions(*action).join(u',').toStdString();
    }
    // The header says whose popover it is.
    EXPECT_TRUE(find(popover, QStringLiteral("heading"), QStringLiteral("Vevozozu"))) << listing(popover);
    // The player's page text in the popover reads as what it shows.
    const auto page = std::find_if(popover.begin(), popover.end(), [](const Element& e) {
        return e.role == QLatin1String("label") &&
               e.name.startsWith(QLatin1String("To read text from any app"));
    });
    EXPECT_NE(page, popover.end()) << "the mini strip's page text is not on the accessibility bus";
    // Pressed as a screen reader presses it: the read starts.
    ASSERT_TRUE(
        tree.doAction(*find(popover, QStringLiteral("push button"), QStringLiteral("Read Clipboard")), 0));
    ASSERT_GE(rig().waitForLog("event=session_started", before, 60000), 0)
        << "pressing Read Clipboard started no read:\n"
        << rig().log().mid(before).toStdString();

    ASSERT_TRUE(rig().activateTrayIcon());
    const auto playing = elementsOnceFound(tree, [](const Element& e) {
        return e.role == QLatin1String("push button") && e.name == QLatin1String("Open Workspace");
    });
    const auto workspace = find(playing, QStringLiteral("push button"), QStringLiteral("Open Workspace"));
    ASSERT_TRUE(workspace) << listing(playing);
    ASSERT_TRUE(tree.doAction(*workspace, 0));

    const auto reader = elementsOnceFound(tree, [](const Element& e) {
        return e.role == QLatin1String("text") && e.name == QLatin1String("Reading text");
    });
    const auto reading = find(reader, QStringLiteral("text"), QStringLiteral("Reading text"));
    ASSERT_TRUE(reading) << "the reader's text is not on the accessibility bus:\n" << listing(reader);
    const QString shown = tree.text(*reading);
    EXPECT_TRUE(shown.contains(sentences.front())) << shown.toStdString();
    EXPECT_TRUE(shown.contains(sentences.back())) << shown.toStdString();
    EXPECT_EQ(tree.property(*reading, QStringLiteral("org.a11y.atspi.Text"), QStringLiteral("CharacterCount"))
                  .toInt(),
              shown.size());
    // The caret follows the spoken word into the text.
    int caret = 0;
    EXPECT_TRUE(waitUntil(
        [&] {
            caret = tree.caret(*reading);
            return caret > sentences.front().size();
        },
        60000))
        << "the caret stayed at " << caret;
    EXPECT_LT(caret, shown.size());
    save(grabScreen(), "app-screen-reader-reader.png");
}

// The popover's keyboard moves a highlight, not the focus; a screen reader hears each highlighted row as
// the focused element, by its name.
TEST_F(ScreenReaderProgramTest, TheRowTheArrowKeysHighlightInThePopoverIsAnnouncedAsFocused)
{
    AccessibilityTree tree(desktop->bus.connect(QStringLiteral("screen-reader")));
    ASSERT_TRUE(tree.isConnected()) << "no accessibility bus address";
    FocusEvents events(tree.bus());

    ASSERT_TRUE(rig().activateTrayIcon());
    const auto popover = elementsOnceFound(tree, [](const Element& e) {
        return e.role == QLatin1String("push button") && e.name == QStringLiteral("Settings…");
    });
    ASSERT_TRUE(find(popover, QStringLiteral("push button"), QStringLiteral("Settings…")))
        << listing(popover);
    // The name of the element the last focus event is about, once it is `name`.
    const auto announced = [&](const QString& name) {
        QString last;
        const bool heard = waitUntil(
            [&] {
                if (events.elements().empty())
                    return false;
                last = tree.property(events.elements().back(), QStringLiteral("org.a11y.atspi.Accessible"),
                                     QStringLiteral("Name"))
                           .toString();
                return last == name;
            },
            20000);
        return heard ? ::testing::AssertionSuccess()
                     : ::testing::AssertionFailure()
                           << "the last element announced as focused: \"" << last.toStdString() << "\" of "
                           << events.elements().size() << " focus events";
    };
    // Up from the end of the list to Settings, then down to the row below it.
    ASSERT_TRUE(rig().highlightPopoverAction(MenuBarPopoverAction::openSettings));
    EXPECT_TRUE(announced(QStringLiteral("Settings…")));
    constexpr std::uint8_t down = 116, escape = 9; // the X server's default key codes
    rig().tapKey(down);
    EXPECT_TRUE(announced(QStringLiteral("Quit Vevozozu")));
    // Up through the rows and the voice selector above: each one is announced by a name of its own.
    constexpr std::uint8_t up = 111;
    QStringList names;
    for (int press = 0; press < 6; ++press) {
        const std::size_t heard = events.elements().size();
        rig().tapKey(up);
        QString name;
        waitUntil(
            [&] {
                if (events.elements().size() == heard)
                    return false;
                name = tree.property(events.elements().back(), QStringLiteral("org.a11y.atspi.Accessible"),
                                     QStringLiteral("Name"))
                           .toString();
                return !name.isEmpty() &&
                       name != names.value(names.size() - 1, QStringLiteral("Quit Vevozozu"));
            },
            20000);
        names.append(name);
    }
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 6) << names.join(u'|').toStdString();
    EXPECT_FALSE(names.contains(QString())) << names.join(u'|').toStdString();
    rig().tapKey(escape);
}

} // namespace
} // namespace vz::test

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    vz::testing::XvfbServer server;
    vz::test::display = &server;
    server.exportToQt();
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}

#include "ScreenReaderProgramTests.moc"
