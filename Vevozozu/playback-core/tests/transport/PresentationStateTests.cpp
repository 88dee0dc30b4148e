// The presentation snapshot: its play/pause control, enabled flags, scrub clock pair, confirmation and look.

#include "TransportFixture.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Timeline.h"

#include "Vevozozu/player-presenter/transport/PresentationStateBuilder.h"
#include "Vevozozu/player-presenter/transport/SentenceStepChecking.h"

namespace vz::test {
namespace {

class PresentationStateTest : public TransportTest {
protected:
    ReadNowOverlayPresentationState
    snapshot(ReadNowOverlayIdlePresentation presentation = ReadNowOverlayIdlePresentation::miniStrip)
    {
        ReadNowOverlayPresentationRequest request;
        request.presentation = presentation;
        return makeReadNowOverlayPresentationState(transport(), request);
    }
};

TEST_F(PresentationStateTest, ThePlayPauseControlFollowsTheTransport)
{
    const struct {
        const char* name;
        std::function<void(AppState&, RecordingNeighbors&)> arrange;
        const char* symbol;
        const char* title;
        bool enabled;
    } cases[] = {
        {"idle Playlist",
         [](AppState& s, RecordingNeighbors&) {
             s.playlist().setCurrentPlaylistLocation(PlaylistPlaybackLocation{uuid(10), uuid(1)});
             s.playerTransport().setIdleHugeReadingRequest(
                 makePanelRequest(TextInspectionPanelSource::queue));
         },
         "play.fill", "Resume Playlist Item", true},
        {"playing", [](AppState& s, RecordingNeighbors&) { s.playback().setIsPlayingAudio(true); },
         "pause.fill", "Pause Reading", true},
        {"paused", [](AppState& s, RecordingNeighbors&) { s.playback().setIsPlaybackPaused(true); },
         "play.fill", "Resume Reading", true},
        {"stopping",
         [](AppState& s, RecordingNeighbors&) {
             s.playback().setIsPlayingAudio(true);
             s.playback().setIsExplicitPlaybackStopPending(true);
         },
         "pause.fill", "Pause Reading", false},
    };
    for (const auto& c : cases) {
        fresh();
        c.arrange(s(), *neighbors);
        const auto state = snapshot();
        EXPECT_EQ(state.readNowOverlayPauseButtonSymbolName, QString::fromUtf8(c.symbol)) << c.name;
        EXPECT_EQ(state.playPauseAccessibilityTitle, QString::fromUtf8(c.title)) << c.name;
        EXPECT_EQ(state.canTogglePausePlayback, c.enabled) << c.name;
    }
}

// The sentence buttons show what the stepper answered for each direction, asked with the build.
TEST_F(PresentationStateTest, TheSentenceButtonsFollowTheStepperAskedWithTheBuild)
{
    class Stepper final : public SentenceStepChecking {
    public:
        bool back = false;
        bool on = false;
        mutable QList<qint64> asked;
        bool canStepSentence(qint64 offset) const override
        {
            asked.append(offset);
            return offset < 0 ? back : on;
        }
    };
    const struct {
        const char* name;
        bool back, on;
    } cases[] = {{"neither", false, false},
                 {"back only", true, false},
                 {"on only", false, true},
                 {"both", true, true}};
    for (const auto& c : cases) {
        Stepper stepper;
        stepper.back = c.back;
        stepper.on = c.on;
        const auto state = makeReadNowOverlayPresentationState(transport(), withSentenceSteps({}, stepper));
        EXPECT_EQ(state.readNowOverlayCanStepToPreviousSentence, c.back) << c.name;
        EXPECT_EQ(state.readNowOverlayCanStepToNextSentence, c.on) << c.name;
        EXPECT_EQ(stepper.asked, (QList<qint64>{-1, 1})) << c.name;
    }
    EXPECT_FALSE(snapshot().readNowOverlayCanStepToNextSentence) << "nothing asked, nothing fits";
}

TEST_F(PresentationStateTest, AScrubPreviewMovesTheShownClockButNotTheActualOne)
{
    playItem(queueItem(uuid(1), PlaybackTimelineState::playing,
                       {chunk(0, QStringLiteral("a"), 10), chunk(1, QStringLiteral("b"), 5)}));
    s().timeline().setCurrentPlaybackBaseOffsetSeconds(2);
    scrubbing().previewOverlayScrub(11);
    const auto state = snapshot();
    EXPECT_DOUBLE_EQ(state.readNowOverlayCurrentMessageElapsedSeconds, 10);
    EXPECT_EQ(state.readNowOverlayActualCurrentMessageElapsedSeconds, 2);
    EXPECT_EQ(state.readNowOverlayDisplayedDetail,
              s().playerTransport().overlayScrubPreview()->previewDetail);
    EXPECT_DOUBLE_EQ(state.readNowOverlayCurrentMessageDurationSeconds, 15);
}

TEST_F(PresentationStateTest, PositionConfirmationAndLook)
{
    s().playlist().setPlaylistItems({playlistItem(uuid(10), {uuid(1)})});
    auto state = snapshot(ReadNowOverlayIdlePresentation::hugeReading);
    EXPECT_FALSE(state.readNowOverlayQueueNavigationPosition) << "one Playlist item";
    EXPECT_FALSE(state.readNowOverlayShowsQueueNavigation);
    EXPECT_EQ(state.barBackgroundOpacity, 1.0) << "the large reading view is always opaque";
    EXPECT_FALSE(state.isShowingStopConfirmation);
    EXPECT_EQ(state.stopConfirmationTitle, QStringLiteral("Stop Zero Zov?"));
    EXPECT_EQ(state.stopConfirmationMessage,
              QStringLiteral("This will stop Zero Zov playback and close the bar."));

    s().player().setReadNowOverlayStopConfirmationContext(
        ReadNowOverlayStopConfirmationContext::historyHugeReading);
    state = snapshot();
    EXPECT_TRUE(state.isShowingStopConfirmation);
    EXPECT_EQ(state.stopConfirmationMessage,
              QStringLiteral("This will stop the current reading before opening Diva Vazovud View."));
}

TEST_F(PresentationStateTest, TheBookBadgeNamesThePhaseAndIsLeftOutOfTheIconPill)
{
    using Kind = BookReadingPhase::Kind;
    const struct {
        BookReadingPhase phase;
        const char* text;
    } cases[] = {
        {BookReadingPhase::suspended(BookReadingSuspensionReason::unchangedView), "Suspended"},
        {BookReadingPhase::failedToStart(BookReadingStartupFailure::noUsableText), "Couldn’t Start"},
        {BookReadingPhase::ended(BookReadingEndReason::readingAreaUnavailable), "Stopped"},
        {Kind::idle, "Starting"},
        {Kind::recognizing, "Recognizing"},
        {Kind::admitting, "Preparing"},
        {Kind::reading, "Reading"},
        {Kind::transitioning, "Turning Page"},
        {Kind::recapturing, "Retrying Page"},
        {Kind::paused, "Paused"},
        {Kind::stopped, "Stopped"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(readNowOverlayBookBadge(c.phase, ReadNowOverlayIdlePresentation::iconPill));
        EXPECT_EQ(readNowOverlayBookBadge(c.phase, ReadNowOverlayIdlePresentation::miniStrip),
                  (ReadNowOverlayBookBadge{QStringLiteral("book.fill"), QString::fromUtf8(c.text), true}));
    }
}

} // namespace
} // namespace vz::test
