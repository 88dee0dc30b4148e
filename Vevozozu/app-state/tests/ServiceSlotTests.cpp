// Which services a state refuses to start without: the headless environment's completion fills the ones the
// state's own objects call, and a state the composition root made also needs every service the root always
// installs.

#include "AppStateFixture.h"

#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "platform/async/Threads.h"

namespace vz::test {
namespace {

class ServiceSlots : public AppStateTest {
protected:
    // The headless services, completed as the state completes them.
    AppStateServices completedServices()
    {
        AppStateEnvironment env = environment();
        env.completeServices(env.services, env.preferences);
        return env.services;
    }
};

TEST_F(ServiceSlots, theHeadlessServicesLackOnlyWhatTheCompositionRootInstalls)
{
    const AppStateServices services = completedServices();
    EXPECT_TRUE(services.emptySlots(false).isEmpty());
    const QList<const char*> composed = services.emptySlots(true);
    const auto names = [&] {
        QStringList list;
        for (const char* slot : composed)
            list.append(QString::fromUtf8(slot));
        return list;
    }();
    // A stand-in that does nothing counts as empty, as does a slot left null.
    for (const char* slot : {"ttsService", "readNowPlaybackCoordinator", "supportCaptureStore",
                             "permissionGuidancePresenter", "readNowPlaybackConflictPresenter", "storeLane",
                             "flightRecorderSession", "playbackStatisticsRecorder"})
        EXPECT_TRUE(names.contains(QString::fromUtf8(slot))) << slot;
}

TEST_F(ServiceSlots, anInstalledServiceIsNoLongerNamed)
{
    AppStateServices services = completedServices();
    services.storeLane = std::make_shared<SerialLane>(QStringLiteral("test-stores"));
    services.permissionGuidancePresenter = nullptr;
    const QList<const char*> empty = services.emptySlots(true);
    const auto named = [&](const char* slot) {
        return std::any_of(empty.begin(), empty.end(),
                           [slot](const char* s) { return qstrcmp(s, slot) == 0; });
    };
    EXPECT_FALSE(named("storeLane"));
    EXPECT_TRUE(named("permissionGuidancePresenter"));
}

TEST_F(ServiceSlots, aComposedStateWithAnEmptySlotStopsAtStartNamingIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const auto start = [this](bool composed) {
        AppStateEnvironment env = environment();
        env.services = completedServices();
        if (composed)
            env.completeServices = nullptr;
        AppState state(std::move(env));
    };
    start(false);
    EXPECT_DEATH(start(true), "the composition left its ttsService empty");
}

} // namespace
} // namespace vz::test
