// Book reading in the state: the start's checks, one queue item per admitted region, the phases turned
// into the status line and the notices, and playback handed back to the session; a scripted book behind
// the state's recognizer and page turner, and a recorded read start.
#include "Vevozozu/book-reading/control/BookReadingControl.h"

#include "Vevozozu/app-state/groups/Capture.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/Permissions.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/tests/AppStateFixture.h"
#include "Vevozozu/book-reading/BookReadingSession.h"
#include "platform/async/Errors.h"

#include <deque>

namespace vz {
namespace {

using PhaseKind = BookReadingPhase::Kind;

const OCRSelectionRegion page{1, QRectF(0, 0, 400, 600)};
// Seventeen words, for which the queue item test below expects an estimated duration of exactly 20
// seconds.
const QString wordsOf17 = QStringLiteral("one two three four five six seven eight nine ten eleven twelve "
                                         "thirteen fourteen fifteen sixteen seventeen");

// One object is both recognizer and page turner, so a turn moves the page index that the next
// recognition reads. With two pages the first recognition gives page 0, a turn sets the index to
// 1, and the next recognition gives page 1.
struct ScriptedBook final : BookOCRRecognizing, BookPageTurning {
    QStringList pages;
    int page = 0;
    std::deque<OCRCaptureError> recognitionErrors;
    bool access = true;
    // The answer to an access request while access is false. A grant does not set access, so the
    // preflight goes on saying no.
    bool granted = false;
    int turns = 0;

    Task<Result<QString, OCRCaptureError>> recognizeText(OCRSelectionRegion, qint32, BookReadingTextOrderMode,
                                                         BookSourceWindowGuard&) override
    {
        if (!recognitionErrors.empty()) {
            // Copied before pop_front, which would leave a reference to the front element
            // dangling.
            const OCRCaptureError error = recognitionErrors.front();
            recognitionErrors.pop_front();
            co_return fail(error);
        }
        // QStringList::value gives an empty string for an index out of range, so a book with no
        // pages reads as blank instead of crashing.
        co_return pages.value(page);
    }
    Task<Status<OCRCaptureError>> verifyPageWindow(OCRSelectionRegion, qint32,
                                                   BookSourceWindowGuard&) override
    {
        co_return Unit{};
    }
    bool preflightPostEventAccess() override { return access; }
    Task<bool> requestPostEventAccess() override { co_return access || granted; }
    Task<Status<BookPageTurnError>> turnPage(BookPageTurnKey, BookPageTurnTarget) override
    {
        ++turns;
        // Stops at the last page: with two pages the index goes 0, 1, 1, and a further turn makes
        // the same text come back.
        page = std::min<int>(page + 1, pages.size() - 1);
        co_return Unit{};
    }
};

struct Guidance final : PermissionGuidancePresenting {
    QList<PermissionGuidanceKind> presented;
    bool goesOn = true;
    bool presentGuidance(PermissionGuidanceKind kind) override
    {
        presented << kind;
        return goesOn;
    }
};
struct Feedback final : MenuBarActionFeedbackPresenting {
    QList<MenuBarActionFeedback> shown;
    int withdrawals = 0;
    void present(const MenuBarActionFeedback& f) override { shown << f; }
    void withdrawBookReadingSuspensionFeedback() override { ++withdrawals; }
};
struct Identity final : AppIdentityDiagnosing {
    std::optional<QString> bundleIdentifier() const override { return QStringLiteral("vevozozu"); }
};

// The state and the control are built together by the first call of app(); until then control is
// null, so a test calls app() before it uses control. The scripted services are shared with the
// environment, so a test can change their answers after the build.
class BookReadingControlTest : public test::AppStateTest {
public:
    std::shared_ptr<ScriptedBook> book = std::make_shared<ScriptedBook>();
    std::shared_ptr<Guidance> guidance = std::make_shared<Guidance>();
    std::shared_ptr<Feedback> feedback = std::make_shared<Feedback>();
    std::unique_ptr<BookReadingControl> control;
    struct Enqueued {
        ReadNowPlaybackRequest request;
        PlaybackEnqueueOptions options;
    };
    // Requests are only recorded and nothing plays, so a test reports the end of a region itself,
    // through bookReadingRegionFinished or bookReadingPlaybackFailed.
    QList<Enqueued> enqueued;
    bool admits = true;
    bool captureAllowed = true;
    int stops = 0;

