// The player's derived texts, labels and symbols, the pronunciation marks and the approximate flags.

#include "AppStateFixture.h"
#include "Vevozozu/app-state/groups/Timeline.h"
#include "Vevozozu/app-state/tests/BookReadingSessionStandIn.h"
#include "Vevozozu/voices/catalog/SelectedVoiceSettings.h"

#include "Vevozozu/app-state/derived/ClockText.h"
#include "Vevozozu/app-state/derived/PlayerDisplay.h"
#include "Vevozozu/app-state/derived/PronunciationMarks.h"
#include "Vevozozu/app-state/groups/Capture.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerProgress.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/PronunciationEditor.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/SpeechSettings.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/speech-service/EngineSpeedSettings.h"

#include <QSignalSpy>
#include <cmath>

namespace vz::test {
namespace {

// Checks what the player shows for a given app state: times, labels, symbols, highlighted words
// and pronunciation marks. Tests fill the state's groups through their setters, often by way of
// play(), then read the derived value back from display() or from the static PronunciationMarks
// functions, so no audio has to run. A scrub preview placed in playerTransport() takes over from
// the live position and text, and several tests set one halfway to compare both readings of the
// same queue. The marks' fixture extends the display's fixture to reuse its play() and previewOf()
// helpers.
TEST(ClockTextTest, RoundsHalvesAwayFromZeroAndNeverConvertsANonFiniteNumber)
{
    const struct {
        double seconds;
        const char* clock;
    } cases[] = {
        {0, "0:00"},           {0.5, "0:01"},
        {59.5, "1:00"},        {75, "1:15"},
        {3599.4, "59:59"},     {3599.5, "1:00:00"},
        {3725, "1:02:05"},     {-3, "0:00"},
        {double(NAN), "0:00"}, {double(INFINITY), "0:00"},
        {-2.5, "0:00"},
    };
    // Rounding comes before the split into hours, minutes and seconds, so a carry reaches the
    // higher units: 59.5 becomes 60 and reads 1:00, and 3599.5 becomes 3600 and reads 1:00:00.
    // Negative and non-finite input both end at 0:00.
    for (const auto& c : cases)
        EXPECT_EQ(overlayClockText(wholeSeconds(c.seconds)), QString::fromUtf8(c.clock)) << c.seconds;
    // A finite number beyond the range of qint64 saturates at its maximum, because converting such
    // a double directly is undefined in C++.
    EXPECT_EQ(wholeSeconds(1e300), std::numeric_limits<qint64>::max());
    // The compact form words a short time in seconds and uses the clock form for a longer one: 250
    // is 4 * 60 + 10, so 4:10.
    EXPECT_EQ(overlayCompactDurationText(42), QStringLiteral("42 sec"));
    EXPECT_EQ(overlayCompactDurationText(250), QStringLiteral("4:10"));
    // A remaining time below zero is shown as zero, and the minus sign belongs to the label, not
    // to the number.
    EXPECT_EQ(remainingLabelText(-4, false), QStringLiteral("-0:00"));
    EXPECT_EQ(remainingLabelText(61.5, true), QStringLiteral("\u22481:02"));
}

class PlayerDisplayTest : public AppStateTest {
protected:
    // Replaces the whole queue and the current item together, so a test can call it repeatedly in
    // a loop. The ID is set first, so whatever reacts to the new items already finds the current
    // ID that belongs to them. Without an ID no item is current.
    void play(QList<QueueItem> items, std::optional<QUuid> current = std::nullopt)
    {
        state().timeline().setCurrentPlaybackItemID(current);
        state().queue().setQueueItems(std::move(items));
    }
    PlayerDisplay& display() { return state().display(); }
    // The two times are independent: itemSeconds counts within the item and queueSeconds across
    // the queue. Nothing here derives one from the other, so a test that reads both has to pass
    // values that agree.
    OverlayScrubPreview previewOf(const QUuid& item, double itemSeconds = 0, double queueSeconds = 0)
    {
        OverlayScrubPreview preview;
        preview.itemID = item;
        preview.previewText = QStringLiteral("Preview text");
        preview.currentMessageElapsedSeconds = itemSeconds;
        preview.actualQueueElapsedSeconds = queueSeconds;
        return preview;
    }
};

TEST_F(PlayerDisplayTest, WithNothingToShowTheLabelsAreNeutral)
{
    EXPECT_EQ(display().displayedItemDurationSeconds(), 0);
    // With no item there is no measured chunk to rely on, so the zero carries the approximate sign
    // and not the minus.
    EXPECT_EQ(display().readNowOverlayCurrentRemainingLabelText(), QStringLiteral("\u22480:00"));
    EXPECT_EQ(display().readNowOverlayCompactRemainingLabelText(), QStringLiteral("\u22480:00"));
    EXPECT_TRUE(display().readNowOverlayCurrentSourceTitle().isEmpty());
    EXPECT_TRUE(display().readNowOverlayDisplayedNextQueueStatusText().isEmpty());
    EXPECT_EQ(display().readNowOverlayCurrentPlaybackStateSymbolName(), QStringLiteral("circle.fill"));
    // This is the overlay text's initial value, not something derived from an item.
    EXPECT_EQ(display().readNowOverlayDisplayedText(), QStringLiteral("Preparing audio..."));
}

TEST_F(PlayerDisplayTest, ElapsedBeyondTheItemNeverShowsANegativeRemainingTime)
{
    // The last two numbers of a chunk are its estimated and its measured seconds. The measured one
    // makes the time exact, hence the minus sign in the labels below.
    play({queueItem(uuid(1), PlaybackTimelineState::playing, {chunk(0, QStringLiteral("One."), 4, 4.0)})},
         uuid(1));
    // The item lasts 4 s, so 4 - 100 would leave -96. The remaining time stops at zero while the
    // elapsed time is shown as it is: 100 s is 1:40.
    state().timeline().setCurrentPlaybackBaseOffsetSeconds(100);
    EXPECT_EQ(display().readNowOverlayCurrentRemainingLabelText(), QStringLiteral("-0:00"));
    EXPECT_EQ(display().readNowOverlayCurrentElapsedText(), QStringLiteral("1:40"));
    EXPECT_EQ(display().readNowOverlayQueueRemainingLabelText(), QStringLiteral("-0:00"));
}

TEST_F(PlayerDisplayTest, TheQueueLabelsFollowTheScrubPreviewWhileOneIsShown)
{
    // The queue lasts 30 + 60 = 90 s. The past item counts as fully played, so 10 s into the
    // second item is 40 s into the queue, with 50 s left.
    play({queueItem(uuid(1), PlaybackTimelineState::past, {chunk(0, QStringLiteral("A."), 30, 30.0)}),
          queueItem(uuid(2), PlaybackTimelineState::playing, {chunk(0, QStringLiteral("B."), 60, 60.0)})},
         uuid(2));
    state().timeline().setCurrentPlaybackBaseOffsetSeconds(10);
    EXPECT_DOUBLE_EQ(display().readNowOverlayActualQueueElapsedSeconds(), 40);
    EXPECT_EQ(display().readNowOverlayQueueElapsedText(), QStringLiteral("0:40"));
    EXPECT_EQ(display().readNowOverlayQueueRemainingLabelText(), QStringLiteral("-0:50"));

    // The timeline still stands at 10 s, but the preview's own times now win: 45 of 60 s leaves 15
    // for the item, and 75 of 90 s leaves 15 for the queue. The 75 is the past item's 30 plus 45.
    state().playerTransport().setOverlayScrubPreview(previewOf(uuid(2), 45, 75));
    EXPECT_EQ(display().readNowOverlayCurrentElapsedText(), QStringLiteral("0:45"));
    EXPECT_EQ(display().readNowOverlayCurrentRemainingLabelText(), QStringLiteral("-0:15"));
    EXPECT_EQ(display().readNowOverlayQueueElapsedText(), QStringLiteral("1:15"));
    EXPECT_EQ(display().readNowOverlayQueueRemainingLabelText(), QStringLiteral("-0:15"));
}

TEST_F(PlayerDisplayTest, TheHighlightedWordIsBlueOnlyWhereItFitsTheText)
{
    AppState& s = state();
    s.player().setReadNowOverlayText(QStringLiteral("Hello world"));
    // The range is a start and a length in UTF-16 units: 5 units from 6 cover "world", the end of
    // the 11-unit text.
    s.player().setReadNowOverlayActiveWordRange(UTF16TextRange{6, 5});
    const auto runs = display().readNowOverlayDisplayedAttributedText().runs();
    ASSERT_EQ(runs.size(), 1);
    EXPECT_EQ(runs[0].range, (UTF16TextRange{6, 5}));
    EXPECT_EQ(runs[0].attributes.foregroundColor, TextColor::systemBlue);

    // 9 + 5 = 14 is more than 11, and the word is dropped as a whole, not cut to the part that
    // fits.
    s.player().setReadNowOverlayActiveWordRange(UTF16TextRange{9, 5}); // stale: past the end
    EXPECT_TRUE(display().readNowOverlayDisplayedAttributedText().runs().isEmpty());

    // A scrub preview whose mini-strip page is not resolved shows its text without a word.
    s.player().setReadNowOverlayActiveWordRange(UTF16TextRange{0, 5});
    // The live range {0, 5} would also fit the preview's text and colour "Previ", so fitting is
    // not enough: a live word must not be applied to a text it does not belong to.
    s.playerTransport().setOverlayScrubPreview(previewOf(uuid(1)));
    EXPECT_EQ(display().readNowOverlayDisplayedText(), QStringLiteral("Preview text"));
    EXPECT_TRUE(display().readNowOverlayDisplayedAttributedText().runs().isEmpty());
    // A resolved page brings its own text and word, and both replace those of the preview. Here
    // {5, 4} is "text" in "Page text".
    s.playerProgress().setMiniStripScrubPresentation(ReadNowMiniStripResolvedPresentation{
        std::nullopt, 0, QStringLiteral("Page text"), UTF16TextRange{5, 4}});
    EXPECT_EQ(display().readNowOverlayDisplayedText(), QStringLiteral("Page text"));
    // value(0) yields a default run when the list is empty, so a missing highlight fails the
    // comparison and does not index out of bounds.
    EXPECT_EQ(display().readNowOverlayDisplayedAttributedText().runs().value(0).range,
              (UTF16TextRange{5, 4}));
}

TEST_F(PlayerDisplayTest, PlaylistPositionAndNavigator)
{
    AppState& s = state();
    // A Playlist item lists the queue items that are its segments. The position is found through
    // that list: uuid(1) leads to Playlist item uuid(10).
    s.playlist().setPlaylistItems({playlistItem(uuid(10), {uuid(1)}, QStringLiteral("First"))});
    play({queueItem(uuid(1), PlaybackTimelineState::playing)}, uuid(1));
    s.playerTransport().setOverlayScrubPreview(previewOf(uuid(1)));
    EXPECT_FALSE(display().readNowOverlayQueueNavigationPosition()) << "one Playlist item gives no position";

    s.playlist().setPlaylistItems({playlistItem(uuid(10), {uuid(1)}, QStringLiteral("First")),
                                   playlistItem(uuid(20), {uuid(2)}, QStringLiteral("Second"))});
    // The position is a zero-based index and a count, so the first of two items is {0, 2}.
    EXPECT_EQ(display().readNowOverlayQueueNavigationPosition(),
              (ReadNowOverlayQueueNavigationPosition{0, 2}));

    const struct {
        std::optional<qsizetype> preview;
        std::optional<qsizetype> target;
        std::optional<QString> title;
    } targets[] = {
        {1, 1, QStringLiteral("Second")}, {2, std::nullopt, std::nullopt}, {-1, std::nullopt, std::nullopt}};
    // With two items the valid indexes are 0 and 1. An index outside them, on either side, clears
    // the target and its title but leaves the count and the current index as they were.
    for (const auto& t : targets) {
        s.playerTransport().setPlaylistNavigatorPreviewIndex(t.preview);
        const auto navigator = display().readNowOverlayPlaylistNavigator();
        EXPECT_EQ(navigator.itemCount, 2);
        EXPECT_EQ(navigator.currentIndex, 0);
        EXPECT_EQ(navigator.targetIndex, t.target);
        EXPECT_EQ(navigator.targetTitle, t.title);
    }
}

TEST_F(PlayerDisplayTest, TheNextLineAndItsPreparationStatus)
{
    AppState& s = state();
    QueueItem current = queueItem(uuid(1), PlaybackTimelineState::playing,
                                  {chunk(0, QStringLiteral("A."), 1), chunk(1, QStringLiteral("B."), 1)});
    // The first chunk has its audio but lies before the active one, so it cannot make up for the
    // second chunk's missing audio. That holds the status back even though the next item is
    // already prepared.
    current.activeChunkIndex = 1;
    current.playbackChunks[0].retainedAudioURL = QUrl(QStringLiteral("file:///a.wav"));
    QueueItem next = queueItem(uuid(2));
    next.title = QStringLiteral("Next item");
    next.preparationState = QueueItemPreparationState::preparedAhead;
    play({current, next}, uuid(1));
    EXPECT_TRUE(display().readNowOverlayDisplayedNextQueueStatusText().isEmpty())
        << "a chunk from the active one on has no retained audio yet";

    current.playbackChunks[1].retainedAudioURL = QUrl(QStringLiteral("file:///b.wav"));
    // The queue received copies, so a change to the local item has no effect until it is played
    // again.
    play({current, next}, uuid(1));
    EXPECT_EQ(display().readNowOverlayDisplayedNextQueueStatusText(), QStringLiteral("Next ready"));

    s.player().setReadNowOverlayNextQueuedText(QStringLiteral("Live next"));
    s.playerTransport().setOverlayScrubPreview(previewOf(uuid(1)));
    // The status describes live preparation, so it is hidden while a preview is shown.
    EXPECT_TRUE(display().readNowOverlayDisplayedNextQueueStatusText().isEmpty());
    // During a scrub the next line comes from the queue, as the title of the item after the
    // previewed one, and the stored live text is ignored.
    EXPECT_EQ(display().readNowOverlayDisplayedNextQueuedText(), QStringLiteral("Next: Next item"));
    s.playerTransport().setOverlayScrubPreview(previewOf(uuid(2)));
    EXPECT_TRUE(display().readNowOverlayDisplayedNextQueuedText().isEmpty()) << "the last group has no next";
    s.playerTransport().setOverlayScrubPreview(previewOf(uuid(99)));
    // An item that is not in the queue has no position to look after, so the live text returns,
    // without the "Next: " prefix of the derived line.
    EXPECT_EQ(display().readNowOverlayDisplayedNextQueuedText(), QStringLiteral("Live next"));
}

// The window title is trimmed and joined to the name for the browser row, but not for the mail
// row. A title that equals the name apart from case adds nothing and is left out, and a blank name
// gives way to the bundle ID.
TEST_F(PlayerDisplayTest, SourceTitleJoinsTheSourceAndItsWindow)
{
    const struct {
        const char* bundleID;
        const char* name;
        std::optional<QString> title;
        const char* expected;
    } cases[] = {
        {"app.zen-browser.zen", "Zen", QStringLiteral(" Article title "), "Zen - Article title"},
        {"app.zen-browser.zen", "Zen", QStringLiteral("zen"), "Zen"},
        {"com.example.mail", "Mail", QStringLiteral("Inbox"), "Mail"},
        {"com.example.blank", "  ", std::nullopt, "com.example.blank"},
    };
    for (const auto& c : cases) {
        QueueItem item = queueItem(uuid(1), PlaybackTimelineState::playing);
        item.sourceContext =
            ReadSourceContext{QString::fromUtf8(c.bundleID), QString::fromUtf8(c.name), c.title};
        play({item}, uuid(1));
        EXPECT_EQ(display().readNowOverlayCurrentSourceTitle(), QString::fromUtf8(c.expected)) << c.bundleID;
    }
}

// Reports a suspended phase and nothing else, so a test can check how a halted book reading
// affects the symbols while the playback flags still say playing.
class SuspendedBook final : public test::BookReadingSessionStandIn {
public:
    BookReadingPhase phase() const override
    {
        return BookReadingPhase::suspended(BookReadingSuspensionReason::unchangedView);
    }
};

TEST_F(PlayerDisplayTest, PlaybackSymbols)
{
    AppState& s = state();
    s.playback().setIsSynthesizing(true);
    EXPECT_EQ(display().readNowOverlayCurrentPlaybackStateSymbolName(), QStringLiteral("sparkles"));
    // isSynthesizing stays true from here on, so this also shows that playing outranks
    // synthesizing.
    s.playback().setIsPlayingAudio(true);
    EXPECT_EQ(display().readNowOverlayCurrentPlaybackStateSymbolName(),
              QStringLiteral("speaker.wave.2.fill"));
    EXPECT_EQ(display().readNowOverlayPauseButtonSymbolName(), QStringLiteral("pause.fill"));
    // A suspended book session turns the button into a play button although audio counts as
    // playing and the paused flag is off.
    s.capture().setActiveBookReadingSession(QUuid::createUuid(), std::make_shared<SuspendedBook>());
    EXPECT_EQ(display().readNowOverlayPauseButtonSymbolName(), QStringLiteral("play.fill"));
    // The session has to go first, or it could be the cause of the play symbol expected below
    // instead of the paused flag.
    s.capture().endActiveBookReadingSession();
    // Paused outranks the other two flags, which are both still true.
    s.playback().setIsPlaybackPaused(true);
    EXPECT_EQ(display().readNowOverlayCurrentPlaybackStateSymbolName(), QStringLiteral("pause.fill"));
    EXPECT_EQ(display().readNowOverlayPauseButtonSymbolName(), QStringLiteral("play.fill"));
}

TEST_F(PlayerDisplayTest, AnyInputChangeTellsTheDisplay)
{
    // The spy counts only what is emitted after it is connected, so it comes before the first
    // change. Text and queue give one signal each, and the repeated text gives none.
    QSignalSpy changed(&display(), &PlayerDisplay::changed);
    state().player().setReadNowOverlayText(QStringLiteral("New"));
    state().queue().setQueueItems({queueItem(uuid(1))});
    state().player().setReadNowOverlayText(QStringLiteral("New")); // unchanged: nothing
    EXPECT_EQ(changed.count(), 2);
}

TEST_F(PlayerDisplayTest, TheCompactLabelShowsThePlaylistItemsRemainingTime)
{
    AppState& s = state();
    // The 20 is the estimated length of a segment whose item is not in the queue, as for uuid(3).
    // Segment uuid(1) lies before the playing one and adds nothing.
    s.playlist().setPlaylistItems(
        {playlistItem(uuid(10), {uuid(1), uuid(2), uuid(3)}, QStringLiteral("R"), 20)});
    play({queueItem(uuid(2), PlaybackTimelineState::playing, {chunk(0, QStringLiteral("A."), 12, 12.0)})},
         uuid(2));
    s.timeline().setCurrentPlaybackBaseOffsetSeconds(2);
    // Segment 2 measured (12 - 2 played), segment 3 estimated at 20: approximate.
    EXPECT_EQ(display().readNowOverlayCompactRemainingLabelText(), QStringLiteral("\u22480:30"));
    // Speed scales only the estimate: 10 measured seconds stay and 20 / 2 = 10 are added, giving
    // 20. The result is still approximate.
    s.services().speechSpeeds->setKokoroSpeed(2.0);
    EXPECT_EQ(display().readNowOverlayCompactRemainingLabelText(), QStringLiteral("\u22480:20"));
}

// Pronunciation marks --------------------------------------------------------------------------------------

class PronunciationMarksTest : public PlayerDisplayTest {
protected:
    void overrides(std::vector<PronunciationOverride> list)
    {
        state().pronunciation().setPronunciationOverrides(list);
    }
    // Kokoro's when no engine is named.
    static PronunciationOverride rule(const char* written, const char* backend = nullptr, bool enabled = true)
    {
        // Each rule gets its own ID. The "x" has no influence on the marks, which depend on the
        // written form, the engine and the enabled flag.
        return {QUuid::createUuid(),
                backend ? QString::fromUtf8(backend) : QString(EngineIdentifier::tindrel),
                QString::fromUtf8(written), QStringLiteral("x"), enabled};
    }
    // Checks the style of each run while collecting its range, so the tests below only compare
    // positions and still cover the emphasis and the colour.
    QList<UTF16TextRange> marked(const QString& text,
                                 const QString& backend = QString(EngineIdentifier::tindrel))
    {
        QList<UTF16TextRange> ranges;
        for (const auto& run :
             PronunciationMarks::pronunciationEmphasizedText(state(), text, backend).runs()) {
            EXPECT_TRUE(run.attributes.stronglyEmphasized);
            EXPECT_EQ(run.attributes.foregroundColor, TextColor::systemPink);
            ranges.append(run.range);
        }
        return ranges;
    }
};

TEST_F(PronunciationMarksTest, WholeWordsInAnyCase)
{
    // A match needs a word boundary on both sides. Letters and the underscore continue a word,
    // which rules out "maintain" and "AI_model", while a hyphen or a bracket ends one.
    overrides({rule("AI")});
    const struct {
        const char* text;
        QList<UTF16TextRange> ranges;
    } cases[] = {
        {"AI ai Ai", {{0, 2}, {3, 2}, {6, 2}}},
        {"maintain", {}},
        {"AI_model", {}},
        {"AI-powered (AI)", {{0, 2}, {12, 2}}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(marked(QString::fromUtf8(c.text)), c.ranges) << c.text;
}

TEST_F(PronunciationMarksTest, TermsMatchOnlyThemselvesAndOnlyTheirEnginesEnabledOnes)
{
    // The terms are taken literally, not as patterns: as a regular expression "x+y" would also
    // match "xxy", and "a.b" would match "axb". The blank term must not match the spaces in the
    // text below.
    overrides(
        {rule("x+y"), rule("a.b"), rule(" \n "), rule("off", nullptr, false), rule("other", "other_engine")});
    EXPECT_EQ(marked(QStringLiteral("x+y xxy a.b axb")), (QList<UTF16TextRange>{{0, 3}, {8, 3}}));
    EXPECT_TRUE(marked(QStringLiteral("off other  ")).isEmpty());
    EXPECT_EQ(marked(QStringLiteral("other"), QStringLiteral("other_engine")),
              (QList<UTF16TextRange>{{0, 5}}));
}

TEST_F(PronunciationMarksTest, LongerTermsFirstAndOverlapsMarkedOnce)
{
    // The shorter term is listed first on purpose. If it were tried first, it would take {0, 3}
    // and leave "York" unmarked. The lone "new" at 12 still gets its own mark.
    overrides({rule("New"), rule("New York")});
    EXPECT_EQ(marked(QStringLiteral("New York is new")), (QList<UTF16TextRange>{{0, 8}, {12, 3}}));
}

TEST_F(PronunciationMarksTest, TheDisplayedEngineFollowsTheScrubbedItem)
{
    AppState& s = state();
    QueueItem pocket = queueItem(uuid(2));
    pocket.backendID = QStringLiteral("other_engine");
    play({queueItem(uuid(1), PlaybackTimelineState::playing), pocket}, uuid(1));
    // The first item names no engine, so this is a queue item's default.
    EXPECT_EQ(PronunciationMarks::readNowOverlayDisplayedBackendID(s), QString(EngineIdentifier::tindrel));
    s.playerTransport().setOverlayScrubPreview(previewOf(uuid(2)));
    EXPECT_EQ(PronunciationMarks::readNowOverlayDisplayedBackendID(s), QStringLiteral("other_engine"));
    // A preview of an unknown item falls back to the current item's engine, not to the selected
    // voice's.
    s.playerTransport().setOverlayScrubPreview(previewOf(uuid(99)));
    EXPECT_EQ(PronunciationMarks::readNowOverlayDisplayedBackendID(s), QString(EngineIdentifier::tindrel));
    // The preview of uuid(99) is still set, so now neither it nor a current item can be found and
    // the selected engine decides.
    play({}, std::nullopt);
    s.services().voiceSelection->selectBackend(QStringLiteral("chosen"), s.voices().selectedVoiceID());
    EXPECT_EQ(PronunciationMarks::readNowOverlayDisplayedBackendID(s), QStringLiteral("chosen"));
}

TEST_F(PronunciationMarksTest, AnIdleTransportWhoseItemIsMissingFallsBackToTheSelection)
{
    AppState& s = state();
    s.playerTransport().setIdleHugeReadingRequest(makePanelRequest(TextInspectionPanelSource::queue));
    IdleReadNowTransport idle;
    idle.items = {queueItem(uuid(1))};
    idle.itemsByID = {{uuid(1), idle.items.first()}};
    // The current ID names an item the transport does not hold. The lookup must not settle for the
    // first item instead, and with no item there is nothing measured, so the time is approximate.
    idle.currentItemID = uuid(5);
    s.playerTransport().setIdleReadNowTransport(idle);
    s.services().voiceSelection->selectBackend(QStringLiteral("chosen"), s.voices().selectedVoiceID());
    EXPECT_EQ(PronunciationMarks::readNowOverlayDisplayedBackendID(s), QStringLiteral("chosen"));
    EXPECT_TRUE(PronunciationMarks::currentItemRemainingIsApproximate(s));
}

// One chunk with only an estimate is enough to make the time approximate. An empty list counts as
// approximate too, although "all chunks are measured" would be trivially true for it.
TEST_F(PronunciationMarksTest, RemainingTimeIsExactOnlyWhenEveryChunkIsMeasured)
{
    const struct {
        QList<QueueItemPlaybackChunk> chunks;
        bool approximate;
    } cases[] = {
        {{chunk(0, QStringLiteral("A."), 1, 1.0), chunk(1, QStringLiteral("B."), 1, 1.5)}, false},
        {{chunk(0, QStringLiteral("A."), 1, 1.0), chunk(1, QStringLiteral("B."), 1)}, true},
        {{}, true},
    };
    for (const auto& c : cases) {
        play({queueItem(uuid(1), PlaybackTimelineState::playing, c.chunks)}, uuid(1));
        EXPECT_EQ(PronunciationMarks::currentItemRemainingIsApproximate(state()), c.approximate);
        EXPECT_EQ(PronunciationMarks::queueRemainingIsApproximate(state()), c.approximate);
    }
}

} // namespace
} // namespace vz::test
