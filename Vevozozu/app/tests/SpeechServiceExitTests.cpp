// The composed application's speech service process killed in the middle of a read, as the system's
// out-of-memory killer or a person with `kill -9` does: the user hears of it at once, a new service
// process comes up within moments (not when the read next needs a chunk), and the read plays on.

#include "Vevozozu/app-state/derived/QueueViews.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/app-state/settings/ReadinessAndPermissions.h"
#include "Vevozozu/app-state/tests/support/ShowsNothingPresenters.h"
#include "Vevozozu/app/tests/AppTestSupport.h"
#include "Vevozozu/read-start/ReadStart.h"

#include <QCoreApplication>
#include <QProcess>
#include <gtest/gtest.h>

#include <csignal>

namespace vz::test {
namespace {

// Keeps each notice with the playback status at the moment it was shown: the read's next buffering
// event puts "Reading aloud." back while the test still polls for the new service.
class RecordingNotices final : public vz::test::ShowsNothingPresenter {
public:
    void present(const MenuBarActionFeedback& feedback) override
    {
        shown.push_back(feedback);
        statusWhenShown.push_back(state ? state->status().playbackStatus() : QString());
    }
    std::vector<MenuBarActionFeedback> shown;
    std::vector<QString> statusWhenShown;
    AppState* state = nullptr;
};

// The speech service processes this test process started, as ps lists its children.
std::vector<qint64> serviceProcesses()
{
    QProcess ps;
    ps.start(QStringLiteral("ps"),
             {QStringLiteral("-o"), QStringLiteral("pid=,comm="), QStringLiteral("--ppid"),
              QString::number(QCoreApplication::applicationPid())});
    ps.waitForFinished(5000);
    std::vector<qint64> pids;
    for (const QString& line : QString::fromLatin1(ps.readAllStandardOutput()).split(u'\n')) {
        const QStringList fields = line.simplified().split(u' ');
        if (fields.size() == 2 && fields[1] == QLatin1String("kestrine"))
            pids.push_back(fields[0].toLongLong());
    }
    return pids;
}

struct SpeechServiceExitTest : ::testing::Test, CompositionFixture {
    SpeechServiceExitTest()
    {
        pacing = AudioOutputHeadless::Pacing::realTime;
        live.emplace(makeLiveAppState(notices, environment()));
        notices->state = live->state.get();
    }
    ~SpeechServiceExitTest() override
    {
        notices->state = nullptr;
        live.reset();
        loop.runUntilIdle();
    }
    AppState& state() { return *live->state; }
    std::string describe()
    {
        return "playing " + std::to_string(state().playback().isPlayingAudio()) + ", elapsed " +
               std::to_string(QueueViews::readNowElapsedSeconds(state())) + ", status \"" +
               state().status().playbackStatus().toStdString() + "\"";
    }

    // A read long enough that it has far more to play than it keeps synthesised ahead, played past its
    // first second.
    void startLongRead()
    {
        QStringList sentences;
        for (int i = 1; i <= 120; ++i)
            sentences
                << QStringLiteral("Sentence %1 of the read goes on for a good while before it ends.").arg(i);
        auto start = spawn(loop, live->readStart->startReadNow(sentences.join(u' '), ContentSource::clipboard,
                                                               std::nullopt, std::nullopt, std::nullopt,
                                                               ReadActionOrigin::menuBar));
        ASSERT_TRUE(serveInRealTimeUntil([&] { return start.isDone(); }));
        ASSERT_TRUE(serveInRealTimeUntil([&] {
            return state().playback().isPlayingAudio() && QueueViews::readNowElapsedSeconds(state()) > 1.0;
        })) << describe();
    }

