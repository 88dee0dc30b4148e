// The reader over a state with in-memory preferences: find with its count and wrapping steps, the reading
// options kept across a restart, a click's effect on following, the window's key commands, and the
// side-by-side comparison with what preparation changed.

#include "Vevozozu/app-state/groups/TextInspection.h"
#include "Vevozozu/app-state/tests/AppStateFixture.h"
#include "Vevozozu/player-presenter/ReadNowOverlayChromeState.h"
#include "Vevozozu/reading-workspace/HugeReadingTextViewModel.h"

namespace vz::test {
namespace {

// Shared by the spans of this fixture, so a chunk keeps its id in a copied request and can be
// compared across requests.
const QUuid readID = QUuid::createUuid();

// Four sentences with their spans at 0, 13, 24 and 39. The original differs in punctuation and
// capitals only, so the two texts have equal length and a position means the same place in both.
TextInspectionPanelRequestHandle foxRequest()
{
    auto request = std::make_shared<TextInspectionPanelRequest>();
    request->snapshot.source = TextInspectionPanelSource::readNow;
    request->snapshot.currentText = QStringLiteral("The fox ran. A Fox sat. The FOX slept. No more.");
    request->snapshot.originalText = QStringLiteral("The fox ran; a Fox sat; the FOX slept. No more.");
    qint64 at = 0;
    for (const QString& sentence : request->snapshot.currentText.split(QStringLiteral(". "))) {
        // The split removes the full stop and space, and adding two gives them back to their
        // sentence, so the spans cover the text without gaps.
        const qint64 length = sentence.size() + 2;
        request->chunkSpans.append({readID,
                                    request->chunkSpans.size(),
                                    request->snapshot.currentText.mid(at, length),
                                    {at, length},
                                    {}});
        at += length;
    }
    // The last sentence has no separator after it. Its length came out as 10 and is set to 47 - 39
    // = 8, so that the span ends with the text.
    request->chunkSpans.back().range.length =
        request->snapshot.currentText.size() - request->chunkSpans.back().range.location;
    request->chunkSpans.back().text =
        request->snapshot.currentText.mid(request->chunkSpans.back().range.location);
    return request;
}

// The reader's dependencies point into this fixture: they read request and outcome when called and
// record clicks and edits. A test can therefore swap either member after the reader is made. The
// readers must not outlive the fixture.
struct ReaderModelTest : AppStateTest {
    std::unique_ptr<HugeReadingTextViewModel> makeReader()
    {
        HugeReadingLiveTextContent::Dependencies d;
        d.state = &state();
        d.session = &session;
        // Answers with the present request, so a replaced request is seen at the next refresh().
        d.request = [this] { return request; };
        // Playback stands on the first chunk throughout.
        d.currentChunk = [](const QueueItem&) { return 0; };
        d.navigate = [this](const TextInspectionChunkSpan& span, std::optional<qint64> index,
                            TextInspectionPanelSource, const QUuid&) {
            // The click is recorded whatever the outcome, so a test can tell a click that was
            // ignored from one that was not passed on.
            clicked.append({span.id(), index});
            return outcome;
        };
        d.playlistEdit = [this](bool undo) {
            edits.append(undo);
            return true;
        };
        return std::make_unique<HugeReadingTextViewModel>(std::move(d));
    }

