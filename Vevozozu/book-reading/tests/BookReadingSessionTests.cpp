// The reading session against a scripted book: pages of region texts that the fake page turner advances,
// recognition and window-check errors on demand, and playback that the test finishes by hand.
#include "Vevozozu/book-reading/BookReadingSession.h"

#include "platform/async/Async.h"
#include "platform/async/ManualExecutor.h"

#include <gtest/gtest.h>

#include <deque>

namespace vz {
namespace {

using PhaseKind = BookReadingPhase::Kind;
using Suspension = BookReadingSuspensionReason;
using OCRKind = OCRCaptureError::Kind;

// The two halves of an 800 by 600 spread. The x origins matter: the fake builds a window id from
// them and tells the second text of a page by comparing with rightPage.
const OCRSelectionRegion leftPage{1, QRectF(0, 0, 400, 600)};
const OCRSelectionRegion rightPage{1, QRectF(400, 0, 400, 600)};

// Page n holds one text per region; turning past the last page leaves the last one showing.
struct FakeBook final : BookOCRRecognizing, BookPageTurning {
    // The outer index is the page and the inner one the region. A missing entry reads as empty
    // text, so a page with one text is blank in its right half.
    QList<QStringList> pages;
    int page = 0;
    // Answers of the next recognitions and window checks, before the book's own.
    std::deque<OCRCaptureError> recognitionErrors, windowErrors;
    // One entry is used up by each attempt to turn. A refused attempt neither moves the page nor
    // counts in turns.
    std::deque<BookPageTurnError> turnErrors;
    // The turn succeeds and is counted, but the page stays, like a key press the book does not
    // react to.
    bool keyIgnored = false;
    // Recognition waits for release() (a slow page).
    bool holdsRecognition = false;
    // Held recognitions, all answered by release() with the text passed there, whatever page was
    // showing when they were asked for.
    std::vector<Completion<Result<QString, OCRCaptureError>>> held;
    // recognitions counts requests, including failed and held ones, while turns counts only the
    // turns that reported success.
    int recognitions = 0, turns = 0;
    std::vector<BookPageTurnTarget> targets;

    Task<Result<QString, OCRCaptureError>> recognizeText(OCRSelectionRegion region, qint32,
                                                         BookReadingTextOrderMode,
                                                         BookSourceWindowGuard& guard) override
    {
        // Counted before the outcome is known, so a test can tell a capture that failed from one
        // that was not asked for.
        ++recognitions;
        // The guard sees one page window per region, as the capture service would report it.
        (void)guard.check(region, {{quint32(10 + int(region.localRect.x()) / 400), region.localRect}}, true);
        // A scripted error comes before holding and before the page's own text, and one entry
        // spoils exactly one recognition.
        if (!recognitionErrors.empty()) {
            const OCRCaptureError error = recognitionErrors.front();
            recognitionErrors.pop_front();
            co_return fail(error);
        }
        const int index = region == rightPage ? 1 : 0;
        // value() gives an empty list or string when the index is out of range, so a short script
        // yields a blank region instead of an assertion.
        const QString text = pages.value(page).value(index);
        if (holdsRecognition)
            co_return co_await withCompletion<Result<QString, OCRCaptureError>>(
                [this](auto done) { held.push_back(done); });
        // A region of nothing but spacing is answered with an error, not with an empty string, so
        // blank pages reach the session as noRecognizedText.
        if (text.trimmed().isEmpty())
            co_return fail(OCRCaptureError(OCRKind::noRecognizedText));
        co_return text;
    }
    // The window check before a page turn. It answers from the script alone and does not ask the
    // guard, so a test picks the error without having to arrange window frames.
    Task<Status<OCRCaptureError>> verifyPageWindow(OCRSelectionRegion, qint32,
                                                   BookSourceWindowGuard&) override
    {
        if (!windowErrors.empty()) {
            const OCRCaptureError error = windowErrors.front();
            windowErrors.pop_front();
            co_return fail(error);
        }
        co_return Unit{};
    }
    bool preflightPostEventAccess() override { return true; }
    Task<bool> requestPostEventAccess() override { co_return true; }
    Task<Status<BookPageTurnError>> turnPage(BookPageTurnKey, BookPageTurnTarget target) override
    {
        // Recorded before the scripted error is looked at, so targets also holds the attempts that
        // were refused.
        targets.push_back(target);
        if (!turnErrors.empty()) {
            const BookPageTurnError error = turnErrors.front();
            turnErrors.pop_front();
            co_return fail(error);
        }
        ++turns;
        // With three pages the index stops at 2: a further turn still counts but shows the last
        // page again.
        if (!keyIgnored && page + 1 < pages.size())
            ++page;
        co_return Unit{};
    }
    // Answers every held recognition with the same text. The list is emptied before the first one
    // resumes, so a recognition held as a consequence goes into the new list and not into the one
    // being walked. With nothing held it does nothing.
    void release(const QString& text)
    {
        for (auto& done : std::exchange(held, {}))
            done.resume(Result<QString, OCRCaptureError>(text));
    }
};

// Runs one session on a hand-driven executor. The session asks the fake book for text and passes
// it to admit(), which stands for playback; the test then ends that playback by id, and the
// session goes on to the next region or turns the page. A test fills in the book first, then calls
// make(), then start().
class BookReadingSessionTest : public ::testing::Test {
protected:
    // Declared before the session, so it is destroyed after it; the session is constructed on this
    // executor.
    ManualExecutor executor;
    // make() hands this pointer to the session as recogniser and page turner. A test that wants a
    // fresh book has to replace it before calling make().
    std::shared_ptr<FakeBook> book = std::make_shared<FakeBook>();
    std::unique_ptr<BookReadingSession> session;
    // Every phase reported, in order. make() does not clear it, so the phases of several sessions
    // in one test follow one another here.
    QList<BookReadingPhase> phases;
    struct Admitted {
        QString text;
        QUuid id;
    };
    // Admissions that were not refused on the spot. A held one is listed before its answer is
    // known, so it stays in the list even if it is refused later.
    QList<Admitted> admitted;
    // How the next admissions answer; accepted when empty.
    std::deque<std::optional<BookReadingAdmissionError>> admissionAnswers;
    // Makes admit() accept the text under a fresh id, which the session must not take for the
    // answer to its own request.
    bool admissionAnswersWithAnotherID = false;
    // Admissions wait for releaseAdmission() (read start deciding).
    bool holdsAdmission = false;
    std::vector<Completion<Result<BookReadingAdmission, BookReadingAdmissionError>>> heldAdmissions;
    // Held admissions answer: taken by playback, or refused with the error given.
    void releaseAdmission(std::optional<BookReadingAdmissionError> refusal = std::nullopt)
    {
        // Each held admission is answered with the last entry of admitted, so the ids match only
        // while a single admission is held. With none held the loop does not run and admitted may
        // be empty.
        for (auto& done : std::exchange(heldAdmissions, {})) {
            if (refusal)
                done.resume(Result<BookReadingAdmission, BookReadingAdmissionError>(fail(*refusal)));
            else
                done.resume(
                    BookReadingAdmission{admitted.back().id, admitted.back().text, admitted.back().text});
        }
    }

