// The clipboard and the primary selection of a Wayland session, against a headless sway this test starts
// (as the unprivileged user when run as root), with wl-copy as the other program: read through the
// compositor's data control without keyboard focus, and, where there is none, the copy kept while a window
// of ours had the focus. This process is a native Wayland client of that compositor.

#include "platform/desktop-selection/ClipboardAccess.h"
#include "platform/desktop-selection/detail/WaylandDataControl.h"
#include "platform/desktop-testing/WaylandCompositor.h"

#include <QClipboard>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QProcess>
#include <QRasterWindow>
#include <QStandardPaths>
#include <QThread>
#include <gtest/gtest.h>

#include <csignal>

using namespace vz;
using Selection = WaylandDataControl::Selection;

namespace {

using vz::testing::serveUntil;

// The selection tests wait less than the shared default.
constexpr int selectionWait = 10000;

vz::testing::WaylandCompositor* compositor = nullptr;

class WaylandSelectionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!compositor->isRunning())
            GTEST_SKIP() << "no Wayland compositor: " << compositor->failure().toStdString();
        if (QStandardPaths::findExecutable(QStringLiteral("wl-copy")).isEmpty())
            GTEST_SKIP() << "wl-copy is not installed";
    }
    // Another program's copy (or selection, with --primary), served until the test ends.
    QProcess& copy(const QByteArray& data, QStringList options = {})
    {
        return copiers.emplace_back(std::make_unique<vz::testing::WaylandCopy>(*compositor, data, options))
            ->process();
    }

    std::vector<std::unique_ptr<vz::testing::WaylandCopy>> copiers;
};

TEST_F(WaylandSelectionTest, DataControlReadsWhatAnotherProgramCopiedAndSelectedWithoutFocus)
{
    auto control = WaylandDataControl::connect(compositor->socketPath());
    ASSERT_TRUE(control) << "the compositor offers no data control";
    EXPECT_TRUE(control->offersPrimarySelection());
    const qint64 before = control->changeCount(Selection::clipboard);

    copy("Copied in another program, with ünïcode.");
    ASSERT_TRUE(serveUntil(
        [&] {
            return control->text(Selection::clipboard) ==
                   QStringLiteral("Copied in another program, with ünïcode.");
        },
        selectionWait));
    EXPECT_GT(control->changeCount(Selection::clipboard), before);
    EXPECT_TRUE(
        control->mimeTypes(Selection::clipboard).contains(QStringLiteral("text/plain;charset=utf-8")));

    copy("Selected, not copied.", {QStringLiteral("--primary")});
    ASSERT_TRUE(serveUntil(
        [&] { return control->text(Selection::primary) == QStringLiteral("Selected, not copied."); },
        selectionWait));
    // The clipboard is untouched by a selection.
    EXPECT_EQ(control->text(Selection::clipboard),
              QStringLiteral("Copied in another program, with ünïcode."));

    // A megabyte comes through the pipe whole.
    const QByteArray large = QByteArray("0123456789abcdef").repeated(64 * 1024);
    copy(large);
    ASSERT_TRUE(serveUntil([&] { return control->text(Selection::clipboard) == QString::fromLatin1(large); },
                           selectionWait));
}

TEST_F(WaylandSelectionTest, AClipboardWithoutTextOrAHolderThatDoesNotAnswerIsNoText)
{
    auto control = WaylandDataControl::connect(compositor->socketPath());
    ASSERT_TRUE(control);
    copy(QByteArray("\x89PNG\r\n\x1a\n", 8), {QStringLiteral("--type"), QStringLiteral("image/png")});
    ASSERT_TRUE(serveUntil(
        [&] { return control->mimeTypes(Selection::clipboard) == QStringList{"image/png"}; }, selectionWait));
    EXPECT_FALSE(control->text(Selection::clipboard));

    QProcess& stuck = copy("never handed over");
    ASSERT_TRUE(serveUntil(
        [&] {
            return control->mimeTypes(Selection::clipboard)
                .contains(QStringLiteral("text/plain;charset=utf-8"));
        },
        selectionWait));
    ::kill(pid_t(stuck.processId()), SIGSTOP);
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(control->text(Selection::clipboard));
    EXPECT_GE(clock.elapsed(), WaylandDataControl::transferTimeoutMilliseconds - 50);
    EXPECT_LT(clock.elapsed(), 10 * WaylandDataControl::transferTimeoutMilliseconds);
    ::kill(pid_t(stuck.processId()), SIGCONT);
}

TEST_F(WaylandSelectionTest, TheSessionsClipboardAccessReadsOtherProgramsAndItsOwn)
{
    const auto access = QtClipboardAccess::forSession();
    ASSERT_TRUE(access->readsThroughDataControl());
    copy("From the terminal.");
    copy("Selected in the editor.", {QStringLiteral("--primary")});
    ASSERT_TRUE(serveUntil([&] { return access->plainText() == QStringLiteral("From the terminal."); },
                           selectionWait));
    ASSERT_TRUE(serveUntil(
        [&] { return access->primarySelectionText() == QStringLiteral("Selected in the editor."); },
        selectionWait));

    // What this program put on the clipboard is answered by its own event loop, not read back through the
    // compositor (which would wait on this very thread).
    QRasterWindow window;
    window.resize(200, 100);
    window.show();
    ASSERT_TRUE(serveUntil([&] { return QGuiApplication::focusWindow() == &window; }, selectionWait));
    QGuiApplication::clipboard()->setText(QStringLiteral("Our own text."));
    ASSERT_TRUE(serveUntil([] { return QGuiApplication::clipboard()->ownsClipboard(); }, selectionWait));
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(access->plainText(), QStringLiteral("Our own text."));
    EXPECT_LT(clock.elapsed(), WaylandDataControl::transferTimeoutMilliseconds);
    QGuiApplication::clipboard()->clear();
}

TEST_F(WaylandSelectionTest, WithoutDataControlTheCopyTakenWhileFocusedAnswersAfterwards)
{
    QtClipboardAccess access(nullptr, true);
    auto window = std::make_unique<QRasterWindow>();
    window->resize(200, 100);
    window->show();
    ASSERT_TRUE(serveUntil([&] { return QGuiApplication::focusWindow() == window.get(); }, selectionWait));
    QProcess& copier = copy("Copied while our window had the focus.");
    ASSERT_TRUE(serveUntil(
        [] {
            return QGuiApplication::clipboard()->text() ==
                   QStringLiteral("Copied while our window had the focus.");
        },
        selectionWait));
    window.reset();
    ASSERT_TRUE(serveUntil([] { return QGuiApplication::focusWindow() == nullptr; }, selectionWait));
    // As a compositor that gives the clipboard to focused clients only: nothing more reaches us.
    copier.kill();
    copier.waitForFinished(2000);
    EXPECT_EQ(access.plainText(), QStringLiteral("Copied while our window had the focus."));
}

TEST(WaylandDataControl, NoCompositorIsNoDataControl)
{
    EXPECT_FALSE(WaylandDataControl::connect(QStringLiteral("/nonexistent/wayland-socket")));
}

} // namespace

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    if (::testing::GTEST_FLAG(list_tests))
        return RUN_ALL_TESTS();
    // Before the application: Qt connects to the compositor as the application starts.
    vz::testing::WaylandCompositor session;
    compositor = &session;
    if (session.isRunning())
        session.exportToQt();
    else
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
