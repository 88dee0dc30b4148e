// The native windows of a headless sway this test starts, two windows of our own (native Wayland clients
// that print the keys they receive): listed with title, app_id and activation, the chosen one activated,
// and the keys of the virtual keyboard typed into it and into no other. A compositor without the wlroots
// protocols is refused with the reason.

#include "platform/core/tests/TreePaths.h"
#include "platform/desktop-selection/WaylandToplevelWindows.h"
#include "platform/desktop-testing/BareWaylandCompositor.h"
#include "platform/desktop-testing/WaylandCompositor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QThread>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace vz;

namespace {

using vz::testing::serveUntil;

vz::testing::WaylandCompositor* compositor = nullptr;

// A window of ours on the compositor that prints its id once focused and "key N" for every key.
struct KeyWindow {
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    QByteArray output;

    KeyWindow(const QString& title, const QString& appID, const QString& fill)
    {
        QProcessEnvironment environment = compositor->clientEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        process->setProcessEnvironment(environment);
        process->setProgram(vz::test::treePath(VZ_SELECTION_SOURCE_WINDOW));
        process->setArguments({QStringLiteral("--report-keys"), QStringLiteral("--title"), title,
                               QStringLiteral("--app-id"), appID, QStringLiteral("--fill"), fill});
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start();
    }
    ~KeyWindow()
    {
        process->kill();
        process->waitForFinished(3000);
    }
    QByteArray read()
    {
        output += process->readAllStandardOutput();
        return output;
    }
    bool waitForFocus()
    {
        return serveUntil([this] { return !read().isEmpty(); });
    }
    int keyCount(int qtKey) { return int(read().count("key " + QByteArray::number(qtKey) + '\n')); }
    bool receivedAnyKey() { return read().contains("key "); }
};

std::optional<WaylandToplevel> withTitle(WaylandToplevelWindows& windows, const QString& title)
{
    for (const WaylandToplevel& t : windows.toplevels())
        if (t.title == title)
            return t;
    return std::nullopt;
}

class WaylandToplevelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!compositor->isRunning())
            GTEST_SKIP() << "no Wayland compositor: " << compositor->failure().toStdString();
    }
};

TEST_F(WaylandToplevelTest, TheChosenWindowIsActivatedAndOnlyItReceivesTheKeys)
{
    KeyWindow book(QStringLiteral("Book page"), QStringLiteral("vz.test.book"), QStringLiteral("#f4ecd8"));
    ASSERT_TRUE(book.waitForFocus());
    QString failure;
    const auto windows = WaylandToplevelWindows::connect(compositor->socketPath(), &failure);
    ASSERT_TRUE(windows) << failure.toStdString();
    KeyWindow other(QStringLiteral("Other window"), QStringLiteral("vz.test.other"),
                    QStringLiteral("#204060"));
    ASSERT_TRUE(other.waitForFocus());

    std::optional<WaylandToplevel> page, front;
    ASSERT_TRUE(serveUntil([&] {
        page = withTitle(*windows, QStringLiteral("Book page"));
        front = windows->activatedToplevel();
        return page && front && front->title == QStringLiteral("Other window");
    }));
    EXPECT_EQ(page->appID, QStringLiteral("vz.test.book"));
    EXPECT_FALSE(page->activated);
    EXPECT_EQ(front->appID, QStringLiteral("vz.test.other"));
    // The window that was in front before the other program's took the focus.
    const auto before = windows->lastActivatedOtherThan(QStringLiteral("vz.test.other"));
    ASSERT_TRUE(before);
    EXPECT_EQ(before->id, page->id);

    ASSERT_TRUE(windows->activate(page->id));
    ASSERT_TRUE(serveUntil([&] {
        const auto now = windows->activatedToplevel();
        return now && now->id == page->id;
    }));
    ASSERT_TRUE(windows->postKeyPress(0xff54)); // Down
    ASSERT_TRUE(windows->postKeyPress(0xff56)); // Page Down
    ASSERT_TRUE(serveUntil([&] {
        return book.keyCount(Qt::Key_Down) == 1 && book.keyCount(Qt::Key_PageDown) == 1;
    })) << book.read().toStdString();
    EXPECT_FALSE(other.receivedAnyKey()) << other.read().toStdString();
    // Once a window is gone it is no longer offered, and it cannot be activated.
    other.process->kill();
    ASSERT_TRUE(serveUntil([&] { return !withTitle(*windows, QStringLiteral("Other window")); }));
    EXPECT_FALSE(windows->activate(front->id));
    EXPECT_TRUE(windows->toplevel(page->id));
}

TEST(WaylandToplevelWindows, ACompositorWithoutTheProtocolsOrNoneAtAllIsRefusedWithTheReason)
{
    vz::testing::BareWaylandCompositor bare;
    ASSERT_TRUE(bare.isRunning());
    const struct {
        const char* name;
        QString display;
        QString reason;
    } cases[] = {
        {"no window list", bare.socketPath(), QStringLiteral("the compositor does not list its windows")},
        {"no compositor", QStringLiteral("/nonexistent/wayland-socket"),
         QStringLiteral("no Wayland compositor")},
    };
    for (const auto& c : cases) {
        QString failure;
        EXPECT_FALSE(WaylandToplevelWindows::connect(c.display, &failure)) << c.name;
        EXPECT_TRUE(failure.startsWith(c.reason)) << c.name << ": " << failure.toStdString();
    }
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    QCoreApplication app(argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    vz::testing::WaylandCompositor session;
    compositor = &session;
    return RUN_ALL_TESTS();
}
