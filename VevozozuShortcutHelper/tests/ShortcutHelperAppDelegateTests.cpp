// The helper's whole life with stand-ins for the desktop.

#include "VevozozuShortcutHelper/detail/ShortcutHelperAppDelegate.h"
#include "VevozozuShortcutHelper/detail/ShortcutHelperEnvironment.h"
#include "VevozozuShortcutSupport/tests/FakeHotKeyRegistrar.h"
#include "platform/async/ManualExecutor.h"
#include "platform/desktop-testing/TestApplication.h"
#include "platform/distributed-notifications/InProcessNotificationCenter.h"
#include "platform/preferences/InMemoryPreferenceStore.h"
#include "platform/workspace/ApplicationWorkspace.h"

#include <QCoreApplication>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vz {
namespace {

const QString mainApp = QStringLiteral("com.vevozozu.app");

class FakeWorkspace final : public ApplicationWorkspace {
public:
    QSet<QString> running;
    QStringList opened;
    bool isApplicationRunning(const QString& id) const override { return running.contains(id); }
    std::optional<QString> applicationPath(const QString&) const override
    {
        return QStringLiteral("/opt/vevozozu");
    }
    Status<QString> openApplication(const QString& path, bool activate) override
    {
        EXPECT_FALSE(activate);
        opened << path;
        return Unit{};
    }
    void watchApplication(const QString&) override {}
    void launch(const QString& id)
    {
        running.insert(id);
        emit applicationLaunched(id);
    }
    void terminate(const QString& id)
    {
        running.remove(id);
        emit applicationTerminated(id);
    }
};

struct DelegateTest : ::testing::Test {
    void SetUp() override { testing::ensureCoreApplication(); }

    QTemporaryDir dir;
    ManualExecutor executor;
    FakeWorkspace workspace;
    InProcessNotificationCenter notifications;
    std::shared_ptr<InMemoryPreferenceStore> suite = std::make_shared<InMemoryPreferenceStore>();
    testing::FakeHotKeyRegistrar* registrar = nullptr; // owned by the delegate
    int quits = 0;
    int suiteOpenings = 0;
    bool storageAvailable = true;