    AppStateEnvironment environment()
    {
        AppStateEnvironment env = AppStateTest::environment();
        env.services.bookOCRRecognizer = book;
        env.services.bookPageTurner = book;
        env.services.permissionGuidancePresenter = guidance;
        env.services.menuBarActionFeedbackPresenter = feedback;
        env.services.appIdentityDiagnostics = std::make_shared<Identity>();
        return env;
    }
    AppState& app()
    {
        if (!m_app) {
            m_app = std::make_unique<AppState>(environment());
            BookReadingControl::Dependencies d;
            d.enqueuePlaybackRequest = [this](ReadNowPlaybackRequest r,
                                              PlaybackEnqueueOptions o) -> Task<bool> {
                enqueued.append({r, o});
                co_return admits;
            };
            d.prepareSpeechText = [](const QString& text,
                                     const std::optional<ReaderHelperSourceApplication>& a) {
                ReaderHelperProcessingResult result;
                result.originalText = text;
                result.text = text;
                result.sourceApplication = a;
                return result;
            };
            d.screenCaptureAllowed = [this] { return captureAllowed; };
            d.requestScreenCapture = [] { return false; };
            d.stopPlaybackImmediately = [this] { ++stops; };
            d.ownProcessIdentifier = 777;
            // The service fields come from the state's own services, so the state has to exist
            // first.
            d.takeServices(m_app->services());
            control = std::make_unique<BookReadingControl>(*m_app, std::move(d));
        }
        return *m_app;
    }
    // A request that passes the checks on regions and on the target app. A refusal case spoils one
    // thing in it or in the state, so the message it gets has a single cause.
    BookReadingControl::StartRequest request(ReadActionOrigin origin = ReadActionOrigin::menuBar)
    {
        BookReadingControl::StartRequest r;
        r.regions = {page};
        r.processIdentifier = 4242;
        r.bundleIdentifier = QStringLiteral("org.example.Reader");
        r.sourceApplication = ReaderHelperSourceApplication{
            QStringLiteral("org.example.Reader"), QStringLiteral("Reader"), QStringLiteral("Book.pdf")};
        r.origin = origin;
        return r;
    }
    // Runs ready work, then moves the manual clock half a second at a time while timers are
    // pending. Timers are looked at after the run because the work may have set new ones. The 50
    // rounds cover at most 25 seconds, so a timer that keeps renewing itself cannot hang the test;
    // at the limit settle returns without failing.
    void settle()
    {
        for (int i = 0; i < 50; ++i) {
            executor.runUntilIdle();
            if (executor.pendingTimers() == 0)
                return;
            executor.advance(0.5);
        }
    }
    QString status() { return app().status().captureStatus(); }
    // The cast reaches phase() on the concrete session. The pointer owns nothing and is good only
    // while the session lives; with no active session it is null.
    BookReadingSession* session()
    {
        return static_cast<BookReadingSession*>(app().capture().activeBookReadingSession().get());
    }