    HugeReadingSession session;
    TextInspectionPanelRequestHandle request = foxRequest();
    TextInspectionClickNavigationOutcome outcome = TextInspectionClickNavigationOutcome::ignored();
    QList<std::pair<TextInspectionChunkID, std::optional<qint64>>> clicked;
    QList<bool> edits; // true: undo
};

// The count text is checked after each step, because the selected match is carried from one query
// to the next and the later expectations depend on it.
TEST_F(ReaderModelTest, FindCountsStepsRoundAndKeepsItsPlaceAsTheQueryNarrows)
{
    auto reader = makeReader();
    EXPECT_EQ(reader->matchCountText(), QStringLiteral("0 matches"));
    // A query of spaces alone counts as no query, although the text contains spaces.
    reader->setSearchQuery(QStringLiteral("   "));
    EXPECT_EQ(reader->matchCountText(), QStringLiteral("0 matches"));
    EXPECT_FALSE(reader->hasMatches());

    reader->setSearchQuery(QStringLiteral("fox"));
    EXPECT_EQ(reader->text()->content().searchMatchRanges, (QList<UTF16TextRange>{{4, 3}, {15, 3}, {28, 3}}))
        << "case-insensitive";
    EXPECT_EQ(reader->matchCountText(), QStringLiteral("1 of 3")) << "a new query selects the first";
    EXPECT_TRUE(session.isBrowsing()) << "looking for something leaves the playing passage";
    EXPECT_EQ(reader->text()->content().activeSearchMatchRange, (UTF16TextRange{4, 3}));
    reader->moveSelectedMatch(-1);
    EXPECT_EQ(reader->matchCountText(), QStringLiteral("3 of 3")) << "previous on the first is the last";
    reader->moveSelectedMatch(1);
    EXPECT_EQ(reader->matchCountText(), QStringLiteral("1 of 3")) << "next on the last is the first";
    // Goes back to the last match, so that the shorter list below no longer has the selected
    // place.
    reader->moveSelectedMatch(-1);

    // "fox ran" drops out, which leaves the matches at 15 and 28. Had the selection started over,
    // the count would read "1 of 2".
    reader->setSearchQuery(QStringLiteral("fox s"));
    EXPECT_EQ(reader->matchCountText(), QStringLiteral("2 of 2")) << "the third, clamped to what remains";

    // The original text is searched once it shows.
    reader->setSearchQuery(QStringLiteral("; "));
    EXPECT_EQ(reader->matchCountText(), QStringLiteral("0 matches"));
    // The rest needs an original that differs from the current text. It has "; " twice, where the
    // current text has full stops.
    ASSERT_TRUE(reader->hasOriginalChanges());
    reader->setMode(QStringLiteral("original"));
    EXPECT_EQ(reader->matchCountText(), QStringLiteral("1 of 2"));
    EXPECT_TRUE(reader->text()->content().chunkSpans.isEmpty()) << "no live marks in the original";
    EXPECT_FALSE(reader->text()->content().clickToJumpEnabled);
}

// The return value of handleCommand() tells the window whether the key was used; false lets the
// key go on to others. The steps share one reader and session, so their order matters.
TEST_F(ReaderModelTest, TheFindCommandsAndCloseFind)
{
    auto reader = makeReader();
    using C = HugeReadingKeyboardCommand;
    EXPECT_FALSE(reader->handleCommand(int(C::closeFind))) << "nothing to close: the key goes on";
    // Starts beside the original to show that the find command first returns to the current text,
    // as the comparison has no find bar.
    reader->setMode(QStringLiteral("sideBySide"));
    EXPECT_TRUE(reader->handleCommand(int(C::find)));
    EXPECT_EQ(reader->mode(), QStringLiteral("current"));
    EXPECT_TRUE(reader->showsFind());
    EXPECT_EQ(reader->findFocusRequest(), 1);
    EXPECT_TRUE(reader->handleCommand(int(C::next))) << "handled without matches too";
    // "the" matches at 0 and 24 whatever the case. The new query selects the first, so one step
    // forward gives "2 of 2".
    reader->setSearchQuery(QStringLiteral("the"));
    EXPECT_TRUE(reader->handleCommand(int(C::next)));
    EXPECT_EQ(reader->matchCountText(), QStringLiteral("2 of 2"));
    // Read just before closing, so that closing alone accounts for the increase.
    const qint64 focus = session.focusRequest();
    EXPECT_TRUE(reader->handleCommand(int(C::closeFind)));
    EXPECT_FALSE(reader->showsFind());
    EXPECT_TRUE(reader->searchQuery().isEmpty());
    EXPECT_TRUE(reader->text()->content().searchMatchRanges.isEmpty());
    EXPECT_EQ(session.focusRequest(), focus + 1) << "the text takes the keyboard back";

    // Undo and redo are the Playlist's, only while it stands beside the text.
    EXPECT_FALSE(reader->handleCommand(int(C::undoPlaylistEdit)));
    // The same command was refused one line earlier, so the side pane is all that changes the
    // answer.
    session.showSidePane(HugeReadingSidePane::playlist);
    EXPECT_TRUE(reader->handleCommand(int(C::undoPlaylistEdit)));
    EXPECT_TRUE(reader->handleCommand(int(C::redoPlaylistEdit)));
    // The refused command left no entry; the list holds the undo and then the redo.
    EXPECT_EQ(edits, (QList<bool>{true, false}));

    struct Key {
        int key;
        Qt::KeyboardModifiers modifiers;
        std::optional<C> command;
    };
    // An additional Shift or Alt makes a combination a different key or none at all: Ctrl+Shift+G
    // steps back, but Ctrl+Shift+F does nothing. The keypad modifier only says where the key sits
    // and is ignored.
    for (const Key& k : {Key{Qt::Key_Escape, {}, C::closeFind}, Key{Qt::Key_F, Qt::ControlModifier, C::find},
                         Key{Qt::Key_G, Qt::ControlModifier, C::next},
                         Key{Qt::Key_G, Qt::ControlModifier | Qt::ShiftModifier, C::previous},
                         Key{Qt::Key_Z, Qt::ControlModifier, C::undoPlaylistEdit},
                         Key{Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier, C::redoPlaylistEdit},
                         Key{Qt::Key_F, Qt::ControlModifier | Qt::AltModifier, std::nullopt},
                         Key{Qt::Key_F, Qt::ControlModifier | Qt::ShiftModifier, std::nullopt},
                         Key{Qt::Key_G, Qt::ShiftModifier, std::nullopt},
                         Key{Qt::Key_Escape, Qt::ShiftModifier, std::nullopt},
                         Key{Qt::Key_F, Qt::ControlModifier | Qt::KeypadModifier, C::find}})
        EXPECT_EQ(hugeReadingKeyboardCommand(k.key, k.modifiers), k.command)
            << k.key << " " << int(k.modifiers);
}

TEST_F(ReaderModelTest, ReadingOptionsAreKeptAcrossARestart)
{
    {
        // The reader lives in its own block and is gone before the second state is built.
        auto reader = makeReader();
        EXPECT_EQ(reader->pointSize(), 14) << "the default";
        reader->setReadingTextSize(34);
        // An unknown size is refused and leaves 34 in place, which the two checks below confirm.
        reader->setReadingTextSize(33); // no such size
        // The three switches are set to false and must be read back as false; a setting that was
        // not stored would show its default instead.
        reader->setClickToJump(false);
        reader->setQueueItemLines(false);
        reader->setFollowPlayback(false);
        EXPECT_EQ(reader->pointSize(), 34);
        EXPECT_EQ(reader->text()->content().readingTextSize, TextInspectionReadingTextSize::pt34);
        EXPECT_FALSE(reader->followPlaybackToggleValue());
    }
    // A second state over the same environment can know the options only from what was stored
    // there, not from the first state's members.
    AppState restarted(environment());
    EXPECT_EQ(restarted.textInspection().textInspectionReadingTextSize(),
              TextInspectionReadingTextSize::pt34);
    EXPECT_FALSE(restarted.textInspection().textInspectionClickToJumpEnabled());
    EXPECT_FALSE(restarted.textInspection().textInspectionQueueItemLinesEnabled());
    EXPECT_FALSE(restarted.textInspection().textInspectionFollowPlaybackEnabled());
}

TEST_F(ReaderModelTest, AClickedPassageWaitsWhileFollowingAndIsIgnoredWithJumpOff)
{
    auto reader = makeReader();
    HugeReadingLiveTextContent& text = *reader->text();
    // The third chunk starts at 24 and reads "The FOX slept. ", so offset 4 in it is the F of
    // "FOX" at 28 in the whole text.
    const TextInspectionChunkSpan third = request->chunkSpans[2];
    // Must be set before the click, since the navigate callback returns it from within the click.
    outcome = TextInspectionClickNavigationOutcome::activeDestination(third.id());
    text.plainClick(third.range.location + 4);
    ASSERT_EQ(clicked.size(), 1);
    EXPECT_EQ(clicked[0].first, third.id());
    // The click arrives as a position in the whole text, and navigation receives it less the
    // chunk's start: 28 - 24 = 4.
    EXPECT_EQ(clicked[0].second, 4) << "the position in the chunk's own text";
    // The clicked chunk is kept as the pending target, while the session is in browsing.
    EXPECT_EQ(session.pendingPlaybackNavigationTarget(), third.id());
    EXPECT_TRUE(session.isBrowsing());

    // The pointer marks the passage and the word under it.
    text.pointerMoved(third.range.location + 5);
    ASSERT_TRUE(text.content().hoveredTarget);
    EXPECT_EQ(text.content().hoveredTarget->chunkID, third.id());
    EXPECT_EQ(text.content().hoveredTarget->wordRange, (UTF16TextRange{third.range.location + 4, 3}));

    reader->setClickToJump(false);
    // The mark goes as soon as the option is turned off, without another move of the pointer.
    EXPECT_FALSE(text.content().hoveredTarget) << "no marking without jumping";
    text.plainClick(third.range.location + 4);
    // Still the one click from before: with the option off the callback is not reached.
    EXPECT_EQ(clicked.size(), 1) << "no jump asked for";

    reader->setClickToJump(true);
    outcome = TextInspectionClickNavigationOutcome::ignored();
    // After the user's own navigation and an ignored click, the earlier pending target is gone and
    // browsing goes on.
    text.userNavigation();
    text.plainClick(request->chunkSpans[0].range.location);
    EXPECT_FALSE(session.pendingPlaybackNavigationTarget());
    EXPECT_TRUE(session.isBrowsing());
}

// The word under the pointer comes from the chunk's timing where it is precise and otherwise from the
// words of the chunk's text; the words are kept only for the chunks shown, as they are shown.
TEST_F(ReaderModelTest, ThePointerFindsTheWordFromPreciseTimingElseFromTheChunksText)
{
    // Builds a timeline with a single cue over the given range. The range counts from the start of
    // the chunk's text, and only the precise flag decides whether the pointer uses it.
    const auto timeline = [](qint64 length, UTF16TextRange cue, bool precise) {
        return *WordTimingTimeline::create(length, 24000, 24000, {{cue, 0, 12000}}, precise);
    };
    const QList<TextInspectionChunkSpan> spans = request->chunkSpans;
    // The request is copied and completed before it replaces the old one, so the base request
    // stays as it was.
    auto timed = std::make_shared<TextInspectionPanelRequest>(*request);
    // The cue covers "fox ran", wider than one word. A lookup in the text would give {4, 3}, so
    // the result shows which source was used.
    timed->wordTimings.insert(spans[0].id(), timeline(spans[0].text.size(), {4, 7}, true));
    // This cue covers only the "A", so using it by mistake would not give the "Fox" expected
    // below.
    timed->wordTimings.insert(spans[1].id(), timeline(spans[1].text.size(), {0, 1}, false));
    request = timed;
    // The pointer marks nothing while jumping is off.
    state().textInspection().setTextInspectionClickToJumpEnabled(true);
    auto reader = makeReader();
    HugeReadingLiveTextContent& text = *reader->text();

    const struct {
        const char* name;
        qint64 at;
        UTF16TextRange word;
    } rows[] = {
        {"precise timing: its cue", 5, {4, 7}},
        {"timing that is not precise: the word of the text", 16, {15, 3}},
        {"no timing: the word of the text", 29, {28, 3}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        text.pointerMoved(row.at);
        ASSERT_TRUE(text.content().hoveredTarget);
        EXPECT_EQ(text.content().hoveredTarget->wordRange, row.word);
    }
    // The chunk with imprecise timing is not listed either, although the pointer got its word from
    // the text.
    EXPECT_EQ(text.indexedChunks(), QList<TextInspectionChunkID>{spans[2].id()}) << "only the untimed chunk";

    // Another read in the same place: the old chunk's words go, and the pointer finds the new text's.
    auto next = std::make_shared<TextInspectionPanelRequest>(*request);
    // The replacement has the same length, so the spans stay valid. The chunk keeps its id as
    // well, so its words have to be dropped because the text changed and not because the chunk
    // did.
    next->snapshot.currentText.replace(spans[2].range.location, 3, QStringLiteral("Our"));
    // The chunk holds its own copy of the text, which must be changed along with the whole.
    next->chunkSpans[2].text.replace(0, 3, QStringLiteral("Our"));
    request = next;
    text.refresh();
    // Nothing is indexed by the refresh itself. The words are built when the pointer next asks for
    // them.
    EXPECT_TRUE(text.indexedChunks().isEmpty());
    // The new word is the "Our" at 24 to 26, found from position 25.
    text.pointerMoved(spans[2].range.location + 1);
    ASSERT_TRUE(text.content().hoveredTarget);
    EXPECT_EQ(text.content().hoveredTarget->wordRange, (UTF16TextRange{spans[2].range.location, 3}));
}

// The expectations follow one panel through its life, from the first comparison over redraws to
// the click that closes it.
TEST_F(ReaderModelTest, TheComparisonMarksWhatChangedInBothTextsAndComparesOncePerText)
{
    auto reader = makeReader();
    // There is a comparison only while the mode is side by side.
    EXPECT_EQ(reader->comparison(), nullptr);
    // Following is on for two reasons: the sides must not follow even so, and the click at the end
    // returns to the final text only with it.
    state().textInspection().setTextInspectionFollowPlaybackEnabled(true);
    // A query is active before the mode changes, so the missing find bar and match marks below are
    // a result of the change.
    reader->setSearchQuery(QStringLiteral("fox"));
    reader->setMode(QStringLiteral("sideBySide"));
    TextInspectionPanel* panel = reader->comparison();
    ASSERT_NE(panel, nullptr);
    // Two different colours, so that a mix-up of the sides would show.
    panel->setOriginalHighlightColor(QColor(255, 149, 0, 71));
    panel->setCurrentHighlightColor(QColor(48, 176, 199, 71));
    EXPECT_FALSE(reader->showsFind()) << "the comparison has no find bar";

    EXPECT_TRUE(panel->textsDiffer());
    EXPECT_FALSE(panel->showsSummaryNote());
    const InteractiveTextContent& original = panel->original()->content();
    const InteractiveTextContent& current = panel->current()->content();
    EXPECT_EQ(original.text, *request->snapshot.originalText);
    EXPECT_EQ(current.text, request->snapshot.currentText);
    // "ran;" and "ran." differ, and so do "a"/"A" and "the"/"The": each text marks its own side.
    const auto marked = [](const InteractiveTextContent& content) {
        // Turns the marked ranges back into the text they cover, so failures show words and not
        // offsets.
        QStringList words;
        for (const UTF16TextRange& range : content.diffHighlightRanges)
            words << content.text.mid(range.location, range.length);
        return words;
    };
    EXPECT_FALSE(marked(original).isEmpty());
    EXPECT_TRUE(marked(original).join(u'|').contains(u';')) << marked(original).join(u'|').toStdString();
    EXPECT_TRUE(marked(current).join(u'|').contains(u'.')) << marked(current).join(u'|').toStdString();
    EXPECT_EQ(original.diffHighlightColor, QColor(255, 149, 0, 71));
    EXPECT_EQ(current.diffHighlightColor, QColor(48, 176, 199, 71));
    // Live marks and clicks only on the final text; neither side follows playback or shows find marks.
    EXPECT_TRUE(original.chunkSpans.isEmpty());
    EXPECT_EQ(current.chunkSpans, request->chunkSpans);
    EXPECT_TRUE(current.clickToJumpEnabled);
    for (const InteractiveTextContent* side : {&original, &current}) {
        EXPECT_FALSE(side->followPlaybackEnabled);
        EXPECT_TRUE(side->searchMatchRanges.isEmpty());
    }

    // Redraws and a new request with the same texts reuse the diff; new texts compare again.
    EXPECT_EQ(panel->diffComputationCount(), 1);
    reader->text()->refresh();
    // A different request object with the same texts: the diff must be kept because the texts are
    // equal, not because the pointer is.
    request = std::make_shared<TextInspectionPanelRequest>(*request);
    reader->text()->refresh();
    EXPECT_EQ(panel->diffComputationCount(), 1);
    auto edited = std::make_shared<TextInspectionPanelRequest>(*request);
    // Now only one character differs, "slept!" against "slept.", so the marks on both sides can be
    // checked exactly.
    edited->snapshot.originalText = QStringLiteral("The fox ran. A Fox sat. The FOX slept! No more.");
    request = edited;
    reader->text()->refresh();
    // One more than before: the edited original caused one comparison, and the redraws in between
    // none.
    EXPECT_EQ(panel->diffComputationCount(), 2);
    EXPECT_EQ(marked(panel->original()->content()), QStringList{QStringLiteral("!")});
    EXPECT_EQ(marked(panel->current()->content()), QStringList{QStringLiteral(".")});

    // A click on the final text moves playback and, with following on, returns to the final text.
    panel->current()->plainClick(request->chunkSpans[1].range.location + 2);
    ASSERT_EQ(clicked.size(), 1);
    // The second chunk starts at 13, so the click falls on 15, the F of "Fox".
    EXPECT_EQ(clicked[0].first, request->chunkSpans[1].id());
    EXPECT_EQ(reader->mode(), QStringLiteral("current"));
    EXPECT_EQ(reader->comparison(), nullptr) << "the comparison goes with its mode";
    // Opening the mode again is checked through the reader, because panel belonged to the
    // comparison that was closed. The new one counts its own diffs from the start.
    reader->setMode(QStringLiteral("sideBySide"));
    EXPECT_NE(reader->comparison(), nullptr);
    EXPECT_EQ(reader->comparison()->diffComputationCount(), 1) << "a fresh comparison";
}

// The rows differ in what the two flags must say: differs for the texts themselves, note for a
// difference that is reported without marks.
TEST_F(ReaderModelTest, WithoutDifferencesTheComparisonIsTheFinalTextAloneAndPastTheBudgetItIsUnmarked)
{
    struct Row {
        const char* name;
        // Without an original there is nothing to compare, which counts as no difference.
        std::optional<QString> original;
        QString current;
        bool differs, note;
    };
    QStringList many;
    // Seven hundred words are enough to go past the budget.
    for (int i = 0; i < 700; ++i)
        many << QStringLiteral("word%1").arg(i);
    const QString long1 = many.join(u' ');
    // The space after word5 keeps word50 to word59 and word500 to word599 out, so exactly one word
    // changes. The length of the texts, not the number of differences, leaves them unmarked.
    const QString long2 = QString(long1).replace(QStringLiteral("word5 "), QStringLiteral("WORD5 "));
    // The last row differs by one space: that counts as a difference and needs no note.
    const Row rows[] = {
        {"equal texts", QStringLiteral("Same text."), QStringLiteral("Same text."), false, false},
        {"no original kept", std::nullopt, QStringLiteral("Only this."), false, false},
        {"past the token budget", long1, long2, true, true},
        {"differ in spacing only", QStringLiteral("Two  spaces."), QStringLiteral("Two spaces."), true,
         false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto changed = std::make_shared<TextInspectionPanelRequest>();
        changed->snapshot.currentText = row.current;
        changed->snapshot.originalText = row.original;
        changed->snapshot.currentLabel = QStringLiteral("Final Read Text");
        request = changed;
        // The session is shared by the rows and was left side by side by the previous one, so it
        // is set back before a new reader is made.
        session.setMode(TextInspectionMode::current);
        auto reader = makeReader();
        reader->setMode(QStringLiteral("sideBySide"));
        TextInspectionPanel* panel = reader->comparison();
        ASSERT_NE(panel, nullptr);
        // A colour is set in each row, so an invalid one below means that it was withheld and not
        // that it was missing.
        panel->setCurrentHighlightColor(Qt::cyan);
        EXPECT_EQ(panel->textsDiffer(), row.differs);
        EXPECT_EQ(panel->showsSummaryNote(), row.note);
        EXPECT_EQ(panel->currentLabel(), QStringLiteral("Final Read Text"));
        EXPECT_EQ(panel->current()->content().text, row.current);
        // Equal texts have nothing to mark, and texts past the budget are not marked although they
        // differ.
        if (!row.differs || row.note) {
            EXPECT_TRUE(panel->current()->content().diffHighlightRanges.isEmpty());
            EXPECT_TRUE(panel->original()->content().diffHighlightRanges.isEmpty());
        }
        if (!row.differs) {
            EXPECT_FALSE(panel->current()->content().diffHighlightColor.isValid());
        }
    }
}

} // namespace
} // namespace vz::test