    ShortcutHelperSystem system()
    {
        return ShortcutHelperSystem{
            executor,
            workspace,
            notifications,
            BundleInfo{{QStringLiteral("CFBundleShortVersionString"), QStringLiteral("2.0")},
                       {QStringLiteral("CFBundleVersion"), QStringLiteral("37")}},
            [this] { return std::optional<QString>(dir.filePath(QStringLiteral("helper.lock"))); },
            [this]() -> Result<ShortcutHelperSharedStorage, ShortcutHelperSharedStorage::StorageError> {
                if (!storageAvailable)
                    return fail(ShortcutHelperSharedStorage::StorageError{QStringLiteral("no container")});
                return ShortcutHelperSharedStorage(QUrl::fromLocalFile(dir.filePath(QStringLiteral("group"))),
                                                   QStringLiteral("production"));
            },
            [this]() -> Result<std::shared_ptr<PreferenceStore>, ShortcutHelperSharedStorage::StorageError> {
                ++suiteOpenings;
                return std::shared_ptr<PreferenceStore>(suite);
            },
            [this] {
                auto made = std::make_unique<testing::FakeHotKeyRegistrar>();
                registrar = made.get();
                return std::unique_ptr<GlobalHotKeyRegistrar>(std::move(made));
            },
            [] { return std::make_unique<UnavailableShortcutHelperEmergencyFeedbackPresenter>(); },
            [this] { ++quits; },
        };
    }
    void enable(bool on) { ClosedAppShortcutPreferenceStore::setEnabled(on, *suite); }
    int held() const { return registrar ? int(registrar->held.size()) : 0; }
};

TEST_F(DelegateTest, startingWithTheSwitchOffRecordsTheVersionThenEnds)
{
    ShortcutHelperAppDelegate delegate(system());
    EXPECT_FALSE(delegate.applicationDidFinishLaunching());
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(ShortcutHelperRunningVersionStore::runningVersion(*suite), u"2.0|37");
    EXPECT_EQ(held(), 0);
}

TEST_F(DelegateTest, aSecondHelperEndsBeforeTouchingStorageOrPreferences)
{
    enable(true);
    ShortcutHelperAppDelegate first(system());
    ASSERT_TRUE(first.applicationDidFinishLaunching());
    suite->remove(ShortcutHelperRunningVersionStore::runningVersionKey());
    ShortcutHelperAppDelegate second(system());
    EXPECT_FALSE(second.applicationDidFinishLaunching());
    EXPECT_EQ(suiteOpenings, 1);
    EXPECT_EQ(ShortcutHelperRunningVersionStore::runningVersion(*suite), std::nullopt);
}

TEST_F(DelegateTest, withoutTheSharedContainerTheHelperEndsSilently)
{
    enable(true);
    storageAvailable = false;
    ShortcutHelperAppDelegate delegate(system());
    EXPECT_FALSE(delegate.applicationDidFinishLaunching());
    EXPECT_EQ(quits, 1);
    EXPECT_EQ(suiteOpenings, 0);
}

TEST_F(DelegateTest, theHotKeysFollowTheMainApplicationOnlyByItsIdentifier)
{
    enable(true);
    workspace.running.insert(mainApp);
    ShortcutHelperAppDelegate delegate(system());
    ASSERT_TRUE(delegate.applicationDidFinishLaunching());
    EXPECT_EQ(held(), 0) << "the running application holds them";
    workspace.terminate(QStringLiteral("org.example.other"));
    EXPECT_EQ(held(), 0);
    workspace.terminate(mainApp);
    EXPECT_EQ(held(), 2);
    workspace.launch(QStringLiteral("org.example.other"));
    EXPECT_EQ(held(), 2);
    workspace.launch(mainApp);
    EXPECT_EQ(held(), 0);
    notifications.post(ShortcutSupportNotifications::shortcutsChanged());
    QCoreApplication::processEvents();
    EXPECT_EQ(held(), 0) << "a shortcuts change while the application runs registers nothing";
}

TEST_F(DelegateTest, theSettingsNotificationRefreshesAndEndsTheHelperWhenTheSwitchIsOff)
{
    enable(true);
    ShortcutHelperAppDelegate delegate(system());
    ASSERT_TRUE(delegate.applicationDidFinishLaunching());
    ASSERT_EQ(held(), 2);
    registrar->held.clear(); // only a refresh brings them back
    notifications.post(ShortcutSupportNotifications::helperSettingsChanged());
    QCoreApplication::processEvents();
    EXPECT_EQ(held(), 2);
    EXPECT_EQ(quits, 0);

    enable(false); // without a notification nothing happens at once
    EXPECT_EQ(held(), 2);
    notifications.post(ShortcutSupportNotifications::helperSettingsChanged());
    QCoreApplication::processEvents();
    EXPECT_EQ(held(), 0);
    EXPECT_EQ(quits, 1);
}

TEST_F(DelegateTest, aPressLaunchesTheConfiguredProgramFirst)
{
    enable(true);
    auto withPath = system();
    withPath.bundleInfo.insert(QStringLiteral("VevozozuMainAppBundlePath"),
                               QStringLiteral("/usr/lib/../bin/vevozozu"));
    ShortcutHelperAppDelegate delegate(std::move(withPath));
    ASSERT_TRUE(delegate.applicationDidFinishLaunching());
    registrar->press({GlobalShortcutManager::signature, 1});
    executor.runUntilIdle();
    EXPECT_EQ(workspace.opened, QStringList{QStringLiteral("/usr/bin/vevozozu")});
    executor.advance(6);
}

TEST(ShortcutHelperEnvironment, anEmptyOrMissingPathMeansLookingTheApplicationUp)
{
    EXPECT_EQ(ShortcutHelperEnvironment(BundleInfo{}).mainAppBundlePath, std::nullopt);
    EXPECT_EQ(ShortcutHelperEnvironment(BundleInfo{{QStringLiteral("VevozozuMainAppBundlePath"), QString()}})
                  .mainAppBundlePath,
              std::nullopt);
    EXPECT_EQ(ShortcutHelperEnvironment(BundleInfo{{QStringLiteral("VevozozuMainAppBundlePath"), 5}})
                  .mainAppBundlePath,
              std::nullopt);
    const BundleInfo info = shortcutHelperBundleInfo(
        {QStringLiteral("helper"), QStringLiteral("--main-app"), QStringLiteral("/opt/v/./vevozozu")});
    EXPECT_EQ(ShortcutHelperEnvironment(info).mainAppBundlePath, u"/opt/v/vevozozu");
    EXPECT_TRUE(ShortcutHelperRunningVersionStore::versionString(info));
}

} // namespace
} // namespace vz
