// The program on a desktop whose accessibility bus is missing (a session bus with no services installed),
// hangs or answers late: Read Selection gives the bus up, reads the primary selection another program
// holds without asking the user to turn accessibility on, and a Read Clipboard after it starts. Its own
// Xvfb display and session bus; this process owns the selections.

#include "Vevozozu/app/tests/TrayApplicationRig.h"
#include "platform/desktop-testing/PrivateSessionBus.h"
#include "platform/desktop-testing/SlowAccessibilityBus.h"
#include "platform/desktop-testing/XvfbServer.h"

#include "platform/core/tests/TreePaths.h"
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <gtest/gtest.h>

namespace vz::test {
namespace {

struct Session {
    testing::PrivateSessionBus bus{testing::PrivateSessionBus::Services::none};
    std::unique_ptr<TrayApplicationRig> rig;
    QString skip;
};
Session* session = nullptr;
testing::XvfbServer* display = nullptr;

class AccessibilityBusProgramTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        session = new Session;
        Session& s = *session;
        if (!display->isRunning() || QGuiApplication::platformName() != QLatin1String("xcb")) {
            s.skip = QStringLiteral("no X display: ") + display->failure();
            return;
        }
        if (!s.bus.isRunning()) {
            s.skip = QStringLiteral("no private session bus: ") + s.bus.failure();
            return;
        }
        s.rig = std::make_unique<TrayApplicationRig>(
            s.bus.connect(QStringLiteral("rig")),
            TrayApplicationRig::x11Environment(display->display(), s.bus.address()),
            vz::test::treePath(VEVOZOZU_PROGRAM));
        s.skip = s.rig->startUntilTrayIcon();
    }
    static void TearDownTestSuite()
    {
        if (session->rig)
            session->rig->quitIfRunning();
        session->rig.reset();
        delete session;
        session = nullptr;
    }
    void SetUp() override
    {
        if (!session->skip.isEmpty())
            GTEST_SKIP() << session->skip.toStdString();
    }

    TrayApplicationRig& rig() { return *session->rig; }

    // As the desktop's keyboard shortcut starts it; its exit code.
    int runCommand(const QString& argument)
    {
        QProcess command;
        command.setProcessEnvironment(rig().environment());
        command.start(vz::test::treePath(VEVOZOZU_PROGRAM), {argument});
        // Served meanwhile: the running program asks this process for the selection.
        waitUntil([&] { return command.state() == QProcess::NotRunning; }, 20000);
        return command.exitStatus() == QProcess::NormalExit ? command.exitCode() : -1;
    }
};

TEST_F(AccessibilityBusProgramTest, ReadSelectionGivesUpAMissingHungOrLateBusAndTheNextReadStarts)
{
    struct Case {
        const char* name;
        std::optional<int> busDelay; // none: no accessibility bus at all
        const char* word;            // short reads, each told from the others by its length
    };
    for (const Case& c : {Case{"no accessibility bus", std::nullopt, "one"},
                          Case{"a bus that never answers", testing::SlowAccessibilityBus::never, "three"},
                          Case{"a bus that answers late", 3000, "seventeen"}}) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<testing::SlowAccessibilityBus> accessibility;
        if (c.busDelay) {
            accessibility =
                std::make_unique<testing::SlowAccessibilityBus>(session->bus.address(), *c.busDelay);
            ASSERT_TRUE(accessibility->isRunning());
        }
        // Reads of a word or two: a program that stopped for a bus in between does not end them in time.
        ASSERT_TRUE(waitUntil([&] { return rig().readsInProgress().isEmpty(); }, 20000))
            << "an earlier read never ended";

        const QString selected = QStringLiteral("Selected ") + QString::fromUtf8(c.word) + u'.';
        QGuiApplication::clipboard()->setText(selected, QClipboard::Selection);
        qsizetype mark = rig().log().size();
        QElapsedTimer clock;
        clock.start();
        ASSERT_EQ(runCommand(QStringLiteral("--read-selection")), 0);
        ASSERT_GE(rig().waitForLog("result=primary-selection", mark, 20000), 0)
            << "the primary selection was not read";
        std::fprintf(stderr, "%s: the primary selection read after %lld ms\n", c.name,
                     qlonglong(clock.elapsed()));
        EXPECT_GE(rig().waitForLog("utf16=" + QByteArray::number(selected.size()), mark, 10000), 0);
        ASSERT_GE(rig().waitForLog("event=session_started", mark, 20000), 0) << "no read started";
        EXPECT_LT(rig().log().indexOf("permission-guidance", mark), 0)
            << "asked for accessibility though the text came without it";
        ASSERT_GE(rig().waitForLog("event=session_completed", mark, 20000), 0);

        const QString copied = QStringLiteral("Copied then ") + QString::fromUtf8(c.word) + u'.';
        QGuiApplication::clipboard()->setText(copied);
        mark = rig().log().size();
        ASSERT_EQ(runCommand(QStringLiteral("--read-clipboard")), 0);
        ASSERT_GE(rig().waitForLog("command=read-clipboard", mark, 10000), 0) << "the command never arrived";
        EXPECT_GE(rig().waitForLog("utf16=" + QByteArray::number(copied.size()), mark, 10000), 0);
        EXPECT_GE(rig().waitForLog("event=session_started", mark, 20000), 0)
            << "Read Clipboard never started";
    }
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
