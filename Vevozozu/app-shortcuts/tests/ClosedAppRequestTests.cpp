// The press the helper handed over while the application was closed.
#include "Vevozozu/app-shortcuts/tests/AppShortcutsFixture.h"
#include "Vevozozu/app-state/groups/Shortcuts.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "VevozozuShortcutSupport/ShortcutLaunchRequestStore.h"
#include "shared-identity/ProductIdentity.h"

#include <QFile>
#include <QTemporaryDir>

namespace vz::test {
namespace {

using Kind = AppShortcutKind;

// Runs the shortcuts over a real request store in a temporary directory, with a clock the test
// moves by hand.
class ClosedAppRequestTest : public AppShortcutsTest {
protected:
    void SetUp() override
    {
        // Reads the member at each call, so changing it moves the time for the shortcuts and the
        // store together. It is set before build(), which passes the clock on.
        clock = [this] { return now; };
        build(store);
    }
    bool run() { return runToEnd(executor, shortcuts().handlePendingClosedAppShortcutRequest()); }
    void press(Kind kind)
    {
        // Stamps the request with the current test time, from which its age is later counted.
        ASSERT_TRUE(store->writePendingRequest(ShortcutLaunchRequest::make(kind, now)).ok());
    }
    bool pendingFileExists() const { return QFile::exists(store->pendingRequestPath()); }

    // The order of these members matters: the storage path comes from the directory, and the store
    // is made from the storage.
    QTemporaryDir dir;
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(9, 30, 5), Qt::UTC);
    ShortcutHelperSharedStorage storage{QUrl::fromLocalFile(dir.filePath(QStringLiteral("group"))),
                                        QStringLiteral("production")};
    std::shared_ptr<ShortcutLaunchRequestStore> store =
        std::make_shared<ShortcutLaunchRequestStore>(storage, [this] { return now; });
};

// Covers an ordinary start: both steps report nothing, and the status text stays as it was.
TEST_F(ClosedAppRequestTest, withoutAPendingRequestNothingHappensAndNothingIsSaid)
{
    const QString before = state().status().interactionStatus();
    EXPECT_FALSE(shortcuts().acknowledgeClosedAppShortcutRequest());
    EXPECT_FALSE(run());
    EXPECT_EQ(state().status().interactionStatus(), before);
    EXPECT_TRUE(actions->calls.isEmpty());
}

// Acknowledging marks the request but leaves it pending; handling it at the end of start-up runs
// the action and removes the file.
TEST_F(ClosedAppRequestTest, aPendingRequestIsAcknowledgedEarlyAndRunOnceAtTheEnd)
{
    press(Kind::ocrCapture);
    const auto acknowledged = shortcuts().acknowledgeClosedAppShortcutRequest();
    ASSERT_TRUE(acknowledged);
    // A failed look-up counts as not acknowledged, so it fails the test too.
    EXPECT_TRUE(store->isAcknowledged(acknowledged->id).valueOr(false));
    EXPECT_TRUE(run());
    EXPECT_EQ(actions->calls, QStringList({"startOCRCapture silent closedAppShortcut"}));
    EXPECT_EQ(state().status().interactionStatus(),
              QStringLiteral("Closed-app shortcut triggered OCR Capture."));
    EXPECT_FALSE(pendingFileExists());
    // With the file gone, a second pass finds nothing, and the capture is not repeated.
    EXPECT_FALSE(run());
    EXPECT_EQ(actions->calls.size(), 1);
}

TEST_F(ClosedAppRequestTest, anAlreadyAcknowledgedRequestIsNotAcknowledgedAgainButStillRuns)
{
    press(Kind::readSelection);
    ASSERT_TRUE(store->acknowledge().ok()); // an earlier launch that ended before its end of start-up
    // Empty although a request is pending: the result speaks of a new acknowledgement, not of
    // whether there is something to run.
    EXPECT_FALSE(shortcuts().acknowledgeClosedAppShortcutRequest());
    EXPECT_TRUE(run());
    EXPECT_EQ(actions->calls, QStringList({"readSelection Closed-app shortcut noRestore closedAppShortcut"}));
}

// The press is judged by its age when it is taken, at the end of start-up.
TEST_F(ClosedAppRequestTest, aPressTakenMoreThanThirtySecondsLateIsDroppedAndAnAcknowledgedOneIsExplained)
{
    // The limit itself still counts as on time: 30 seconds runs, 31 does not. Whether a dropped
    // press is explained depends on the acknowledgement alone.
    const struct {
        const char* name;
        qint64 secondsLate;
        bool acknowledged;
        bool runs;
        bool explained;
    } cases[] = {
        {"on time", 30, true, true, false},
        {"late after the acknowledgement", 31, true, false, true},
        {"late without acknowledgement: the helper has alerted", 31, false, false, false},
    };
    const QDateTime pressed = now;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The previous case moved the clock forward, so it goes back before the next press is
        // stamped.
        now = pressed;
        actions->calls.clear();
        notices->presented.clear();
        state().status().setInteractionStatus(QStringLiteral("before"));
        press(Kind::readSelection);
        // Done at the time of the press, before the clock moves, so only the handling is late.
        if (c.acknowledged)
            ASSERT_TRUE(shortcuts().acknowledgeClosedAppShortcutRequest());
        now = pressed.addSecs(c.secondsLate);
        EXPECT_EQ(run(), c.runs);
        EXPECT_EQ(actions->calls.size(), c.runs ? 1 : 0);
        EXPECT_FALSE(pendingFileExists()) << "a dropped press is not run by a later launch either";
        if (c.explained) {
            const QString message =
                QStringLiteral("The shortcut was pressed more than 30 seconds before ") +
                QString(ProductIdentity::displayName) +
                QStringLiteral(" was ready, so Read Selection did not run. Press the shortcut again.");
            ASSERT_EQ(notices->presented.size(), 1);
            EXPECT_EQ(notices->presented[0],
                      (MenuBarActionFeedback{QStringLiteral("Shortcut Press Too Old"), message,
                                             MenuBarActionFeedback::Kind::readAction}));
            EXPECT_EQ(state().status().interactionStatus(), message);
        } else {
            EXPECT_TRUE(notices->presented.isEmpty());
            // A press that ran writes its own status text, so "before" can be expected only where
            // it was dropped in silence.
            if (!c.runs)
                EXPECT_EQ(state().status().interactionStatus(), QStringLiteral("before"));
        }
    }
}