    std::shared_ptr<RecordingNotices> notices = std::make_shared<RecordingNotices>();
    std::optional<LiveAppState> live;
};

TEST_F(SpeechServiceExitTest, AKilledServiceIsAnnouncedAndRestartedAtOnceWhileTheReadPlaysOn)
{
    if (!state().engines().readyBackendIDs().contains(state().voices().selectedBackendID()))
        GTEST_SKIP() << "no speech engine is ready in this build";
    ASSERT_NO_FATAL_FAILURE(startLongRead());
    const std::vector<qint64> before = serviceProcesses();
    ASSERT_EQ(before.size(), 1u);

    ASSERT_EQ(::kill(pid_t(before.front()), SIGKILL), 0);
    const double killedAt = QueueViews::readNowElapsedSeconds(state());

    // The bound only limits a failure: the read has many seconds buffered, and before the service was
    // watched it came back only when they ran out.
    std::vector<qint64> after;
    ASSERT_TRUE(serveInRealTimeUntil(
        [&] {
            after = serviceProcesses();
            return after.size() == 1 && after.front() != before.front() && !notices->shown.empty();
        },
        4000))
        << "no new service and notice after the kill: " << describe();
    ASSERT_EQ(notices->shown.size(), 1u);
    EXPECT_EQ(notices->shown.front().title, ReadinessAndPermissions::engineServiceExitTitle());
    EXPECT_EQ(notices->shown.front().message, ReadinessAndPermissions::engineServiceExitMessage());
    EXPECT_EQ(notices->statusWhenShown.front(), ReadinessAndPermissions::engineServiceExitMessage());

    // The read goes on, on the new service.
    ASSERT_TRUE(serveInRealTimeUntil(
        [&] {
            return state().playback().isPlayingAudio() &&
                   QueueViews::readNowElapsedSeconds(state()) > killedAt + 2;
        },
        20000))
        << describe();
    EXPECT_EQ(serviceProcesses(), after);
}

// The state destroyed in the middle of a read takes its service process with it, whatever read work
// is still out, and its speech service with the audio it was playing: nothing of it calls back later.
TEST_F(SpeechServiceExitTest, AStateDestroyedMidReadStopsItsServiceAtOnce)
{
    if (!state().engines().readyBackendIDs().contains(state().voices().selectedBackendID()))
        GTEST_SKIP() << "no speech engine is ready in this build";
    ASSERT_NO_FATAL_FAILURE(startLongRead());
    ASSERT_EQ(serviceProcesses().size(), 1u);

    const std::weak_ptr<TTSService> speech = live->speechService;
    notices->state = nullptr;
    live.reset();
    // The bound only limits a failure: the process has been told to go and is reaped.
    EXPECT_TRUE(serveInRealTimeUntil([] { return serviceProcesses().empty(); }, 3000));
    EXPECT_TRUE(serveInRealTimeUntil([&] { return speech.expired(); }, 3000))
        << "the speech service outlives the state";
}

// A short read has all its audio on the player and waits for its last sample: the state destroyed then
// still lets go of its speech service at once, before that audio has played, so nothing of it (the
// first-sound measurement above all) reaches the state's parts after they are gone.
TEST_F(SpeechServiceExitTest, AStateDestroyedWhileItsLastChunkPlaysLetsGoOfItsSpeechService)
{
    if (!state().engines().readyBackendIDs().contains(state().voices().selectedBackendID()))
        GTEST_SKIP() << "no speech engine is ready in this build";
    // Some ten seconds of audio, synthesised in a fraction of that: the read still plays when the state goes.
    const QString text = QStringLiteral("A short read, played to its end while the state goes. It has a few "
                                        "sentences, so that its audio lasts well beyond its synthesis. The "
                                        "last of them is on the player long before it is heard.");
    auto start =
        spawn(loop, live->readStart->startReadNow(text, ContentSource::clipboard, std::nullopt, std::nullopt,
                                                  std::nullopt, ReadActionOrigin::menuBar));
    ASSERT_TRUE(serveInRealTimeUntil([&] { return start.isDone(); }));
    // Every chunk synthesised and playing; a moment more puts the last on the player, seconds from its end.
    ASSERT_TRUE(serveInRealTimeUntil([&] {
        return state().playback().isPlayingAudio() && !state().playback().isSynthesizing();
    })) << describe();
    serveInRealTimeUntil([] { return false; }, 100);
    ASSERT_TRUE(state().playback().isPlayingAudio()) << describe();

    const std::weak_ptr<TTSService> speech = live->speechService;
    notices->state = nullptr;
    live.reset();
    loop.runUntilIdle();
    EXPECT_TRUE(speech.expired())
        << "the speech service, waiting for the read's last sample, outlives the state";
}

} // namespace
} // namespace vz::test
