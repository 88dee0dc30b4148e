// The press the helper handed over while the application was closed.
#include "Vevozozu/app-shortcuts/tests/AppShortcutsFixture.h"
#include "VevozozuShortcutSupport/ShortcutLaunchRequestStore.h"

#include <QFile>
#include <QTemporaryDir>

namespace vz::test {
namespace {

using Kind = AppShortcutKind;

class ClosedAppRequestTest : public AppShortcutsTest {
protected:
    void SetUp() override { build(store); }
    bool run()
    {
        return runToEnd(executor, shortcuts().handlePendingClosedAppShortcutRequest());
    }
    void press(Kind kind) { ASSERT_TRUE(store->writePendingRequest(ShortcutLaunchRequest::make(kind, now)).ok()); }
    bool pendingFileExists() const { return QFile::exists(store->pendingRequestPath()); }

    QTemporaryDir dir;
    QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(9, 30, 5), Qt::UTC);
    ShortcutHelperSharedStorage storage{QUrl::fromLocalFile(dir.filePath(QStringLiteral("group"))),
                                        QStringLiteral("production")};
    std::shared_ptr<ShortcutLaunchRequestStore> store =
        std::make_shared<ShortcutLaunchRequestStore>(storage, [this] { return now; });
};

TEST_F(ClosedAppRequestTest, withoutAPendingRequestNothingHappensAndNothingIsSaid)
{
    const QString before = state().status().interactionStatus();
    EXPECT_FALSE(shortcuts().acknowledgeClosedAppShortcutRequest());
    EXPECT_FALSE(run());
    EXPECT_EQ(state().status().interactionStatus(), before);
    EXPECT_TRUE(actions->calls.isEmpty());
}

TEST_F(ClosedAppRequestTest, aPendingRequestIsAcknowledgedEarlyAndRunOnceAtTheEnd)
{
    press(Kind::ocrCapture);
    const auto acknowledged = shortcuts().acknowledgeClosedAppShortcutRequest();
    ASSERT_TRUE(acknowledged);
    EXPECT_TRUE(store->isAcknowledged(acknowledged->id).valueOr(false));
    EXPECT_TRUE(run());
    EXPECT_EQ(actions->calls, QStringList({"startOCRCapture silent closedAppShortcut"}));
    EXPECT_EQ(state().status().interactionStatus(), QStringLiteral("Closed-app shortcut triggered OCR Capture."));
    EXPECT_FALSE(pendingFileExists());
    EXPECT_FALSE(run());
    EXPECT_EQ(actions->calls.size(), 1);
}

TEST_F(ClosedAppRequestTest, anAlreadyAcknowledgedRequestIsNotAcknowledgedAgainButStillRuns)
{
    press(Kind::readSelection);
    ASSERT_TRUE(store->acknowledge().ok()); // an earlier launch that ended before its end of start-up
    EXPECT_FALSE(shortcuts().acknowledgeClosedAppShortcutRequest());
    EXPECT_TRUE(run());
    EXPECT_EQ(actions->calls, QStringList({"readSelection Closed-app shortcut noRestore closedAppShortcut"}));
}

TEST_F(ClosedAppRequestTest, anUnreadableRequestRunsNothingSilentlyAndStaysInPlace)
{
    QFile file(store->pendingRequestPath());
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

TEST_F(AppShortcutsTest, aFailingStoreAtAcknowledgementIsReportedAndStartUpGoesOn)
{
    build(std::make_shared<UnavailableShortcutLaunchRequestStore>());
    EXPECT_FALSE(shortcuts().acknowledgeClosedAppShortcutRequest());
    EXPECT_TRUE(state().status().interactionStatus().startsWith(
        QStringLiteral("Could not acknowledge the closed-app shortcut request: Closed-app shortcut storage")));
    EXPECT_FALSE(runToEnd(executor, shortcuts().handlePendingClosedAppShortcutRequest()));
}

} // namespace
} // namespace vz::test