// Unlike a press that is too old, a request that cannot be read is not removed.
TEST_F(ClosedAppRequestTest, anUnreadableRequestRunsNothingSilentlyAndStaysInPlace)
{
    QFile file(store->pendingRequestPath());
    // The file is written past the store, so its directory has to be made here first.
    ASSERT_TRUE(storage.createShortcutsDirectory().ok());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("{not json");
    file.close();
    const QString before = state().status().interactionStatus();
    EXPECT_FALSE(run());
    EXPECT_EQ(state().status().interactionStatus(), before);
    EXPECT_TRUE(pendingFileExists());
    EXPECT_TRUE(actions->calls.isEmpty());
}

// Uses the plain fixture, since the store is replaced by one that fails. The error goes to the
// status text and not to the caller, and the later handling simply reports that nothing ran.
TEST_F(AppShortcutsTest, aFailingStoreAtAcknowledgementIsReportedAndStartUpGoesOn)
{
    build(std::make_shared<UnavailableShortcutLaunchRequestStore>());
    EXPECT_FALSE(shortcuts().acknowledgeClosedAppShortcutRequest());
    EXPECT_TRUE(state().status().interactionStatus().startsWith(QStringLiteral(
        "Could not acknowledge the closed-app shortcut request: Closed-app shortcut storage")));
    EXPECT_FALSE(runToEnd(executor, shortcuts().handlePendingClosedAppShortcutRequest()));
}

} // namespace
} // namespace vz::test
