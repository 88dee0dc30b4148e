// Speed, pause fade, replay-audio storage policy and support capture: what is stored and said, the
// policy's confirmation step, the order of switch changes, and the export's outcomes.

#include "SettingsFixture.h"

#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/app-state/groups/Diagnostics.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/ReplayCache.h"
#include "Vevozozu/app-state/groups/SpeechSettings.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/settings/SpeechStorageSettings.h"
#include "Vevozozu/app-state/settings/SupportCaptureSwitch.h"
#include "Vevozozu/chunking/PauseResumeFade.h"
#include "platform/async/Async.h"

#include <QFile>
#include <QTemporaryDir>
#include <limits>

namespace vz::test {
namespace {

namespace S = SpeechStorageSettings;
using P = PlaylistAudioCachePolicy;

// The three rows run against one state, so each call has to replace the speed left by the row
// before. 3.0 is cut to the ceiling 2.0, 0.1 is raised to the floor 0.5, and 1.25 lies in range
// and passes through unchanged.
TEST_F(SettingsTest, kokoroSpeedIsClampedStoredAndConfirmed)
{
    AppState& s = settingsState();
    for (const auto& [speed, stored, status] : {std::tuple{3.0, 2.0, "Kokoro speed set to 2.00x."},
                                                std::tuple{0.1, 0.5, "Kokoro speed set to 0.50x."},
                                                std::tuple{1.25, 1.25, "Kokoro speed set to 1.25x."}}) {
        // The field, the preference and the message must agree on the clamped value. A request for
        // 3.0 is announced as 2.00x, so the user reads the speed in force and not the one asked
        // for.
        S::setKokoroSpeedMultiplier(s, *s.services().speechSpeeds, speed);
        EXPECT_EQ(s.speech().kokoroSpeechSettings().speedMultiplier(), stored);
        EXPECT_EQ(defaults->doubleValue(TindrelSpeechSettings::preferenceKey), stored);
        EXPECT_EQ(s.status().interactionStatus(), QString::fromUtf8(status));
    }
}

// The apply function takes its message from the caller and shows it as given, unlike the setter,
// which words its own. 1.5 is above this engine's ceiling of 1.3, and the state, the speed service
// and the preference must all end at 1.3. A clamp made in just one of them would let them drift
// apart.
TEST_F(SettingsTest, aRestoredSupertonicSpeedIsClampedOnceForTheStateAndTheStore)
{
    AppState& s = settingsState();
    S::applySupertonicSpeedMultiplier(s, *s.services().speechSpeeds, 1.5, QStringLiteral("Restored."));
    EXPECT_EQ(s.speech().supertonicSpeechSettings().speedMultiplier(), 1.3);
    EXPECT_EQ(s.services().speechSpeeds->supertonicSpeed(), 1.3);
    EXPECT_EQ(defaults->doubleValue(SupertonicSpeechSettings::preferenceKey), 1.3);
    EXPECT_EQ(s.status().interactionStatus(), QStringLiteral("Restored."));
}

TEST_F(SettingsTest, aSpeedChangeEmptiesThePlaylistsVisibleDurations)
{
    AppState& s = settingsState();
    // The entry's value plays no part. It only makes the map non-empty, so that isEmpty() later
    // tells whether a speed change cleared it.
    s.playlist().playlistVisibleDurationByItemIDField().change([](auto& d) { d.insert(uuid(1), {}); });
    S::applyKokoroSpeedMultiplier(s, *s.services().speechSpeeds, 1.0, QString()); // unchanged: kept
    EXPECT_FALSE(s.playlist().playlistVisibleDurationByItemID().isEmpty());
    // 1.4 differs from the current 1.0, so the durations are dropped. This call has to come after
    // the unchanged one: once the map is empty, a check that it was kept could not succeed.
    S::applyKokoroSpeedMultiplier(s, *s.services().speechSpeeds, 1.4, QString());
    EXPECT_TRUE(s.playlist().playlistVisibleDurationByItemID().isEmpty());
}

// A fade is kept in milliseconds in the state and the preferences, but handed to the speech
// service in nanoseconds, so the conversion is checked next to the bounds of 150 and 1000 ms.
TEST_F(SettingsTest, pauseFadeIsBoundedAndReachesTheSpeechService)
{
    auto speech = std::make_shared<IdleSpeechService>();
    // The hook is set before the first settingsState() call so that the state is built with this
    // service. The test keeps its own shared pointer in order to read what the service was given.
    customize = [speech](AppStateEnvironment& env) { env.services.ttsService = speech; };
    AppState& s = settingsState();
    // Each row holds the request, the stored milliseconds, the nanoseconds and the message. NaN
    // has no place in a range, so it becomes the default 350 instead of a bound. 420.4 keeps its
    // fraction in storage and becomes 420.4 × 1,000,000 = 420,400,000 ns, while only the message
    // rounds it to 420.
    for (const auto& [ms, stored, nanoseconds, status] :
         {std::tuple{100.0, 150.0, 150'000'000ull, "Pause fade set to 150 ms."},
          std::tuple{5000.0, 1000.0, 1'000'000'000ull, "Pause fade set to 1000 ms."},
          std::tuple{std::numeric_limits<double>::quiet_NaN(), 350.0, 350'000'000ull,
                     "Pause fade set to 350 ms."},
          std::tuple{420.4, 420.4, 420'400'000ull, "Pause fade set to 420 ms."}}) {
        S::setPauseResumeFadeOutDurationMilliseconds(s, *s.services().ttsService, ms);
        EXPECT_EQ(s.speech().pauseResumeFadeOutDurationMilliseconds(), stored);
        EXPECT_EQ(defaults->doubleValue(pauseResumeFadeOutDurationMillisecondsKey), stored);
        EXPECT_EQ(speech->pauseResumeFadeOutDurationNanoseconds, nanoseconds);
        EXPECT_EQ(s.status().interactionStatus(), QString::fromUtf8(status));
    }
}

// Whether a policy needs confirming depends on how many bytes are already stored, so these tests
// set that figure directly instead of filling a cache.
class CachePolicyTest : public SettingsTest {
protected:
    AppState& withUsedBytes(qint64 used)
    {
        // The present status is copied and put back with one field changed, so the limit and the
        // other figures stay as they were. settingsState() hands out the same state again, which
        // lets a test call this a second time to change the figure midway.
        AppState& s = settingsState();
        PlaylistAudioCacheStatus status = s.replayCache().playlistAudioCacheStatus();
        status.usedBytes = used;
        s.replayCache().setPlaylistAudioCacheStatus(status);
        return s;
    }
    // Reads the saved name itself, so a test can tell a policy that was written to the preferences
    // from one that is only pending in the state.
    std::optional<QString> storedPolicy() const
    {
        return defaults->stringValue(PlaylistAudioCachePolicies::preferenceKey);
    }
};

TEST_F(CachePolicyTest, aLimitBelowWhatIsStoredWaitsForConfirmation)
{
    AppState& s = withUsedBytes(3'000'000'000);
    // 5 GB is above the 3 GB in use, so nothing has to be given up and the policy is applied,
    // saved and announced at once.
    S::requestPlaylistAudioCachePolicy(S::ReplayAudioStorage::of(s), P::fiveGigabytes);
    EXPECT_EQ(s.replayCache().playlistAudioCachePolicy(), P::fiveGigabytes);
    EXPECT_EQ(storedPolicy(), QStringLiteral("fiveGigabytes"));
    EXPECT_EQ(s.status().interactionStatus(), QStringLiteral("Playlist replay audio storage set to 5 GB."));

    // 2 GB is below the 3 GB in use, so the request is only remembered as pending. The active
    // policy, its saved name and the last message all stay at 5 GB until the question is answered.
    S::requestPlaylistAudioCachePolicy(S::ReplayAudioStorage::of(s), P::twoGigabytes);
    EXPECT_EQ(s.replayCache().pendingPlaylistAudioCachePolicy(), P::twoGigabytes);
    EXPECT_EQ(s.replayCache().playlistAudioCachePolicy(), P::fiveGigabytes);
    EXPECT_EQ(storedPolicy(), QStringLiteral("fiveGigabytes"));
    EXPECT_EQ(s.status().interactionStatus(), QStringLiteral("Playlist replay audio storage set to 5 GB."));

    // The current policy again only withdraws the question.
    s.status().setInteractionStatus(QStringLiteral("x"));
    // The "x" is a marker. Applying a policy would replace it with that policy's message, so
    // finding it afterwards shows that the request stopped short of applying.
    S::requestPlaylistAudioCachePolicy(S::ReplayAudioStorage::of(s), P::fiveGigabytes);
    EXPECT_FALSE(s.replayCache().pendingPlaylistAudioCachePolicy());
    EXPECT_EQ(s.status().interactionStatus(), QStringLiteral("x"));
}

// Disabled acts like a limit of zero: one stored byte is enough to make it wait. Smart has no
// fixed size to compare with, so even 90 GB in use does not hold it back.
TEST_F(CachePolicyTest, disabledWaitsWhileAnyByteIsStoredAndSmartNeverWaits)
{
    AppState& s = withUsedBytes(1);
    S::requestPlaylistAudioCachePolicy(S::ReplayAudioStorage::of(s), P::disabled);
    EXPECT_EQ(s.replayCache().pendingPlaylistAudioCachePolicy(), P::disabled);
    // The state is the same one, so disabled is still pending when smart is requested. Smart must
    // therefore do two things: take effect and remove the older question.
    withUsedBytes(90'000'000'000);
    S::requestPlaylistAudioCachePolicy(S::ReplayAudioStorage::of(s), P::smart);
    EXPECT_EQ(s.replayCache().playlistAudioCachePolicy(), P::smart);
    EXPECT_FALSE(s.replayCache().pendingPlaylistAudioCachePolicy());
    EXPECT_EQ(storedPolicy(), QStringLiteral("smart"));
}

TEST_F(CachePolicyTest, applyingClearsAnyPendingPolicyAndReportsItsTitle)
{
    AppState& s = withUsedBytes(3'000'000'000);
    S::requestPlaylistAudioCachePolicy(S::ReplayAudioStorage::of(s), P::twoGigabytes);
    // Applying is the step past the question, so disabled takes effect although 3 GB are stored.
    // The pending 2 GB choice has to go as well, or a later confirmation could bring back a policy
    // the user has moved on from.
    S::applyPlaylistAudioCachePolicy(S::ReplayAudioStorage::of(s), P::disabled);
    EXPECT_FALSE(s.replayCache().pendingPlaylistAudioCachePolicy());
    EXPECT_EQ(storedPolicy(), QStringLiteral("disabled"));
    EXPECT_EQ(s.status().interactionStatus(),
              QStringLiteral("Playlist replay audio storage set to Don't Save Replay Audio."));
}

// The messages use the full label, including "(Recommended)" for 2 GB. The labels pass through
// fromUtf8 because the one for smart holds a dash outside ASCII.
TEST_F(CachePolicyTest, eachAppliedPolicyIsReportedByItsStatusLabel)
{
    AppState& s = settingsState();
    for (const auto& [policy, label] :
         {std::pair{P::twoGigabytes, "2 GB (Recommended)"}, std::pair{P::fiveGigabytes, "5 GB"},
          std::pair{P::tenGigabytes, "10 GB"}, std::pair{P::twentyFiveGigabytes, "25 GB"},
          std::pair{P::smart, "Smart \u2014 Protect Free Space"},
          std::pair{P::disabled, "Don't Save Replay Audio"}}) {
        S::applyPlaylistAudioCachePolicy(S::ReplayAudioStorage::of(s), policy);
        EXPECT_EQ(s.status().interactionStatus(),
                  QStringLiteral("Playlist replay audio storage set to ") + QString::fromUtf8(label) + u'.');
    }
}

// A store whose switch changes take longer to switch on than off, so only ordered changes end right.
class FakeSupportCapture final : public SupportCaptureStoring {
public:
    // The wait comes before the write, so the flag and the log change when a call completes, not
    // when it starts. If off, on and off were started together, both offs would finish at 0.1 s
    // and the on at 0.3 s, leaving the store switched on.
    Task<void> setEnabled(bool enabled) override
    {
        co_await sleepFor(enabled ? 0.3 : 0.1);
        isEnabled = enabled;
        calls << (enabled ? QStringLiteral("on") : QStringLiteral("off"));
    }
    // This wait is shorter than either switch change, so a clear that did not wait for its "off"
    // would appear ahead of it in the log.
    Task<void> removeAllReads() override
    {
        co_await sleepFor(0.05);
        reads = 0;
        calls << QStringLiteral("clear");
    }
    // The call is logged before either outcome is chosen, so failed and empty exports leave a
    // trace too. The encoding failure is tested first and wins even when there are no reads.
    Task<std::optional<QByteArray>> exportPackage() override
    {
        calls << QStringLiteral("export");
        if (failEncoding)
            throw DomainError(QStringLiteral("Vevozozu.SupportCapture"), 1, QStringLiteral("cannot encode."));
        if (reads == 0)
            co_return std::nullopt;
        co_return QByteArrayLiteral("{\"reads\":[]}");
    }
    Task<void> record(std::optional<QUuid>, qint64, QString) override { co_return; }

    bool isEnabled = false;
    // Starts above zero so that a clear shows as a change and an export has something to return by
    // default.
    int reads = 3;
    bool failEncoding = false;
    QStringList calls;
};

class FakeSavePanel final : public SaveFilePanel {
public:
    // Answers at once with the preset path and notes the proposed name, so the size of the list
    // also tells how often the panel was shown.
    std::optional<QString> runModal(const SaveFileRequest& request) override
    {
        requests << request.proposedFileName;
        return answer;
    }
    // Left empty, it stands for a user who cancels the panel.
    std::optional<QString> answer;
    QStringList requests;
};

// The fake export logs without waiting, so an export that did not await this 0.2 s flush would be
// logged ahead of "flushed". The list is held by pointer and must outlive the task.
Task<void> recordFlush(QStringList* calls)
{
    co_await sleepFor(0.2);
    *calls << QStringLiteral("flushed");
}

class SupportCaptureTest : public SettingsTest {
protected:
    // Setting the hook in the constructor puts it in place before a test body can build its state.
    // The tests keep the concrete fakes, because the environment exposes them only through their
    // interfaces.
    SupportCaptureTest()
    {
        customize = [this](AppStateEnvironment& env) {
            env.services.supportCaptureStore = store;
            env.services.saveFilePanel = panel;
        };
    }
    // Moves the executor's clock on by 5 s, well beyond the sum of the fakes' waits in one test,
    // so the task has finished when this returns.
    void run(Task<void> task)
    {
        spawn(executor, std::move(task));
        executor.advance(5);
    }

    std::shared_ptr<FakeSupportCapture> store = std::make_shared<FakeSupportCapture>();
    std::shared_ptr<FakeSavePanel> panel = std::make_shared<FakeSavePanel>();
    QTemporaryDir folder;
};

TEST_F(SupportCaptureTest, quickSwitchChangesReachTheStoreInOrder)
{
    AppState& s = settingsState();
    SupportCaptureSwitch captureSwitch(s.services().supportCaptureStore);
    // The three changes are made before the clock moves, so they are all outstanding together. One
    // after another they take 0.1 + 0.05 + 0.3 + 0.1 + 0.05 = 0.6 s.
    captureSwitch.setEnabled(s, false);
    captureSwitch.setEnabled(s, true);
    captureSwitch.setEnabled(s, false);
    executor.advance(5);
    EXPECT_FALSE(store->isEnabled);
    EXPECT_EQ(store->reads, 0);
    // The log is the real proof of order, since the store began switched off and would look the
    // same had nothing arrived. Each "off" is followed by its own clear, while "on" removes
    // nothing.
    EXPECT_EQ(store->calls, (QStringList{"off", "clear", "on", "off", "clear"}));
    EXPECT_FALSE(s.diagnostics().supportCaptureEnabled());
    EXPECT_EQ(defaults->boolValue(Diagnostics::supportCaptureEnabledKey), false);
}

TEST_F(SupportCaptureTest, clearingKeepsTheSwitch)
{
    AppState& s = settingsState();
    // The switch object is a temporary that is gone before the clock moves, so the change it
    // queued has to reach the store without it.
    SupportCaptureSwitch(s.services().supportCaptureStore).setEnabled(s, true);
    run(S::clearSupportCapture(s.services().supportCaptureStore));
    EXPECT_TRUE(store->isEnabled);
    EXPECT_EQ(store->reads, 0);
}

TEST_F(SupportCaptureTest, exportWaitsForQueuedWritesThenWritesTheChosenFile)
{
    AppState& s = settingsState();
    const QString path = folder.filePath(QStringLiteral("capture.json"));
    panel->answer = path;
    // The last argument is the flush that has to finish before the package is read, so that writes
    // still queued are part of the export.
    run(S::exportSupportCapture(s, s.services().supportCaptureStore, s.services().saveFilePanel,
                                [this] { return recordFlush(&store->calls); }));
    EXPECT_EQ(store->calls, (QStringList{"flushed", "export"}));
    EXPECT_EQ(panel->requests, QStringList{QStringLiteral("Vevozozu Support Capture.json")});
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArrayLiteral("{\"reads\":[]}"));
    // A successful export leaves the status line as it was.
    EXPECT_EQ(s.status().interactionStatus(), StatusTexts::initialInteractionStatus);
}

TEST_F(SupportCaptureTest, exportFailuresAreSaid)
{
    AppState& s = settingsState();

    // The three failures share one state, and each step expects its own message in place of the
    // one before.
    store->reads = 0;
    // The empty last argument means there is no flush to wait for.
    run(S::exportSupportCapture(s, s.services().supportCaptureStore, s.services().saveFilePanel, {}));
    EXPECT_TRUE(panel->requests.isEmpty()); // nothing captured: no panel
    EXPECT_EQ(s.status().interactionStatus(), QStringLiteral("No reads have been captured for support yet."));

    store->reads = 1;
    store->failEncoding = true;
    run(S::exportSupportCapture(s, s.services().supportCaptureStore, s.services().saveFilePanel, {}));
    // The package is built before the panel is shown, so an encoding failure does not make the
    // user choose a file first.
    EXPECT_TRUE(panel->requests.isEmpty());
    EXPECT_EQ(s.status().interactionStatus(),
              QStringLiteral("Support capture export failed: cannot encode."));

    store->failEncoding = false;
    // The parent folders do not exist, and opening a file for writing does not create them, so
    // this failure comes after the panel, at the write itself.
    panel->answer = folder.filePath(QStringLiteral("missing/folder/capture.json"));
    run(S::exportSupportCapture(s, s.services().supportCaptureStore, s.services().saveFilePanel, {}));
    // Only the fixed start of the message is compared, because the rest depends on the reason for
    // the failed write.
    EXPECT_TRUE(s.status().interactionStatus().startsWith(QStringLiteral("Support capture export failed: ")));
    EXPECT_FALSE(QFile::exists(*panel->answer));
}

TEST_F(SupportCaptureTest, aCancelledPanelWritesAndSaysNothing)
{
    AppState& s = settingsState();
    // The panel's answer is unset. The one recorded request shows that the export got as far as
    // asking, so the silence comes from the cancel and not from an empty store.
    run(S::exportSupportCapture(s, s.services().supportCaptureStore, s.services().saveFilePanel, {}));
    EXPECT_EQ(panel->requests.size(), 1);
    EXPECT_EQ(s.status().interactionStatus(), StatusTexts::initialInteractionStatus);
}

} // namespace
} // namespace vz::test
