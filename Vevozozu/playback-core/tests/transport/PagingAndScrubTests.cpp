// The mini strip's pages at lane widths, and the scrubber's begin, move and release on the timeline and idle.

#include "TransportFixture.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/PronunciationEditor.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/Timeline.h"

#include <functional>
#include <limits>

namespace vz::test {
namespace {

// The tests drive the strip in two steps: a lane width is reported, then a live page is asked for
// at a playback location. The page text and highlight are read back from the player texts, and
// paginationCount() tells whether a layout was made or reused.
class PagingTest : public TransportTest {
protected:
    // One item of two chunks, "alpha beta gamma" and "delta epsilon", on the timeline.
    void playTwoChunks()
    {
        // The full text is the two chunk texts joined by one space, so a place in the second chunk
        // lies 17 characters further on in the full text: 16 for "alpha beta gamma" and one for
        // the space.
        QueueItem item = queueItem(
            uuid(1), PlaybackTimelineState::playing,
            {chunk(0, QStringLiteral("alpha beta gamma"), 3), chunk(1, QStringLiteral("delta epsilon"), 2)});
        item.fullText = QStringLiteral("alpha beta gamma delta epsilon");
        playItem(item);
    }
    MiniStripPaging& paging() { return transport().paging(); }
    // Index 6 counts within chunk 1, where "delta " takes the first six characters. The highlight
    // below is a start and a length, {6, 7}, the seven letters of "epsilon".
    const ReadNowPlaybackLocation epsilon{uuid(1), 1, 6};
    const PlaybackTextHighlightKind epsilonWord = PlaybackTextHighlightKind::word({6, 7});
};

TEST_F(PagingTest, UnusableOrTinyWidthChangesAreIgnored)
{
    playTwoChunks();
    EXPECT_DOUBLE_EQ(paging().miniStripTextLaneWidth(), 466.0) << "the lane before the strip reports one";
    // The second argument says whether the player is told of a new width. It is false here, so the
    // zero player updates checked further down belong to the ignored widths alone.
    paging().updateMiniStripTextLaneWidth(300, false);
    ASSERT_TRUE(paging().updateMiniStripLivePage(epsilon, epsilonWord, false));
    const int paginations = paging().paginationCount();
    // Zero, negative, infinite and NaN widths cannot hold a page, and 300.2 is too close to 300 to
    // be worth a new layout. The last one matters because a layout that settles by fractions would
    // otherwise page the read again and again.
    for (const double width : {0.0, -5.0, std::numeric_limits<double>::infinity(), std::nan(""), 300.2}) {
        paging().updateMiniStripTextLaneWidth(width, true);
        EXPECT_EQ(paging().miniStripTextLaneWidth(), 300) << width;
    }
    EXPECT_EQ(neighbors->playerUpdates, 0);
    // The same read at the same width is asked for again, so the answer must come from the pages
    // already held.
    ASSERT_TRUE(paging().updateMiniStripLivePage(epsilon, epsilonWord, false));
    EXPECT_EQ(paging().paginationCount(), paginations) << "an equal key reuses the laid-out pages";
}

// The live page asks for its pages on every tick: they are kept while the read's texts and chunks are as
// they were (audio arriving for a chunk changes neither) and laid out again when one of them changes.
TEST_F(PagingTest, PagesAreLaidOutAgainOnlyWhenTheReadsTextsOrChunksChange)
{
    // Each change is made to a copy of the item on the timeline, which is then played in again
    // under the same id. Identity alone can therefore not decide whether the pages are still good;
    // the texts and the chunks have to be compared.
    const struct {
        const char* name;
        std::function<void(QueueItem&)> change;
        bool repages;
    } cases[] = {
        {"audio arrives for a chunk",
         [](QueueItem& item) { item.playbackChunks[1].retainedAudioURL = QUrl::fromLocalFile("/tmp/1.wav"); },
         false},
        {"a chunk's text changes", [](QueueItem& item) { item.playbackChunks[1].text = "delta zeta"; }, true},
        {"a chunk's index changes", [](QueueItem& item) { item.playbackChunks[0].id = 7; }, true},
        {"the read is chunked anew",
         [](QueueItem& item) { item.playbackChunks.append(chunk(2, QStringLiteral("eta"), 1)); }, true},
        {"the read's text changes",
         [](QueueItem& item) { item.fullText = item.fullText.load().value() + QStringLiteral(" eta"); },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        playTwoChunks();
        paging().updateMiniStripTextLaneWidth(300, false);
        ASSERT_TRUE(paging().updateMiniStripLivePage(epsilon, epsilonWord, false));
        // The cases share one state, so the count is taken after the restored item has been laid
        // out. What is added afterwards comes from this case's change alone.
        const int paginations = paging().paginationCount();
        QueueItem item = s().queue().queueItems().front();
        c.change(item);
        playItem(item);
        // The result is left unchecked because only the count matters here. After the change to
        // "delta zeta", for one, the range {6, 7} ends at 13, past the chunk's ten characters.
        paging().updateMiniStripLivePage(epsilon, epsilonWord, false);
        EXPECT_EQ(paging().paginationCount(), paginations + (c.repages ? 1 : 0));
    }
}

TEST_F(PagingTest, AWidthChangeRepagesAndKeepsTheHighlightOnTheSameWord)
{
    playTwoChunks();
    // The narrower the lane, the more pages come before the word: none at 1000, where the whole
    // read fits, one at 140 and two at 80.
    const struct {
        double width;
        qsizetype page;
        const char* pageText;
    } cases[] = {{1000, 0, "alpha beta gamma delta epsilon"}, {140, 1, "epsilon"}, {80, 2, "epsilon"}};
    for (const auto& c : cases) {
        paging().updateMiniStripTextLaneWidth(c.width, true);
        // Only the first width finds no live location, and the page is asked for once. At the
        // later widths the strip has to find the page again by itself from the location it kept.
        if (!paging().miniStripLiveLocation())
            ASSERT_TRUE(paging().updateMiniStripLivePage(epsilon, epsilonWord, false));
        EXPECT_EQ(paging().miniStripLivePageIndex(), c.page) << c.width;
        const QString text = s().player().readNowOverlayText();
        EXPECT_EQ(text.trimmed(), QString::fromUtf8(c.pageText)) << c.width;
        const auto range = s().player().readNowOverlayActiveWordRange();
        ASSERT_TRUE(range) << c.width;
        // The range counts from the start of the page, not of the chunk. At width 1000 the word
        // starts at 17 + 6 = 23, on the narrow pages at the page's own start, and both must cut
        // out the same word.
        EXPECT_EQ(text.mid(range->location, range->length), QStringLiteral("epsilon")) << c.width;
    }
    // One update for each of the three widths, since the flag passed with them is true.
    EXPECT_EQ(neighbors->playerUpdates, 3);
}

TEST_F(PagingTest, SilenceInTheSameChunkKeepsThePageAndDropsTheHighlight)
{
    playTwoChunks();
    paging().updateMiniStripTextLaneWidth(140, false);
    ASSERT_TRUE(paging().updateMiniStripLivePage(epsilon, epsilonWord, false));
    // A silence has no text index, so it cannot choose a page. The strip keeps the last word's
    // location and page, which avoids a jump back to the chunk's start between two words.
    ASSERT_TRUE(paging().updateMiniStripLivePage({uuid(1), 1, std::nullopt},
                                                 PlaybackTextHighlightKind::silence(), false));
    EXPECT_EQ(paging().miniStripLiveLocation(), epsilon);
    EXPECT_EQ(paging().miniStripLivePageIndex(), 1);
    EXPECT_FALSE(s().player().readNowOverlayActiveWordRange());
    // The missing highlight is a gap between timed words and not a lack of timing, so the player
    // goes on treating the read as word timed.
    EXPECT_TRUE(s().player().readNowOverlayUsesWordTiming());
}

TEST_F(PagingTest, ACoarseChunkHighlightCoversTheChunkOnItsPage)
{
    playTwoChunks();
    paging().updateMiniStripTextLaneWidth(1000, false);
    // The last argument decides whether a whole chunk may be highlighted. With true the range
    // covers the 16 characters of "alpha beta gamma", with false the page is shown without a
    // range. Word highlights appear in the other tests although it is false there.
    ASSERT_TRUE(paging().updateMiniStripLivePage({uuid(1), 0, 0}, PlaybackTextHighlightKind::chunk(), true));
    EXPECT_EQ(s().player().readNowOverlayActiveWordRange(), (UTF16TextRange{0, 16}));
    EXPECT_FALSE(s().player().readNowOverlayUsesWordTiming());
    ASSERT_TRUE(paging().updateMiniStripLivePage({uuid(1), 0, 0}, PlaybackTextHighlightKind::chunk(), false));
    EXPECT_FALSE(s().player().readNowOverlayActiveWordRange());
}

// A read too long to page in one turn of the loop: its document is built off the loop and its pages laid
// out in slices on the turns after, the loop running between them; the live page asked for meanwhile is
// shown once laid out, and the pages are those of the whole layout.
TEST_F(PagingTest, ALongReadIsPagedOffTheLoopAndInSlicesWithTheLoopRunningBetweenThem)
{
    QStringList words;
    for (int i = 0; i < 20'000; ++i)
        words << QStringLiteral("w%1").arg(i);
    const QString text = words.join(u' ');
    // This guards the test itself: a text below the limit could be paged at once, and nothing
    // about the slices would be tested.
    ASSERT_GE(text.size(), MiniStripPaging::documentOffTheLoopLength);
    QueueItem item = queueItem(uuid(1), PlaybackTimelineState::playing);
    item.fullText = text;
    playItem(item);
    paging().updateMiniStripTextLaneWidth(300, false);
    // "w19999" has six characters, so the last word starts six before the end. The item has no
    // chunks and counts as one chunk 0, which makes this index a place in the full text. The last
    // word also needs the last page, so it cannot be shown before the layout is complete.
    const qint64 last = text.size() - 6;
    EXPECT_FALSE(paging().updateMiniStripLivePage({uuid(1), 0, last},
                                                  PlaybackTextHighlightKind::word({last, 6}), false))
        << "nothing is laid out yet";

    // A timer that comes back at every turn notes the turns it found the layout under way.
    int turnsMidLayout = 0;
    bool shown = false;
    // The function posts itself again through a reference to its own variable, so that variable
    // has to live as long as the loop runs it. It stops posting once the page is shown.
    std::function<void()> tick = [&] {
        // The paginator is null until the document has been built, and those turns are not
        // counted. A turn counts only when a paginator exists and its pages are still incomplete,
        // that is, between two slices.
        if (const auto built = paging().miniStripPaginator(uuid(1)); built && !built->isPaginated())
            ++turnsMidLayout;
        shown = paging().miniStripLivePageIndex().has_value();
        if (!shown)
            executor.postAfter(0, tick);
    };
    executor.postAfter(0, tick);
    ASSERT_TRUE(executor.runUntil([&] { return shown; }, 30)) << "the live page asked for is shown";
    // A layout made in one go would leave no such turn, so more than two of them show that control
    // went back to the loop several times.
    EXPECT_GT(turnsMidLayout, 2) << "the loop had turns while the pages were laid out";

    const auto paginator = paging().miniStripPaginator(uuid(1));
    ASSERT_TRUE(paginator && paginator->isPaginated());
    // The reference is made in one call from the same document text and lane width, with no
    // emphasised terms. Equal pages mean that a break between slices never becomes a break between
    // pages.
    const auto whole = ReadNowMiniStripTextPaginator::makePages(paginator->documentText(), GridMeasurer(), {},
                                                                paging().miniStripTextLaneWidth());
    EXPECT_EQ(paginator->pages(), whole);
    EXPECT_EQ(paging().miniStripLivePageIndex(), qsizetype(whole.size() - 1));
    const QString page = s().player().readNowOverlayText();
    const auto range = s().player().readNowOverlayActiveWordRange();
    ASSERT_TRUE(range);
    EXPECT_EQ(page.mid(range->location, range->length), QStringLiteral("w19999"));
    EXPECT_EQ(paging().paginationCount(), 1) << "one paginator, laid out in slices";
}

TEST_F(PagingTest, AnItemInNoGroupHasNoPageAndAnUnchunkedItemIsOneChunk)
{
    // With no item of this id on the timeline the request is refused and the overlay keeps its
    // initial text, so a stale id cannot blank the strip.
    EXPECT_FALSE(paging().updateMiniStripLivePage({uuid(7), 0, std::nullopt},
                                                  PlaybackTextHighlightKind::chunk(), true));
    EXPECT_EQ(s().player().readNowOverlayText(), PlayerTexts::initialReadNowOverlayText);
    playItem(queueItem(uuid(1)));
    EXPECT_TRUE(paging().updateMiniStripLivePage({uuid(1), 0, std::nullopt},
                                                 PlaybackTextHighlightKind::chunk(), true));
    EXPECT_EQ(s().player().readNowOverlayText().trimmed(), QStringLiteral("Full text of the item."));
}

TEST_F(PagingTest, EmphasisedTermsAreTheItemEnginesEnabledOverridesLongestFirst)
{
    playItem(queueItem(uuid(1)));
    const QString engine = QString(EngineIdentifier::tindrel);
    // Two of the five terms survive. The others belong to another engine, are disabled or are
    // blank. "abc" is listed before the ten characters of "ten chars!", so the expected order
    // comes from sorting by length and not from the input.
    s().pronunciation().setPronunciationOverrides(
        {{uuid(50), engine, QStringLiteral("abc"), QStringLiteral("x"), true},
         {uuid(51), QStringLiteral("other"), QStringLiteral("elsewhere!"), QStringLiteral("x"), true},
         {uuid(52), engine, QStringLiteral("disabled term"), QStringLiteral("x"), false},
         {uuid(53), engine, QStringLiteral("   "), QStringLiteral("x"), true},
         {uuid(54), engine, QStringLiteral("ten chars!"), QStringLiteral("x"), true}});
    EXPECT_EQ(paging().miniStripEmphasizedTerms(uuid(1)),
              (QStringList{QStringLiteral("ten chars!"), QStringLiteral("abc")}));
}

// Scrubbing ---------------------------------------------------------------------------------------------

class ScrubTest : public TransportTest {
protected:
    // The chunks start at 0, 10 and 15 s and the item lasts 19 s. The expected seek targets and
    // clock texts in the tests below follow from these numbers.
    void playThreeChunks()
    {
        playItem(queueItem(uuid(1), PlaybackTimelineState::playing,
                           {chunk(0, QStringLiteral("First."), 10), chunk(1, QStringLiteral("Second."), 5),
                            chunk(2, QStringLiteral("Third."), 4)}));
    }
    // The timeline seeks to the chunk, the presentation held until its audio catches up.
    void expectSeekTo(qint64 chunkIndex)
    {
        EXPECT_TRUE(s().timeline().isTimelineSeekInProgress());
        const auto& committed = s().playerTransport().overlayCommittedScrubPresentation();
        ASSERT_TRUE(committed);
        EXPECT_EQ(committed->playbackLocation.itemID, uuid(1));
        EXPECT_EQ(committed->playbackLocation.originalChunkIndex, chunkIndex);
    }
};

TEST_F(ScrubTest, ADragWhilePlayingPausesAndTheReleaseSeeksOn)
{
    playThreeChunks();
    // The pause is made at the start of the drag through the ordinary play/pause request, with the
    // scrubber as its origin. The scrubber has to remember that it paused the read itself, because
    // the release must undo just that pause.
    scrubbing().beginOverlayScrub();
    EXPECT_TRUE(events().contains(QStringLiteral("play_pause_requested scrubber")));
    EXPECT_TRUE(s().playback().isPlaybackPaused());
    // 12 s lies in chunk 1, which runs from 10 to 15 s. The preview snaps to 10 s, which leaves 19
    // - 10 = 9 s.
    scrubbing().previewOverlayScrub(12);
    ASSERT_TRUE(s().playerTransport().overlayScrubPreview());
    EXPECT_EQ(s().player().readNowOverlayPreviewElapsedText(), QStringLiteral("0:10"))
        << "snapped to chunk 1's start";
    EXPECT_EQ(s().player().readNowOverlayPreviewRemainingText(), QStringLiteral("-0:09"));
    scrubbing().commitOverlayScrub(12);
    expectSeekTo(1);
    // The read is paused at this moment, so the seek cannot tell from the flag what to do
    // afterwards. It is told not to keep the pause because the drag made it.
    EXPECT_FALSE(core().timeline().seek().activeTimelineSeekPreservesPause()) << "resumes: it was playing";
    EXPECT_FALSE(s().playerTransport().overlayScrubPreview());
    EXPECT_TRUE(s().playerTransport().overlayCommittedScrubPresentation())
        << "shown until the audio catches up";
}

TEST_F(ScrubTest, ADragWhilePausedKeepsThePauseThroughTheSeek)
{
    playThreeChunks();
    // The pause is there before the drag begins, so it is the listener's own and the drag must
    // neither repeat nor lift it.
    s().playback().setIsPlaybackPaused(true);
    scrubbing().beginOverlayScrub();
    // 17 s lies in the last chunk, which starts at 15 s, so the seek goes to chunk 2.
    scrubbing().previewOverlayScrub(17);
    scrubbing().commitOverlayScrub(17);
    expectSeekTo(2);
    EXPECT_TRUE(core().timeline().seek().activeTimelineSeekPreservesPause());
    EXPECT_TRUE(neighbors->calls.isEmpty()) << "neither the pause nor a resume reaches the coordinator";
}

TEST_F(ScrubTest, AReleaseWithoutAPreviewResumesWhatTheDragPaused)
{
    playThreeChunks();
    scrubbing().beginOverlayScrub();
    // The current id still names item 1 while the queue holds only item 2. There is then nothing
    // to measure the drag against, so no preview appears and the release has no target to seek to.
    s().queue().setQueueItems({queueItem(uuid(2), PlaybackTimelineState::upNext)}); // the item went away
    s().timeline().setCurrentPlaybackItemID(uuid(1));
    scrubbing().previewOverlayScrub(3);
    EXPECT_FALSE(s().playerTransport().overlayScrubPreview());
    scrubbing().commitOverlayScrub(3);
    EXPECT_FALSE(s().playerTransport().overlayCommittedScrubPresentation());
    // Without this resume the read would stay paused after the drag, although the listener never
    // pressed pause.
    EXPECT_FALSE(s().playback().isPlaybackPaused());
    EXPECT_TRUE(events().contains(QStringLiteral("playback_resumed scrubber")));
}

TEST_F(ScrubTest, AnExplicitStopMakesEveryEntryInert)
{
    playThreeChunks();
    // A read is playing, so these calls would otherwise have something to act on. The pending stop
    // alone makes them do nothing, which keeps a drag or a step from starting playback again while
    // the stop runs.
    s().playback().setIsExplicitPlaybackStopPending(true);
    scrubbing().beginOverlayScrub();
    scrubbing().previewOverlayScrub(4);
    scrubbing().commitOverlayScrub(4);
    transport().stepReadNowQueueItem(1);
    transport().previewPlaylistNavigator(0);
    EXPECT_TRUE(neighbors->calls.isEmpty());
    EXPECT_FALSE(s().playerTransport().overlayScrubPreview());
    EXPECT_FALSE(s().playerTransport().playlistNavigatorPreviewIndex());
}

} // namespace
} // namespace vz::test
