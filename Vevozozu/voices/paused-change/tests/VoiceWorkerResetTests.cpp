// The voice worker reset after a voice chosen while nothing plays: warmed at once when the engine keeps no
// voice in its workers, reset first and warmed afterwards when it does, and only by the newest reset.

#include "Vevozozu/app-state/IdleEngineWarmUp.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/voices/catalog/SelectedVoiceSettings.h"
#include "Vevozozu/voices/paused-change/tests/PausedChangeFixture.h"
#include "Vevozozu/voices/selection/VoiceSelection.h"

namespace vz::test {
namespace {

// Stands in for the idle warm-up and counts how often one is scheduled, in an int it holds by
// reference, so that int must outlive it. It hands out an empty task handle and says it warms
// nothing, so a test sees no running warm-up through it.
class CountingWarmUp final : public IdleEngineWarmUp {
public:
    explicit CountingWarmUp(int& warmUps) : m_warmUps(warmUps) {}
    TaskHandle<> warmUpTask() const override { return {}; }
    bool warms(const QString&, const QString&) const override { return false; }
    void cancelWarmUp() override {}
    void scheduleWarmIdleWorker() override { ++m_warmUps; }

private:
    int& m_warmUps;
};

// Puts the player into the idle state before the reset is built: no current item, an empty queue,
// no active playback and no pause. A choice made here is therefore followed by a warm-up or a
// worker reset and not by the change of a paused read.
class VoiceWorkerResetTest : public PausedChangeTest {
public:
    VoiceWorkerResetTest()
    {
        state().timeline().setCurrentPlaybackItemID(std::nullopt);
        state().queue().setQueueItems({});
        // The metrics are read, altered in one field and written back whole, so their other fields
        // keep the values they had.
        auto metrics = state().queue().queueTransportMetrics();
        metrics.hasActiveTimelinePlayback = false;
        state().queue().setQueueTransportMetrics(metrics);
        state().playback().setIsPlaybackPaused(false);
        reset = std::make_unique<VoiceWorkerReset>(
            VoiceWorkerReset::Dependencies::fromServices(state().services(), state(), &warmUp, host));
    }
    // Drops the reset while the warm-up counter and the base fixture's state and host, which it
    // was built with, still exist.
    ~VoiceWorkerResetTest() override { reset.reset(); }

    // Reads the speech service's epoch clock. Comparing two readings shows whether a step moved
    // the clock.
    InteractiveRuntimeEpoch epoch() const
    {
        return state().services().ttsService->interactiveRuntimeEpochClock()->currentEpoch();
    }