    // A fresh state for the next case of a table.
    void fresh()
    {
        // The control was built on *m_app, so it goes before the state. The next app() call builds
        // both anew.
        control.reset();
        m_app.reset();
        // The feedback object outlives the state, and notices left by an earlier case would break
        // the exact comparison of the next.
        feedback->shown.clear();
    }

private:
    std::unique_ptr<AppState> m_app;
};

// A service the composition forgot stops the start, naming the field, instead of going silently dead.
TEST_F(BookReadingControlTest, AnEmptyServiceStopsConstructionNamingIt)
{
    // The threadsafe style starts the test binary again for each death check and runs this test up
    // to that statement, so the child process builds its own app() as well.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    app();
    using Emptying = void (*)(BookReadingControl::Dependencies&);
    const struct {
        const char* field;
        Emptying empty;
    } cases[] = {
        {"appIdentity", [](BookReadingControl::Dependencies& d) { d.appIdentity = nullptr; }},
        {"permissionGuidance", [](BookReadingControl::Dependencies& d) { d.permissionGuidance = nullptr; }},
        {"notices", [](BookReadingControl::Dependencies& d) { d.notices = nullptr; }},
        {"ocr", [](BookReadingControl::Dependencies& d) { d.ocr = nullptr; }},
        {"recognizer", [](BookReadingControl::Dependencies& d) { d.recognizer = nullptr; }},
        {"pageTurner", [](BookReadingControl::Dependencies& d) { d.pageTurner = nullptr; }},
        {"waitForPageRender", [](BookReadingControl::Dependencies& d) { d.waitForPageRender = nullptr; }},
    };
    for (const auto& c : cases) {
        BookReadingControl::Dependencies d;
        // Every service is filled first, so the field emptied next is the sole cause of the death.
        d.takeServices(app().services());
        c.empty(d);
        const std::string message =
            std::string("BookReadingControl::Dependencies: the composition left its ") + c.field + " empty";
        EXPECT_DEATH(BookReadingControl(app(), std::move(d)), message);
    }
    // The state's services fill every one of them.
    BookReadingControl::Dependencies d;
    d.takeServices(app().services());
    // No expectation follows: a service left empty would end the process here, so reaching the end
    // of the test is the check.
    BookReadingControl filled(app(), std::move(d));
}

// Each case runs for both origins. The status line gets the refusal either way, while the notice
// appears for the menu bar alone.
TEST_F(BookReadingControlTest, StartRefusals)
{
    struct Case {
        const char* name;
        std::function<void(BookReadingControlTest&, BookReadingControl::StartRequest&)> arrange;
        QString message;
    };
    const QString busy =
        QStringLiteral("Finish the current activity before starting Book / Document Reading.");
    const QString own = QStringLiteral("Choose the Book / Document app before starting Book / Document "
                                       "Reading. Vevozozu cannot turn its own pages.");
    // The last two cases each change one half of the target's identity: our identifier with a
    // foreign process, then our process with a foreign identifier. Either match alone is enough
    // for a refusal.
    const Case cases[] = {
        {"no regions", [](auto&, auto& r) { r.regions.clear(); },
         QStringLiteral("Select at least one page region before starting Book / Document Reading.")},
        {"an engine installs", [](auto& t, auto&) { t.app().engines().setIsInstallingBackend(true); }, busy},
        {"a capture recognizes", [](auto& t, auto&) { t.app().capture().setIsPerformingOCR(true); }, busy},
        {"the timeline plays",
         [](auto& t, auto&) {
             auto metrics = t.app().queue().queueTransportMetrics();
             metrics.hasActiveTimelinePlayback = true;
             t.app().queue().setQueueTransportMetrics(metrics);
         },
         busy},
        {"our own identifier", [](auto&, auto& r) { r.bundleIdentifier = QStringLiteral("vevozozu"); }, own},
        {"our own process", [](auto&, auto& r) { r.processIdentifier = 777; }, own},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto origin : {ReadActionOrigin::menuBar, ReadActionOrigin::background}) {
            fresh();
            auto r = request(origin);
            // Builds the control for the cases that change just the request: after fresh() it is
            // null, and the start below needs it.
            app();
            c.arrange(*this, r);
            control->startBookReading(r);
            // Checked without settle(): the refusal is written inside startBookReading itself,
            // before any queued work runs.
            EXPECT_EQ(status(), c.message);
            EXPECT_FALSE(app().capture().activeBookReadingSession());
            if (origin == ReadActionOrigin::background)
                EXPECT_TRUE(feedback->shown.isEmpty());
            else
                EXPECT_EQ(feedback->shown, (QList<MenuBarActionFeedback>{
                                               {QStringLiteral("Couldn’t Start Book / Document Reading"),
                                                c.message, MenuBarActionFeedback::Kind::readAction}}));
        }
    }
}

TEST_F(BookReadingControlTest, PermissionsMissingAtTheStart)
{
    app();
    captureAllowed = false;
    control->startBookReading(request());
    EXPECT_EQ(app().permissions().screenRecordingPermissionState(),
              ScreenRecordingPermissionState::notGranted);
    EXPECT_EQ(status(), guidance->explanation(PermissionGuidanceKind::bookReading));
    // The origin is the menu bar, yet the missing permission brings no notice; its explanation
    // goes to the status line.
    EXPECT_TRUE(feedback->shown.isEmpty());
    EXPECT_FALSE(app().capture().activeBookReadingSession());

    // Keys may not be sent: the guidance, then the desktop's answer.
    captureAllowed = true;
    book->access = false;
    guidance->goesOn = false;
    control->startBookReading(request());
    settle();
    EXPECT_EQ(guidance->presented, QList<PermissionGuidanceKind>{PermissionGuidanceKind::bookPageTurn});
    EXPECT_EQ(status(), guidance->explanation(PermissionGuidanceKind::bookPageTurn));
    EXPECT_FALSE(app().capture().activeBookReadingSession());
    guidance->goesOn = true;
    // The guidance is accepted this time, but granted is still false, so the desktop's refusal
    // ends the start.
    control->startBookReading(request());
    settle();
    EXPECT_FALSE(app().capture().activeBookReadingSession());
    book->granted = true;
    // The page needs usable text, since a start that finds none releases its session, as
    // AStartFailureReleasesTheSession shows.
    book->pages = {QStringLiteral("Page one.")};
    control->startBookReading(request());
    settle();
    EXPECT_TRUE(app().capture().activeBookReadingSession());
}

TEST_F(BookReadingControlTest, ReadsARegionAsAQueueItemThenTurnsThePage)
{
    book->pages = {wordsOf17, QStringLiteral("The second page.")};
    app();
    control->startBookReading(request());
    const auto sessionID = control->activeSessionID();
    ASSERT_TRUE(sessionID);
    EXPECT_EQ(status(), QStringLiteral("Book / Document Reading is recognizing the current page."));
    settle();
    ASSERT_EQ(enqueued.size(), 1);
    const Enqueued& first = enqueued[0];
    ASSERT_TRUE(first.options.queueItemOverride);
    const QueueItem& item = *first.options.queueItemOverride;
    // The request and the queue item carry the same id, and the finish report passes it back to
    // name the region that ended.
    EXPECT_EQ(item.id, first.request.id);
    EXPECT_EQ(item.source, ContentSource::bookDocument);
    EXPECT_EQ(item.detail, QStringLiteral("Added from Book / Document Reading."));
    EXPECT_EQ(item.completionOwner, ReadNowCompletionOwner::bookReading(*sessionID));
    EXPECT_EQ(item.estimatedDurationSeconds, 20);
    EXPECT_EQ(first.options.playlistItemIDOverride, sessionID);
    EXPECT_EQ(first.request.sourceContext->displayName, QStringLiteral("Reader"));
    EXPECT_EQ(status(), BookReadingControl::admittedStatus);
    // The session now waits: it is the finish report, not the admission, that makes it turn the
    // page.
    EXPECT_EQ(session()->phase(), PhaseKind::reading);

    // Another session's report changes nothing, not even the status line.
    control->bookReadingRegionFinished(item.id, QUuid::createUuid());
    EXPECT_EQ(status(), BookReadingControl::admittedStatus);
    // With the right session id the report leads to one turn, a recognition of the new page and a
    // second queue item. The page has a single region, so one report completes it.
    control->bookReadingRegionFinished(item.id, *sessionID);
    settle();
    EXPECT_EQ(book->turns, 1);
    ASSERT_EQ(enqueued.size(), 2);
    EXPECT_EQ(enqueued[1].request.text, QStringLiteral("The second page."));
    EXPECT_EQ(enqueued[1].options.playlistItemIDOverride, sessionID);

    // The player's stop releases the session; a late admission is refused.
    control->stopSession();
    EXPECT_FALSE(app().capture().activeBookReadingSession());
    EXPECT_FALSE(control->activeSessionID());
    bool cancelled = false;
    // The lambda is a named local because a coroutine lambda keeps its captures in the closure
    // object, which must outlive the suspended task; the closure of a temporary would be gone
    // before the task resumes.
    const auto late = [&]() -> Task<void> {
        try {
            // The id is that of the session just ended. The refusal arrives as an exception and
            // not as a returned failure, hence the catch.
            co_await control->admitBookReadingText(QStringLiteral("Late"), {4242, std::nullopt},
                                                   QUuid::createUuid(), *sessionID, {4242, std::nullopt},
                                                   std::nullopt);
        } catch (const CancellationError&) {
            cancelled = true;
        }
    };
    auto handle = spawn(executor, late());
    executor.runUntilIdle();
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(enqueued.size(), 2);
}

// A page longer than the cap whose cut falls inside a character outside the Basic Multilingual Plane: the
// queued text stops before that character instead of ending in half of it.
TEST_F(BookReadingControlTest, ALongPageIsCutBetweenCharacters)
{
    const QString emoji = QStringLiteral("\U0001F600");
    const qsizetype cap = BookReadingControl::maximumRegionTextLength;
    // The x's fill cap - 1 UTF-16 units, so the emoji's surrogate pair takes the units at index
    // cap - 1 and cap. A plain cut after cap units would keep the first half of the pair; the
    // expected text is therefore cap - 1 long.
    book->pages = {QString(cap - 1, u'x') + emoji + QStringLiteral(" after")};
    app();
    control->startBookReading(request());
    settle();
    ASSERT_EQ(enqueued.size(), 1);
    const QString queued = enqueued[0].request.text;
    EXPECT_EQ(queued, QString(cap - 1, u'x'));
    EXPECT_TRUE(queued.isValidUtf16());
    ASSERT_TRUE(enqueued[0].options.queueItemOverride);
    EXPECT_EQ(enqueued[0].options.queueItemOverride->fullText, queued);
    // A pair that fits is kept whole.
    EXPECT_EQ(BookReadingControl::sanitizedRegionText(QString(cap - 2, u'x') + emoji + QStringLiteral("y")),
              QString(cap - 2, u'x') + emoji);
}

TEST_F(BookReadingControlTest, PhasesBecomeStatusAndNotices)
{
    book->pages = {QStringLiteral("One."), QStringLiteral("Two.")};
    app();
    control->startBookReading(request());
    settle();
    const QUuid sessionID = *control->activeSessionID();

    // A failed region: the playback message, then the suspension's own status and notice.
    control->bookReadingPlaybackFailed(enqueued[0].request.id, sessionID, QStringLiteral("Engine failed."));
    EXPECT_EQ(app().status().playbackStatus(), QStringLiteral("Engine failed."));
    EXPECT_EQ(status(),
              QStringLiteral("Book / Document Reading playback failed. Select Continue to retry, or "
                             "Stop to end this reading."));
    // A playback failure suspends the session instead of ending it: the notice names the reason,
    // and resumeSession() clears it and queues a second request.
    EXPECT_EQ(app().player().bookReadingSuspensionNotice(), BookReadingSuspensionReason::playbackFailure);
    ASSERT_FALSE(feedback->shown.isEmpty());
    EXPECT_EQ(feedback->shown.back().kind, MenuBarActionFeedback::Kind::bookReadingSuspension);
    control->resumeSession();
    settle();
    EXPECT_EQ(app().player().bookReadingSuspensionNotice(), std::nullopt);
    EXPECT_EQ(enqueued.size(), 2);

    // The window resized: an end, whatever the origin; playback stops and the session goes.
    book->recognitionErrors.push_back(OCRCaptureError(OCRCaptureError::Kind::sourceWindowResized));
    control->bookReadingRegionFinished(enqueued[1].request.id, sessionID);
    settle();
    // The count covers the whole test, so the suspension before did not go through
    // stopPlaybackImmediately; the end of the session did.
    EXPECT_EQ(stops, 1);
    EXPECT_FALSE(app().capture().activeBookReadingSession());
    EXPECT_EQ(feedback->shown.back().title,
              QStringLiteral("Book / Document Reading stopped. The window was resized."));
    EXPECT_EQ(status(), feedback->shown.back().message);
}

TEST_F(BookReadingControlTest, AStartFailureReleasesTheSession)
{
    // Whitespace counts as no usable text, so the failure comes from recognition, after the start
    // was accepted.
    book->pages = {QStringLiteral("  ")};
    app();
    control->startBookReading(request(ReadActionOrigin::background));
    settle();
    EXPECT_FALSE(app().capture().activeBookReadingSession());
    EXPECT_EQ(status(),
              QStringLiteral("Book / Document Reading found no usable text in the selected page region."));
    EXPECT_TRUE(feedback->shown.isEmpty());
    EXPECT_EQ(app().player().bookReadingSuspensionNotice(), std::nullopt);
}

TEST(BookReadingRegionText, ControlCharactersNeverReachSpeechAndTheLengthIsBounded)
{
    // Four characters turn into one space each: the bell, the tab, U+202E and the line separator
    // U+2028. The newline is kept.
    EXPECT_EQ(BookReadingControl::sanitizedRegionText(QStringLiteral("a\u0007b\tc\nd\u202Ee\u2028f")),
              QStringLiteral("a b c\nd e f"));
    EXPECT_EQ(BookReadingControl::sanitizedRegionText(QString(50000, u'x')).size(),
              BookReadingControl::maximumRegionTextLength);
}

} // namespace
} // namespace vz