    // Builds a new session from the current book and replaces the previous one. The records and
    // switches of the fixture keep their values, so a test that loops over cases resets those it
    // relies on.
    void make(QList<OCRSelectionRegion> regions = {leftPage})
    {
        BookReadingSession::Configuration c;
        c.regions = std::move(regions);
        c.pageTurnKey = BookPageTurnKey::downArrow;
        // The process id and identifier come back in the page turn target, where the first reading
        // test compares them.
        c.sourceIdentity = {4242, QStringLiteral("org.example.Reader")};
        c.ocrRecognizer = book;
        c.pageTurner = book;
        c.admitReading = [this](QString text, BookSourceIdentity, QUuid id) { return admit(text, id); };
        // Waits on an executor timer, not on real time: the page counts as rendered once the test
        // has advanced the clock by half a second.
        c.waitForPageRender = []() -> Task<void> { co_await sleepFor(0.5); };
        c.phaseDidChange = [this](const BookReadingPhase& phase) { phases.append(phase); };
        session = std::make_unique<BookReadingSession>(executor, std::move(c));
    }
    // Plays the part of playback deciding on a text. It refuses with a queued error, holds the
    // request for releaseAdmission(), or accepts at once. A queued empty answer is used up as well
    // and means accepted.
    Task<Result<BookReadingAdmission, BookReadingAdmissionError>> admit(QString text, QUuid id)
    {
        std::optional<BookReadingAdmissionError> answer;
        if (!admissionAnswers.empty()) {
            answer = admissionAnswers.front();
            admissionAnswers.pop_front();
        }
        // Leaves before the text is recorded, so a refusal from the queue does not show in
        // admittedTexts().
        if (answer)
            co_return fail(*answer);
        // Recorded before a possible hold, because releaseAdmission() takes the id and text of its
        // answer from this entry.
        admitted.append({text, id});
        if (holdsAdmission)
            co_return co_await withCompletion<Result<BookReadingAdmission, BookReadingAdmissionError>>(
                [this](auto done) { heldAdmissions.push_back(done); });
        co_return BookReadingAdmission{admissionAnswersWithAnotherID ? QUuid::createUuid() : id, text, text};
    }
    // Runs the loop and the render waits until the session stands still.
    void settle()
    {
        // The bound covers 50 steps of 0.5, or 25 seconds of executor time, so a session that
        // keeps setting timers cannot hang the test.
        for (int i = 0; i < 50; ++i) {
            // Ready work runs before the timers are counted, since that work may be what starts
            // the next render wait.
            executor.runUntilIdle();
            if (executor.pendingTimers() == 0)
                return;
            // One step is as long as the render wait, so each advance lets a pending wait finish.
            executor.advance(0.5);
        }
    }
    // Returns once the first region is being read, or earlier if the book or the admission is held
    // or fails. Tests that need to stop in between call the session's own start().
    void start()
    {
        session->start();
        settle();
    }
    // The playback of the region text now being read ends.
    void finishReading()
    {
        // Protects the dereference below: outside reading there may be no active admission. A
        // failed assertion leaves only this helper, not the calling test.
        ASSERT_EQ(session->phase(), PhaseKind::reading);
        session->regionPlaybackFinished(*session->activeAdmissionID());
        settle();
    }
    QStringList admittedTexts() const
    {
        QStringList texts;
        for (const Admitted& a : admitted)
            texts << a.text;
        return texts;
    }
};

// Follows two spreads through the whole cycle. The regions of a page are read in the order they
// were configured, and the page turns only after the last of them has been played.
TEST_F(BookReadingSessionTest, ReadsEveryRegionOfEveryPageInOrderAcrossPageTurns)
{
    book->pages = {{"Left one", "Right one"}, {"Left two", "Right two"}};
    make({leftPage, rightPage});
    start();
    EXPECT_EQ(session->phase(), PhaseKind::reading);
    EXPECT_EQ(admittedTexts(), QStringList{"Left one"});
    EXPECT_EQ(phases,
              (QList<BookReadingPhase>{PhaseKind::recognizing, PhaseKind::admitting, PhaseKind::reading}));

    finishReading();
    EXPECT_EQ(admittedTexts(), (QStringList{"Left one", "Right one"}));
    EXPECT_EQ(book->turns, 0); // the right page comes before the turn
    finishReading();
    EXPECT_EQ(book->turns, 1);
    EXPECT_EQ(admittedTexts(), (QStringList{"Left one", "Right one", "Left two"}));
    // The key goes to the page windows the reading started on, of the book's process and class.
    ASSERT_EQ(book->targets.size(), 1u);
    // The ids follow from the fake's formula: x 0 gives 10 + 0 / 400 = 10, and x 400 gives 10 +
    // 400 / 400 = 11.
    EXPECT_EQ(book->targets[0],
              (BookPageTurnTarget{4242, QStringLiteral("org.example.Reader"), QList<quint32>{10, 11}}));
    // The playback of another admission changes nothing.
    session->regionPlaybackFinished(QUuid::createUuid());
    settle();
    EXPECT_EQ(session->phase(), PhaseKind::reading);
    // Still the three texts from before: an unknown id neither moves on to the right page nor
    // turns.
    EXPECT_EQ(admitted.size(), 3);
}

TEST_F(BookReadingSessionTest, BlankPages)
{
    // Nothing readable at the start fails to start; it does not suspend.
    book->pages = {{"   \n "}};
    make();
    start();
    EXPECT_EQ(session->phase(), BookReadingPhase::failedToStart(BookReadingStartupFailure::noUsableText));
    EXPECT_FALSE(session->isActive());

    // Once reading has begun, two blank pages in a row turn the page; the third suspends.
    book->pages = {{"Text"}, {""}, {""}, {""}, {"More"}};
    // The same fake serves the second half of the test, so its page is put back to the first one
    // along with the new script.
    book->page = 0;
    make();
    start();
    finishReading();
    // The turn after "Text" shows the first blank page, two more turns show the second and third,
    // and the session stops there. "More" on the fifth page is not reached.
    EXPECT_EQ(book->turns, 3);
    EXPECT_EQ(session->phase(), BookReadingPhase::suspended(Suspension::repeatedBlankViews));
    EXPECT_TRUE(session->isActive());
    // Continue captures the same page again without turning: still blank, suspended again at once.
    session->resume();
    settle();
    EXPECT_EQ(book->turns, 3);
    EXPECT_EQ(session->phase(), BookReadingPhase::suspended(Suspension::repeatedBlankViews));
}

// The page after a turn is compared with the one just read. If they match it is captured a second
// time, in case the first capture came too early, and only then does the session suspend.
TEST_F(BookReadingSessionTest, AnUnchangedPageIsCapturedOnceMoreThenSuspendsAndContinueTurnsAgain)
{
    book->pages = {{"The only page"}, {"The  ONLY\npage"}, {"The only page."}};
    book->keyIgnored = true;
    make();
    start();
    finishReading();
    EXPECT_EQ(book->turns, 1);
    EXPECT_EQ(session->phase(), BookReadingPhase::suspended(Suspension::unchangedView));
    // Only the last five phases are compared; those before them belong to reading the first page.
    const QList<BookReadingPhase> tail = phases.mid(phases.size() - 5);
    EXPECT_EQ(tail, (QList<BookReadingPhase>{PhaseKind::transitioning, PhaseKind::recognizing,
                                             PhaseKind::recapturing, PhaseKind::recognizing,
                                             BookReadingPhase::suspended(Suspension::unchangedView)}));
    // One recognition for the first reading and two after the ignored turn: the capture and its
    // repeat.
    EXPECT_EQ(book->recognitions, 3);

    // Spacing and letter case do not make a page new; a changed punctuation mark does.
    book->keyIgnored = false;
    // This turn reaches "The  ONLY\npage", which equals the page already read once spacing and
    // case are levelled, so the session suspends again without admitting it. The next resume turns
    // to the text with the full stop, and that one is read.
    session->resume();
    settle();
    EXPECT_EQ(book->turns, 2);
    EXPECT_EQ(admittedTexts(), QStringList{"The only page"});
    EXPECT_EQ(session->phase(), BookReadingPhase::suspended(Suspension::unchangedView));
    session->resume();
    settle();
    EXPECT_EQ(book->turns, 3);
    EXPECT_EQ(admittedTexts(), (QStringList{"The only page", "The only page."}));
    EXPECT_EQ(session->phase(), PhaseKind::reading);
}

// A page read from a terminal pager loses the pager's status line under it, and nothing else: a page's
// own last line, or a one-line region, stays as it was.
TEST(BookReadingSessionText, ThePagersStatusLineIsNotReadWithThePage)
{
    // Only the status line goes, and the line break in front of it stays: "page.\n(END)" becomes
    // "page.\n". A break after the status line is removed with it. The last four cases must come
    // back unchanged, because their last line only resembles a status line or is the sole line of
    // the text.
    const struct {
        const char* name;
        const char* text;
        const char* kept;
    } cases[] = {
        {"end of the file", "It was the last page.\n(END)", "It was the last page.\n"},
        {"end with the file's name", "The last page.\nnotes.txt (END)\n", "The last page.\n"},
        {"the prompt, as recognised", "Chapter two began.\nA |", "Chapter two began.\n"},
        {"a bare prompt", "Chapter two began.\n:", "Chapter two began.\n"},
        {"more's status", "Some text.\n--More--(40%)", "Some text.\n"},
        {"less -M", "Some text.\nbook.txt lines 1-24/80 30%", "Some text.\n"},
        {"man's prompt", "NAME\n Manual page ls(1) line 1 (press h for help or q to quit)", "NAME\n"},
        {"a page's last line", "He said:\nA new day.", "He said:\nA new day."},
        {"a sentence about lines", "Read it again.\nThe poem's best lines 3-5 are quoted",
         "Read it again.\nThe poem's best lines 3-5 are quoted"},
        {"a page number", "The end of it.\n12", "The end of it.\n12"},
        {"one line only", "(END)", "(END)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Called on the class, so the rule is tested without a book, an executor or a session.
        EXPECT_EQ(BookReadingSession::withoutPagerStatusLine(QString::fromUtf8(c.text)),
                  QString::fromUtf8(c.kept));
    }
}

TEST_F(BookReadingSessionTest, NormalizedViewIgnoresSpacingAndCaseOnly)
{
    // Runs of spacing shrink to one space, the ends are trimmed and the regions are joined by one
    // space. The empty middle region adds none, so "c" and "d" stay one space apart.
    EXPECT_EQ(BookReadingSession::normalizedView({"  A  b\n\tC ", "", "d"}), "a b c d");
    EXPECT_NE(BookReadingSession::normalizedView({"a b."}), BookReadingSession::normalizedView({"a b"}));
    // No-break, thin and ideographic spaces and the line separator are spacing too.
    EXPECT_EQ(BookReadingSession::normalizedView({QStringLiteral("a\u00A0b\u2009c\u3000d\u2028e")}),
              "a b c d e");
}

// The turn does move to the second page here, but its text levels out to that of the first, so it
// counts as unchanged and is not admitted.
TEST_F(BookReadingSessionTest, APageThatDiffersOnlyByANoBreakSpaceIsNotReadAgain)
{
    book->pages = {{"The only page"}, {QStringLiteral("The\u00A0only page")}};
    make();
    start();
    finishReading();
    EXPECT_EQ(book->turns, 1);
    EXPECT_EQ(admittedTexts(), QStringList{"The only page"});
    EXPECT_EQ(session->phase(), BookReadingPhase::suspended(Suspension::unchangedView));
}

// Two pages of a file in less: each is read without the pager's status line, and the status's own change
// from page to page ("lines 1-24" to "lines 25-48") does not make an unchanged page look new.
TEST_F(BookReadingSessionTest, APageInAPagerIsReadWithoutItsStatusLine)
{
    book->pages = {{"The first page.\nbook.txt lines 1-24/48 50%"},
                   {"The second page.\n(END)"},
                   {"The second page.\nA |"}};
    make();
    start();
    finishReading();
    // Removing the status line leaves a line break at the end, yet the admitted texts have none:
    // the session trims what it passes on.
    EXPECT_EQ(admittedTexts(), (QStringList{"The first page.", "The second page."}));
}

// The same kind of window error can arrive at two moments, during the check before the turn or
// during the capture after it. Some errors end the reading for good, others suspend it so that the
// user can continue.
TEST_F(BookReadingSessionTest, WindowChangesEndOrSuspendTheReading)
{
    struct Case {
        const char* name;
        bool duringCapture; // else during the check before the page turn
        OCRKind error;
        // A bare kind converts to a phase, which lets the last case name just reading next to
        // phases that carry a reason.
        BookReadingPhase expected;
    };
    const Case cases[] = {
        {"resized while capturing", true, OCRKind::sourceWindowResized,
         BookReadingPhase::ended(BookReadingEndReason::sourceWindowResized)},
        {"resized before the turn", false, OCRKind::sourceWindowResized,
         BookReadingPhase::ended(BookReadingEndReason::sourceWindowResized)},
        {"moved off the screen", true, OCRKind::readingAreaOffDisplay,
         BookReadingPhase::ended(BookReadingEndReason::readingAreaUnavailable)},
        {"closed before the turn", false, OCRKind::readingAreaUnavailable,
         BookReadingPhase::ended(BookReadingEndReason::readingAreaUnavailable)},
        {"covered by another window of the book", false, OCRKind::pageWindowNotInFront,
         BookReadingPhase::suspended(Suspension::pageWindowNotInFront)},
        {"window gone from the screen", true, OCRKind::sourceWindowUnavailable,
         BookReadingPhase::suspended(Suspension::sourceUnavailable)},
        {"recognition broken", true, OCRKind::recognitionFailed,
         BookReadingPhase::suspended(Suspension::textRecognitionUnavailable)},
        {"capture failed", true, OCRKind::captureFailed, BookReadingPhase::suspended(Suspension::ocrFailure)},
        {"an unexpected check error turns the page anyway", false, OCRKind::captureFailed,
         BookReadingPhase::Kind::reading},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        book = std::make_shared<FakeBook>();
        book->pages = {{"Page one"}, {"Page two"}};
        admitted.clear();
        make();
        // The first page is read without trouble, and the error is queued only afterwards. This
        // makes the failure one that happens after reading has begun, which has other results than
        // a failure at the start.
        start();
        (c.duringCapture ? book->recognitionErrors : book->windowErrors).push_back(OCRCaptureError(c.error));
        finishReading();
        EXPECT_EQ(session->phase(), c.expected);
        // A failed capture comes after the turn, so one turn is counted. An error in the check
        // before the turn keeps the key from being sent, except for the unexpected error, which
        // lets it go out.
        EXPECT_EQ(book->turns, c.expected == PhaseKind::reading ? 1 : c.duringCapture ? 1 : 0);
        // With an end reason set, resume, pause and start must all leave the phase alone, and no
        // admission may remain active.
        if (c.expected.endReason()) {
            // Final: nothing but stop moves it.
            session->resume();
            session->pause();
            session->start();
            settle();
            EXPECT_EQ(session->phase(), c.expected);
            EXPECT_FALSE(session->activeAdmissionID());
        }
    }
}

// Until a first region has been taken by playback there is nothing to go back to, so errors that
// would later suspend the session give a failed start instead.
TEST_F(BookReadingSessionTest, FailuresBeforeAnyRegionWasReadFailToStart)
{
    struct Case {
        const char* name;
        std::optional<OCRKind> recognition;
        std::optional<BookReadingAdmissionError> admission;
        BookReadingStartupFailure expected;
    };
    const Case cases[] = {
        {"window not found",
         OCRKind::sourceWindowUnavailable,
         {},
         BookReadingStartupFailure::sourceUnavailable},
        {"capture refused", OCRKind::permissionRequired, {}, BookReadingStartupFailure::ocrFailure},
        {"recognition broken",
         OCRKind::recognitionFailed,
         {},
         BookReadingStartupFailure::textRecognitionUnavailable},
        {"playback refused",
         {},
         BookReadingAdmissionError::admissionRejected,
         BookReadingStartupFailure::admissionFailure},
        {"nothing to read after the reader helper",
         {},
         BookReadingAdmissionError::noUsableText,
         BookReadingStartupFailure::noUsableText},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        book = std::make_shared<FakeBook>();
        book->pages = {{"Page one"}};
        if (c.recognition)
            book->recognitionErrors.push_back(OCRCaptureError(*c.recognition));
        // Replaces the whole queue, so an answer left over from a case that failed in recognition
        // does not reach the next one. The empty answer of those cases would mean accepted.
        admissionAnswers = {c.admission};
        make();
        start();
        EXPECT_EQ(session->phase(), BookReadingPhase::failedToStart(c.expected));
        EXPECT_FALSE(session->activeAdmissionID());
    }
}

TEST_F(BookReadingSessionTest, ARefusedAdmissionAfterReadingSuspendsAndContinueAdmitsTheSameRegion)
{
    book->pages = {{"Left", "Right"}};
    make({leftPage, rightPage});
    start();
    // Queued after the left page has been taken, so the refusal falls on the right page.
    admissionAnswers = {BookReadingAdmissionError::admissionRejected};
    finishReading();
    EXPECT_EQ(session->phase(), BookReadingPhase::suspended(Suspension::admissionFailure));
    session->resume();
    settle();
    EXPECT_EQ(session->phase(), PhaseKind::reading);
    // The left page is not read a second time. The refused request is missing from the list
    // because a refusal from the queue is not recorded.
    EXPECT_EQ(admittedTexts(), (QStringList{"Left", "Right"}));

    // An answer for another admission is refused too.
    admissionAnswersWithAnotherID = true;
    session->regionPlaybackFailed(*session->activeAdmissionID());
    // The suspension is in place as soon as the call returns, without running the executor.
    EXPECT_EQ(session->phase(), BookReadingPhase::suspended(Suspension::playbackFailure));
    session->resume();
    settle();
    EXPECT_EQ(session->phase(), BookReadingPhase::suspended(Suspension::admissionFailure));
    // The second "Right" is the request that was answered under another id: admit() had recorded
    // it before the session turned the answer down.
    EXPECT_EQ(admittedTexts(), (QStringList{"Left", "Right", "Right"}));
}

TEST_F(BookReadingSessionTest, PageTurnFailuresSuspend)
{
    struct Case {
        BookPageTurnError error;
        Suspension expected;
    };
    for (const Case& c :
         {Case{BookPageTurnError::unavailable, Suspension::pageTurnAccessUnavailable},
          Case{BookPageTurnError::eventCreationFailed, Suspension::pageTurnEventCreationFailed},
          Case{BookPageTurnError::notFocused, Suspension::pageTurnFailed}}) {
        book = std::make_shared<FakeBook>();
        book->pages = {{"One"}, {"Two"}};
        // One error only, so the first attempt fails and the attempt after resume goes through.
        book->turnErrors = {c.error};
        make();
        start();
        finishReading();
        EXPECT_EQ(session->phase(), BookReadingPhase::suspended(c.expected));
        // Continue turns the page again.
        session->resume();
        settle();
        // The refused attempt is not counted, so this one turn is the successful repeat.
        EXPECT_EQ(book->turns, 1);
        EXPECT_EQ(session->phase(), PhaseKind::reading);
    }
}

// Once the key has gone out, a pause at any moment of the turn resumes on the page shown: no second key.
TEST_F(BookReadingSessionTest, PauseAfterThePageTurnedResumesOnThePageShown)
{
    // The pause falls in the wait after the turn, while the new page's text is being recognised,
    // or while that text waits for playback to take it.
    enum class Moment { renderWait, newPageRecognition, newPageAdmission };
    for (const Moment moment : {Moment::renderWait, Moment::newPageRecognition, Moment::newPageAdmission}) {
        SCOPED_TRACE(int(moment));
        book = std::make_shared<FakeBook>();
        book->pages = {{"One"}, {"Two"}, {"Three"}};
        admitted.clear();
        make();
        start();
        // Switched on only now, so the first page was read normally and the hold affects the page
        // after the turn.
        book->holdsRecognition = moment == Moment::newPageRecognition;
        holdsAdmission = moment == Moment::newPageAdmission;
        // finishReading() is avoided here because it settles, which would run past the render
        // wait.
        session->regionPlaybackFinished(*session->activeAdmissionID());
        executor.runUntilIdle(); // turned; now waiting for the page to render
        ASSERT_EQ(session->phase(), PhaseKind::transitioning);
        ASSERT_EQ(book->turns, 1);
        // Lets the render wait elapse and brings the session as far as the recognition or
        // admission that is being held.
        if (moment != Moment::renderWait)
            settle();
        const int generation = session->transitionGeneration();
        session->pause();
        EXPECT_GT(session->transitionGeneration(), generation);
        // Cleared before the release, so a recognition started by the later resume is answered
        // from the book and not held as well.
        book->holdsRecognition = false;
        // The late answers arrive while the session is paused and must not move it. For the
        // moments that held nothing, both releases do nothing.
        book->release(QStringLiteral("Two"));
        releaseAdmission();
        holdsAdmission = false;
        settle();
        EXPECT_EQ(session->phase(), PhaseKind::paused);

        session->resume();
        settle();
        // A second key would have made this 2 and shown "Three".
        EXPECT_EQ(book->turns, 1);
        EXPECT_EQ(session->phase(), PhaseKind::reading);
        EXPECT_EQ(admittedTexts().last(), QStringLiteral("Two"));
        EXPECT_FALSE(admittedTexts().contains(QStringLiteral("Three")));
    }
}

// A turn the book ignored while the session was paused: resume finds the page read already and turns again.
TEST_F(BookReadingSessionTest, PauseAfterAnIgnoredTurnResumesByTurningAgain)
{
    book->pages = {{"One"}, {"Two"}};
    make();
    start();
    // Set after the first page is being read; the next turn is then counted but leaves "One"
    // showing.
    book->keyIgnored = true;
    session->regionPlaybackFinished(*session->activeAdmissionID());
    executor.runUntilIdle();
    ASSERT_EQ(book->turns, 1);
    session->pause();
    // The render wait runs out during the pause, and the session must not go on by itself.
    settle();
    book->keyIgnored = false;
    session->resume();
    settle();
    // The ignored turn is the first, and the one after resume, which brings up "Two", is the
    // second.
    EXPECT_EQ(book->turns, 2);
    EXPECT_EQ(session->phase(), PhaseKind::reading);
    EXPECT_EQ(admittedTexts(), (QStringList{"One", "Two"}));
}

// A playback that ends during a pause is remembered but starts no turn. Resume then carries on as
// if it had just ended.
TEST_F(BookReadingSessionTest, PlaybackThatEndsWhilePausedIsDrainedOnResume)
{
    book->pages = {{"One"}, {"Two"}};
    make();
    start();
    session->pause();
    session->regionPlaybackFinished(*session->activeAdmissionID());
    settle();
    EXPECT_EQ(session->phase(), PhaseKind::paused);
    EXPECT_EQ(book->turns, 0);
    session->resume();
    settle();
    EXPECT_EQ(book->turns, 1);
    EXPECT_EQ(session->phase(), PhaseKind::reading);

    // Paused in the middle of a region: resume goes back to reading it.
    session->pause();
    session->resume();
    // Holds without settling: the region is still with playback, so resume has nothing to
    // recognise or admit.
    EXPECT_EQ(session->phase(), PhaseKind::reading);
}

TEST_F(BookReadingSessionTest, StopDuringRecognitionEndsEverythingAndTheLateTextIsDropped)
{
    book->pages = {{"One"}};
    book->holdsRecognition = true;
    make();
    session->start();
    // Runs the session up to the held recognition. The fixture's start() would do too, but the
    // test needs no render wait here.
    executor.runUntilIdle();
    ASSERT_EQ(book->held.size(), 1u);
    session->stop();
    EXPECT_EQ(session->phase(), PhaseKind::stopped);
    book->release(QStringLiteral("One"));
    settle();
    EXPECT_EQ(session->phase(), PhaseKind::stopped);
    EXPECT_TRUE(admitted.isEmpty());
    EXPECT_EQ(phases.back(), PhaseKind::stopped);
    // Stop in a final phase reports stopped again.
    session->stop();
    // recognizing from the start, then stopped twice, once for each call of stop.
    EXPECT_EQ(phases.size(), 3);
}

TEST_F(BookReadingSessionTest, PauseWhileTheRegionIsBeingAdmittedStaysPausedThenReads)
{
    book->pages = {{"One"}, {"Two"}};
    make();
    holdsAdmission = true;
    start();
    ASSERT_EQ(session->phase(), PhaseKind::admitting);
    ASSERT_EQ(admitted.size(), 1);
    session->pause();
    // Playback takes the region while the session is paused: the answer still counts.
    releaseAdmission();
    settle();
    EXPECT_EQ(session->phase(), PhaseKind::paused);
    // The answer that came during the pause has made the region active, although the phase has not
    // changed.
    ASSERT_TRUE(session->activeAdmissionID());
    EXPECT_TRUE(session->hasAdmittedPlayableRegion());
    holdsAdmission = false;
    session->resume();
    // The region is already with playback, so resume goes straight to reading and does not admit
    // it again.
    EXPECT_EQ(session->phase(), PhaseKind::reading);
    finishReading();
    EXPECT_EQ(admittedTexts(), (QStringList{"One", "Two"}));
}

// However pause, resume and the admission's answer interleave, the session ends up reading, waiting for
// the user, or finished with its reason: never in reading with nothing being played.
TEST_F(BookReadingSessionTest, PauseAndResumeAroundAnAdmissionNeverLeaveItReadingNothing)
{
    // Each name gives the order of the three events as the test plays them. In the last one the
    // session is not resumed at all.
    enum class Order { answerPauseResume, pauseAnswerResume, pauseResumeAnswer, pauseAnswer };
    using Error = BookReadingAdmissionError;
    struct Case {
        const char* name;
        bool afterReading; // a region was read before this one
        // Empty means that playback takes the region; otherwise it refuses with this error.
        std::optional<Error> answer;
        Order order;
        BookReadingPhase expected;
        QStringList admittedTexts;
    };
    const BookReadingPhase reading = PhaseKind::reading, paused = PhaseKind::paused;
    const BookReadingPhase suspended = BookReadingPhase::suspended(Suspension::admissionFailure);
    const BookReadingPhase noText = BookReadingPhase::failedToStart(BookReadingStartupFailure::noUsableText);
    const BookReadingPhase refused =
        BookReadingPhase::failedToStart(BookReadingStartupFailure::admissionFailure);
    // A held admission is listed before it is refused, so a text admitted again appears twice:
    // "One", "Two", "Two" means that "Two" was refused and then taken.
    const QStringList first{"One"}, again{"One", "One"}, second{"One", "Two"},
        secondAgain{"One", "Two", "Two"}, third{"One", "Two", "Three"};
    const Case cases[] = {
        {"taken, answer first", false, {}, Order::answerPauseResume, reading, first},
        {"taken while paused", false, {}, Order::pauseAnswerResume, reading, first},
        {"taken after resume", false, {}, Order::pauseResumeAnswer, reading, first},
        {"taken, still paused", false, {}, Order::pauseAnswer, paused, first},
        {"refused first, answer first", false, Error::admissionRejected, Order::answerPauseResume, refused,
         first},
        {"refused first while paused: resume admits again", false, Error::admissionRejected,
         Order::pauseAnswerResume, reading, again},
        {"refused first after resume", false, Error::admissionRejected, Order::pauseResumeAnswer, refused,
         first},
        {"refused first, still paused", false, Error::admissionRejected, Order::pauseAnswer, paused, first},
        {"refused later, answer first: suspended, and resume continues", true, Error::admissionRejected,
         Order::answerPauseResume, reading, secondAgain},
        {"refused later while paused: resume admits again", true, Error::admissionRejected,
         Order::pauseAnswerResume, reading, secondAgain},
        {"refused later after resume", true, Error::admissionRejected, Order::pauseResumeAnswer, suspended,
         second},
        {"nothing to read first while paused", false, Error::noUsableText, Order::pauseAnswer, noText, first},
        {"nothing to read first after resume", false, Error::noUsableText, Order::pauseResumeAnswer, noText,
         first},
        {"nothing to read later while paused: resume turns the page", true, Error::noUsableText,
         Order::pauseAnswerResume, reading, third},
        {"nothing to read later after resume: the page turns", true, Error::noUsableText,
         Order::pauseResumeAnswer, reading, third},
        {"nothing to read later, still paused", true, Error::noUsableText, Order::pauseAnswer, paused,
         second},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        book = std::make_shared<FakeBook>();
        book->pages = {{"One"}, {"Two"}, {"Three"}};
        admitted.clear();
        heldAdmissions.clear();
        make();
        // The admission under test is the first one, or, after a reading, the second. In that case
        // the first must be taken at once, and holding begins only before finishReading().
        holdsAdmission = !c.afterReading;
        start();
        if (c.afterReading) {
            holdsAdmission = true;
            finishReading();
        }
        ASSERT_EQ(session->phase(), PhaseKind::admitting);
        ASSERT_EQ(heldAdmissions.size(), 1u);
        // Whatever the session admits from here on is taken at once.
        holdsAdmission = false;
        // Gives the answer and lets the session act on it completely before the next event.
        const auto answer = [&] {
            releaseAdmission(c.answer);
            settle();
        };
        if (c.order == Order::answerPauseResume)
            answer();
        session->pause();
        if (c.order == Order::pauseAnswerResume || c.order == Order::pauseAnswer)
            answer();
        if (c.order != Order::pauseAnswer)
            session->resume();
        // Runs the session before a late answer arrives. Resuming with a request still open must
        // not send a second one, which is why "taken after resume" expects a single "One".
        settle();
        if (c.order == Order::pauseResumeAnswer)
            answer();

        EXPECT_EQ(session->phase(), c.expected);
        EXPECT_EQ(admittedTexts(), c.admittedTexts);
        // Reading means a region is with playback, and its end moves the reading on.
        if (session->phase() == PhaseKind::reading)
            EXPECT_EQ(session->activeAdmissionID(), std::optional<QUuid>(admitted.back().id));
        if (!session->isActive())
            EXPECT_FALSE(session->activeAdmissionID());
    }
}

TEST_F(BookReadingSessionTest, StartOnlyFromIdle)
{
    book->pages = {{"One"}};
    make();
    start();
    // Noted while reading, so that a second start that captured the page again would show as a
    // higher count.
    const int recognitions = book->recognitions;
    session->start();
    settle();
    EXPECT_EQ(book->recognitions, recognitions);
    EXPECT_EQ(session->phase(), PhaseKind::reading);
}

} // namespace
} // namespace vz