    // The order of these members matters: the warm-up binds to the counter and the reset gets the
    // warm-up's address, so each is declared after what it refers to and destroyed before it.
    int warmUps = 0;
    CountingWarmUp warmUp{warmUps};
    std::unique_ptr<VoiceWorkerReset> reset;
};

TEST_F(VoiceWorkerResetTest, KokoroVoicesAreWarmedAtOnceWithoutAReset)
{
    const qint64 generation = reset->generation();
    const auto before = epoch();
    // The id is listed twice on purpose: the second pass chooses the voice that is already
    // selected.
    for (const QString& id : {QStringLiteral("am_adam"), QStringLiteral("am_adam")}) {
        VoiceSelection::selectVoice(state(), id);
        settle();
    }
    EXPECT_EQ(status(), QStringLiteral("Selected voice set to Adam."));
    EXPECT_EQ(warmUps, 2); // the same voice again still warms
    // The generation rises by one for each choice even though no reset runs, so a start at 5 would
    // end at 7.
    EXPECT_EQ(reset->generation(), generation + 2);
    EXPECT_FALSE(reset->resetTask().isValid());
    EXPECT_TRUE(host->resets.isEmpty());
    // An unmoved epoch shows that nothing was invalidated in the engine's runtime on the way.
    EXPECT_EQ(epoch(), before);
}

TEST_F(VoiceWorkerResetTest, EnginesHoldingTheVoiceAreResetThenWarmedOnlyWhileNothingElseChanged)
{
    const QString chatterbox(EngineIdentifier::chatterboxTurbo4Bit);
    // The step in "meanwhile" runs after the host was asked for the reset and before it answers;
    // "warmUps" is the count expected once everything has settled.
    struct Case {
        const char* name;
        std::function<void(VoiceWorkerResetTest&)> meanwhile;
        int warmUps;
    };
    const std::vector<Case> cases{
        {"nothing else", [](VoiceWorkerResetTest&) {}, 1},
        {"engine changed",
         [](VoiceWorkerResetTest& t) {
             t.state().services().voiceSelection->selectBackend(kokoro, t.state().voices().selectedVoiceID());
         },
         0},
        {"voice changed",
         [](VoiceWorkerResetTest& t) {
             t.state().services().voiceSelection->selectBackend(t.state().voices().selectedBackendID(),
                                                                QStringLiteral("c"));
         },
         0},
        {"outdated by a paused change", [](VoiceWorkerResetTest& t) { t.reset->dropReset(); }, 0},
        {"outdated by a new engine", [](VoiceWorkerResetTest& t) { t.reset->cancelReset(); }, 0},
        {"cancelled", [](VoiceWorkerResetTest& t) { t.reset->resetTask().cancel(); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so the host's record and the counter start again from zero.
        // The reset itself is kept, so each case also shows that it still works after the one
        // before dropped or cancelled it.
        host->resets.clear();
        warmUps = 0;
        // An earlier case may have left another engine or voice selected. These two calls restore
        // the engine and then voice "b", the target of the reset below, because the warm-up is
        // expected only while the selection still matches that target.
        state().services().voiceSelection->selectBackend(chatterbox, state().voices().selectedVoiceID());
        state().services().voiceSelection->selectBackend(state().voices().selectedBackendID(),
                                                         QStringLiteral("b"));
        // Read before the request, so that the epoch handed to the host can be shown to be newer
        // than it.
        const auto before = epoch();
        reset->resetVoiceWorker(chatterbox, QStringLiteral("a"), QStringLiteral("b"));
        settle();
        // Exactly one request also shows that the two direct selectBackend calls above asked for
        // no reset themselves.
        ASSERT_EQ(host->resets.size(), 1);
        EXPECT_EQ(host->resets[0].first, chatterbox);
        EXPECT_GT(host->resets[0].second, before);
        EXPECT_EQ(warmUps, 0); // not before the reset
        c.meanwhile(*this);
        // A case that cancels the reset may leave nothing pending, so the host answers only if it
        // still holds a request.
        if (host->pendingReset)
            host->answerReset();
        settle();
        EXPECT_EQ(warmUps, c.warmUps);
        if (c.warmUps == 1)
            EXPECT_FALSE(reset->resetTask().isValid()); // the task cleared its own handle
    }
}

TEST_F(VoiceWorkerResetTest, OfTwoQuickResetsOnlyTheSecondWarms)
{
    const QString chatterbox(EngineIdentifier::chatterboxTurbo4Bit);
    state().services().voiceSelection->selectBackend(chatterbox, state().voices().selectedVoiceID());
    state().services().voiceSelection->selectBackend(state().voices().selectedBackendID(),
                                                     QStringLiteral("b"));
    reset->resetVoiceWorker(chatterbox, QStringLiteral("a"), QStringLiteral("b"));
    settle();
    // Takes the first request's continuation out of the host and leaves the slot empty, so the
    // second request can wait there while the first is resumed by hand.
    auto first = std::exchange(host->pendingReset, std::nullopt);
    // The selection moves on to "c" before the second reset, which is the one that matches it from
    // here on.
    state().services().voiceSelection->selectBackend(state().voices().selectedBackendID(),
                                                     QStringLiteral("c"));
    reset->resetVoiceWorker(chatterbox, QStringLiteral("b"), QStringLiteral("c"));
    settle();
    ASSERT_EQ(host->resets.size(), 2);
    EXPECT_LT(host->resets[0].second, host->resets[1].second);
    // The outdated reset is answered first. It must neither warm the engine nor clear the task
    // handle, which by now belongs to the second reset.
    first->resume();
    settle();
    EXPECT_EQ(warmUps, 0);
    EXPECT_TRUE(reset->resetTask().isValid());
    host->answerReset();
    settle();
    EXPECT_EQ(warmUps, 1);
    EXPECT_FALSE(reset->resetTask().isValid());
}

// This release offers no voices of an engine that holds them in its workers, so the picker cannot reach a
// reset: the choice is made on the selection itself, which the reset follows.
TEST_F(VoiceWorkerResetTest, ThroughTheSelectionsChoicesOnlyAnActualVoiceChangeResets)
{
    // The starting voice "a" is set with selectBackend, which asks for no reset; the choices under
    // test go through choose.
    const QString chatterbox(EngineIdentifier::chatterboxTurbo4Bit);
    state().services().voiceSelection->selectBackend(chatterbox, state().voices().selectedVoiceID());
    state().services().voiceSelection->selectBackend(state().voices().selectedBackendID(),
                                                     QStringLiteral("a"));
    const auto select = [&](const QString& id) { state().services().voiceSelection->choose(chatterbox, id); };
    select(QStringLiteral("b"));
    settle();
    ASSERT_EQ(host->resets.size(), 1);
    host->answerReset();
    settle();
    EXPECT_EQ(warmUps, 1);
    // With no voice change there is nothing to reset, so the request count stays at 1 while the
    // warm-up count goes from 1 to 2.
    select(QStringLiteral("b")); // the same voice again
    settle();
    EXPECT_EQ(host->resets.size(), 1);
    EXPECT_EQ(warmUps, 2);
}

} // namespace
} // namespace vz::test

namespace vz::test {
namespace {

// A new engine stops the warm-up and outdates the reset before the choice is followed; the same engine
// chosen again only warms; a choice during a read is left to the paused read's change.
TEST_F(VoiceWorkerResetTest, FollowsEachChoiceByThePlayersState)
{
    auto& selection = *state().services().voiceSelection;
    const qint64 generation = reset->generation();
    selection.choose(kokoro, state().voices().selectedVoiceID());
    // Checked without settling first: this warm-up is scheduled within the call to choose.
    EXPECT_EQ(warmUps, 1);
    EXPECT_EQ(reset->generation(), generation + 1);

    // Its workers held the Kokoro voice before: cancelled, then reset, warmed only afterwards.
    selection.choose(QString(EngineIdentifier::chatterboxTurbo4Bit), QStringLiteral("a"));
    settle();
    // Two steps above the last check: one for the cancelling and one for the new reset. The
    // warm-up count stays at 1 because the host has not answered yet.
    EXPECT_EQ(reset->generation(), generation + 3);
    EXPECT_EQ(host->resets.size(), 1);
    EXPECT_EQ(warmUps, 1);

    // From here a read counts as active, so the next choice must leave the generation, the
    // requests and the warm-ups exactly as they were.
    auto metrics = state().queue().queueTransportMetrics();
    metrics.hasActiveTimelinePlayback = true;
    state().queue().setQueueTransportMetrics(metrics);
    selection.choose(QString(EngineIdentifier::chatterboxTurbo4Bit), QStringLiteral("b"));
    settle();
    EXPECT_EQ(reset->generation(), generation + 3);
    EXPECT_EQ(host->resets.size(), 1);
    EXPECT_EQ(warmUps, 1);
}

} // namespace
} // namespace vz::test
