/*
 * Runs the book page path of the capture service on in-memory displays and windows with a fake
 * recognizer. A first call on an area that a source window covers records the windows under it in
 * the guard; later calls with the same guard are judged against that baseline, so the tests read
 * or verify once, change the windows and call again. Table tests build a new rig for each case to
 * keep baselines, screenshots and answers apart. A manual executor drives the tasks, and the last
 * test also reads the layout decision from the log.
 */
#include "Vevozozu/ocr-capture/OCRCaptureService.h"
#include "Vevozozu/ocr-capture/tests/OCRTestFakes.h"
#include "platform/async/Async.h"
#include "platform/async/ManualExecutor.h"

#include <QLoggingCategory>

#include <gtest/gtest.h>

namespace vz {
namespace {

using Kind = OCRCaptureError::Kind;

constexpr qint32 sourcePID = 4242;
constexpr quint32 pageWindow = 10, otherAppWindow = 20;
// Lies wholly inside the page window's frame, which spans 100 to 900 across and 100 to 700 down,
// and ends at x 600 on a display 1440 points wide. The expected rectangles of the moved windows
// follow from these numbers.
const OCRSelectionRegion region{1, QRectF(200, 200, 400, 300)};

// Stores the task's result where the caller can poll for it; the optional must outlive the
// coroutine, which writes through the pointer after a suspension.
template <class T> Task<void> into(Task<T> task, std::optional<T>* out)
{
    out->emplace(co_await std::move(task));
}

// The service on in-memory windows; a fresh one for each case of a table.
struct BookCaptureRig {
    ManualExecutor executor;
    test::FakeCapturer screen;
    InMemoryWindowCapturer windows;
    std::shared_ptr<test::FakeRecognizer> recognizer = std::make_shared<test::FakeRecognizer>();
    // Declared after the capturers and the recognizer because it is built from them, and members
    // are constructed in order of declaration.
    OCRCaptureService service{screen, recognizer, false, nullptr, &windows};
    BookSourceWindowGuard guard;

    BookCaptureRig()
    {
        // Each display has an id, a frame in global points and a scale. Display 2 starts at x
        // 1440, right of display 1.
        windows.content = ShareableWindowContent{
            {{1, QRectF(0, 0, 1440, 900), 1}, {2, QRectF(1440, 0, 960, 540), 2}},
            {{pageWindow, sourcePID, QRectF(100, 100, 800, 600), 0, true},
             // Another program's window over the page: never drawn, never a reason to stop.
             {otherAppWindow, 99, QRectF(150, 150, 900, 700), 0, true}}};
        // Position 0 is the front, so the other program's window starts above the page.
        windows.order = WindowStackingOrder{{{otherAppWindow, 0}, {pageWindow, 1}}, {}};
    }

    template <class T> T await(Task<T> task)
    {
        std::optional<T> out;
        auto handle = spawn(executor, into(std::move(task), &out));
        // Nothing runs on the manual executor by itself: runUntil works through its tasks until
        // the result has arrived.
        EXPECT_TRUE(executor.runUntil([&] { return out.has_value(); }));
        return std::move(*out);
    }
    Result<QString, OCRCaptureError> page(OCRSelectionRegion r = region, bool experimental = false)
    {
        return await(service.recognizeText(r, sourcePID,
                                           experimental
                                               ? BookReadingTextOrderMode::experimentalAutomaticLayout
                                               : BookReadingTextOrderMode::standard,
                                           guard));
    }
    Status<OCRCaptureError> verify(OCRSelectionRegion r = region)
    {
        return await(service.verifyPageWindow(r, sourcePID, guard));
    }
    CapturableWindow& page10() { return windows.window(pageWindow); }
};

struct BookCaptureTest : ::testing::Test, BookCaptureRig {};

// Success becomes an empty optional, so one comparison in the tables covers both expected errors
// and expected success.
std::optional<Kind> errorOf(const auto& result)
{
    return result.ok() ? std::nullopt : std::optional(result.error().kind());
}

TEST_F(BookCaptureTest, FirstPageRecordsTheBaselineAndCapturesOnlyTheSourceWindows)
{
    const auto text = page();
    ASSERT_TRUE(text.ok()) << qPrintable(text.error().message());
    EXPECT_EQ(*text, QStringLiteral("Hello there"));
    ASSERT_EQ(windows.captures.size(), 1u);
    EXPECT_EQ(windows.captures[0].windowIDs, std::vector<quint32>{pageWindow});
    // Local and global coordinates agree on display 1, whose frame starts at the origin, and its
    // scale of 1 makes 400 by 300 points as many pixels.
    EXPECT_EQ(windows.captures[0].sourceRect, region.localRect);
    EXPECT_EQ(windows.captures[0].pixelSize, QSize(400, 300));
    EXPECT_EQ(guard.baselineWindowIDs(region), QSet<quint32>{pageWindow});
}

TEST_F(BookCaptureTest, LaterPagesFollowTheWindowOrFail)
{
    struct Case {
        const char* name;
        std::function<void(BookCaptureRig&)> change;
        std::optional<Kind> error;
        // The area shifts by as much as the window has moved since the baseline: 40 points right
        // turns x 200 into 240. A shift of 840 puts the right edge at 600 + 840 = 1440, still on
        // the display; 841 gives 1441 and is refused before any screenshot.
        QRectF capturedRect; // of the last screenshot, when it succeeds
        // Counts attempts for the second page only, those that fail or are thrown away included.
        std::size_t screenshots;
    } cases[] = {
        {"unmoved", [](auto&) {}, {}, QRectF(200, 200, 400, 300), 1},
        {"moved 40 points right",
         [](auto& t) { t.page10().frame.translate(40, 0); },
         {},
         QRectF(240, 200, 400, 300),
         1},
        {"moved so the area sticks out of the display by one point",
         [](auto& t) { t.page10().frame.translate(841, 0); },
         Kind::readingAreaOffDisplay,
         {},
         0},
        {"moved to the display's edge exactly",
         [](auto& t) { t.page10().frame.translate(840, 0); },
         {},
         QRectF(1040, 200, 400, 300),
         1},
        {"dragged 3 points during every screenshot",
         [](auto& t) {
             // The hook stays in place, so the window shifts during each attempt; after three
             // spoiled screenshots the capture gives up.
             t.windows.duringCapture = [](auto& w) { w.window(pageWindow).frame.translate(3, 0); };
         },
         Kind::captureFailed,
         {},
         3},
        {"dragged 3 points during the first screenshot only",
         [](auto& t) {
             t.windows.duringCapture = [](auto& w) {
                 w.window(pageWindow).frame.translate(3, 0);
                 // The hook removes itself after one shift. The first screenshot is discarded and
                 // the second, at 200 + 3 = 203, is kept.
                 w.duringCapture = nullptr;
             };
         },
         {},
         QRectF(203, 200, 400, 300),
         2},
        // Already 10 points away; 1 more in x and in y while the screenshot is taken counts as unmoved.
        {"moved exactly one point during the screenshot",
         [](auto& t) {
             // The area is at x 210 when the screenshot starts. The further shift of one point
             // stays within the tolerance, so that single screenshot is kept and its rectangle
             // remains at 210, not 211.
             t.page10().frame.translate(10, 0);
             t.windows.duringCapture = [](auto& w) {
                 w.window(pageWindow).frame.translate(1, 1);
                 w.duringCapture = nullptr;
             };
         },
         {},
         QRectF(210, 200, 400, 300),
         1},
        {"resized", [](auto& t) { t.page10().frame.setWidth(790); }, Kind::sourceWindowResized, {}, 0},
        {"closed", [](auto& t) { t.page10().onScreen = false; }, Kind::sourceWindowUnavailable, {}, 0},
        {"replaced by another window of the source",
         [](auto& t) { t.page10().windowID = 11; },
         Kind::readingAreaUnavailable,
         {},
         0},
        {"display gone",
         [](auto& t) { t.windows.content->displays.erase(t.windows.content->displays.begin()); },
         Kind::sourceWindowUnavailable,
         {},
         0},
        {"no window list", [](auto& t) { t.windows.content.reset(); }, Kind::captureFailed, {}, 0},
        {"screenshot fails", [](auto& t) { t.windows.capturesFail = true; }, Kind::captureFailed, {}, 1},
        {"Wayland session", [](auto& t) { t.windows.available = false; }, Kind::unsupportedOS, {}, 0},
        {"no permission", [](auto& t) { t.screen.access = false; }, Kind::permissionRequired, {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BookCaptureRig t;
        // Records the baseline while the page window is still where the rig put it; the change
        // must come after this call to count as a change.
        ASSERT_TRUE(t.page().ok());
        t.windows.captures.clear();
        c.change(t);
        const auto second = t.page();
        EXPECT_EQ(errorOf(second), c.error);
        EXPECT_EQ(t.windows.captures.size(), c.screenshots);
        if (second.ok() && !t.windows.captures.empty()) {
            EXPECT_EQ(t.windows.captures.back().sourceRect, c.capturedRect);
            EXPECT_EQ(t.windows.captures.back().windowIDs, std::vector<quint32>{pageWindow});
        }
    }
}

TEST_F(BookCaptureTest, RegionsAndDisplays)
{
    // A width of 11.9 points is under the minimum side, and the refusal comes before any
    // screenshot is taken.
    EXPECT_EQ(errorOf(page({1, QRectF(200, 200, 11.9, 300)})), Kind::invalidRegion);
    EXPECT_TRUE(windows.captures.empty());
    // Without a window capturer, as without a window system, no page can be captured.
    OCRCaptureService bare{screen, recognizer, false};
    EXPECT_EQ(
        errorOf(await(bare.recognizeText(region, sourcePID, BookReadingTextOrderMode::standard, guard))),
        Kind::unsupportedOS);

    // A display of scale 2: points become twice as many pixels; frames are relative to the display.
    windows.content->windows.push_back({30, sourcePID, QRectF(1500, 20, 800, 500), 0, true});
    // Local to display 2. Window 30 lies at 1500 - 1440 = 60 across and 20 down there, reaching
    // 860 and 520, so it contains this area. The 200 by 100 points become 400 by 200 pixels.
    const OCRSelectionRegion second{2, QRectF(100, 50, 200, 100)};
    ASSERT_TRUE(page(second).ok());
    ASSERT_EQ(windows.captures.size(), 1u);
    EXPECT_EQ(windows.captures[0].displayID, 2u);
    EXPECT_EQ(windows.captures[0].pixelSize, QSize(400, 200));
    EXPECT_EQ(windows.captures[0].windowIDs, std::vector<quint32>{30});

    // A region no source window overlaps is unguarded: all the source's windows on the display are drawn.
    windows.captures.clear();
    // The page window ends at x 900 and y 700, so it does not reach this area. The capture
    // succeeds all the same, but the guard keeps no baseline for it.
    ASSERT_TRUE(page({1, QRectF(1000, 750, 100, 100)}).ok());
    EXPECT_EQ(windows.captures[0].windowIDs, std::vector<quint32>{pageWindow});
    EXPECT_FALSE(guard.baselineWindowIDs({1, QRectF(1000, 750, 100, 100)}));
}

TEST_F(BookCaptureTest, VerificationLooksAtTheSourcesFrontWindow)
{
    struct Case {
        const char* name;
        // What decides is a sizeable window of the source, on screen and in the page's layer, in
        // front of the page, even if it is on another display. A sliver, a palette in another
        // layer or a minimised window does not count.
        std::vector<CapturableWindow> added; // source windows, front-most first
        bool orderKnown;
        std::optional<Kind> error;
    } cases[] = {
        {"page window in front", {}, true, {}},
        {"5-point-wide window on top", {{40, sourcePID, QRectF(300, 300, 5, 400), 0, true}}, true, {}},
        {"800x600 document in front",
         {{41, sourcePID, QRectF(120, 120, 800, 600), 0, true}},
         true,
         Kind::pageWindowNotInFront},
        {"800x600 document on another display in front",
         {{41, sourcePID, QRectF(1500, 20, 800, 600), 0, true}},
         true,
         Kind::pageWindowNotInFront},
        {"800x600 palette of another layer",
         {{42, sourcePID, QRectF(120, 120, 800, 600), 3, true}},
         true,
         {}},
        {"order unknown", {{41, sourcePID, QRectF(120, 120, 800, 600), 0, true}}, false, {}},
        {"800x600 document minimised", {{41, sourcePID, QRectF(120, 120, 800, 600), 0, false}}, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BookCaptureRig t;
        // Must come before the extra windows are added, so that they are newcomers and not part of
        // the baseline.
        ASSERT_TRUE(t.verify().ok()); // records the baseline
        EXPECT_EQ(t.guard.baselineWindowIDs(region), QSet<quint32>{pageWindow});
        // Rebuilds the stacking from the front: with one added window it gets 0, the page 1 and
        // the other program's window 2.
        int position = 0;
        t.windows.order->positions.clear();
        for (const auto& w : c.added) {
            t.windows.content->windows.push_back(w);
            t.windows.order->positions.insert(w.windowID, position++);
        }
        t.windows.order->positions.insert(pageWindow, position++);
        t.windows.order->positions.insert(otherAppWindow, position++);
        // Without a stacking order, verification passes even though the same document in front is
        // refused when the order is known.
        if (!c.orderKnown)
            t.windows.order.reset();
        EXPECT_EQ(errorOf(t.verify()), c.error);
    }
}

TEST_F(BookCaptureTest, NearlyTransparentOverlayIsNeitherPageNorFront)
{
    // An overlay of the source over the whole page, listed in front with an opacity below 0.01.
    windows.content->windows.push_back({50, sourcePID, QRectF(0, 0, 1440, 900), 0, true});
    // The second set names the windows that are nearly transparent. Window 50 is in front and
    // covers the whole area, yet it is left out of the baseline.
    windows.order = WindowStackingOrder{{{50, 0}, {otherAppWindow, 1}, {pageWindow, 2}}, {50}};
    ASSERT_TRUE(verify().ok());
    EXPECT_EQ(guard.baselineWindowIDs(region), QSet<quint32>{pageWindow});
    // This second call is compared with the baseline just recorded, and the overlay does not count
    // as the source's front window either.
    EXPECT_TRUE(verify().ok());
    // A large window of the source missing from the stacking list makes the order unknown: all windows
    // covering half the area become the baseline.
    BookSourceWindowGuard fresh;
    // Covers the whole area, from 200 to 600 across and 200 to 500 down, but has no entry in the
    // stacking order set above.
    windows.content->windows.push_back({51, sourcePID, QRectF(0, 0, 1000, 800), 0, true});
    ASSERT_TRUE(await(service.verifyPageWindow(region, sourcePID, fresh)).ok());
    // The overlay, window 50, stays out even when the order is unknown.
    EXPECT_EQ(fresh.baselineWindowIDs(region), (QSet<quint32>{pageWindow, 51}));
}

TEST_F(BookCaptureTest, VerificationPassesWhereNothingCanBeLookedAt)
{
    const std::function<void(BookCaptureRig&)> changes[] = {
        [](auto& t) { t.windows.available = false; },
        [](auto& t) { t.windows.content.reset(); },
        [](auto& t) { t.page10().onScreen = false; },
        [](auto& t) { t.windows.content->displays.clear(); },
    };
    for (const auto& change : changes) {
        BookCaptureRig t;
        ASSERT_TRUE(t.verify().ok());
        // Narrowing the window from 800 to 300 points makes each pass below meaningful: it can
        // only come from the check being skipped, as the last lines of the test show.
        t.page10().frame.setWidth(300); // would be refused if it were looked at
        change(t);
        EXPECT_TRUE(t.verify().ok());
    }
    // Looked at, the same window is refused: it moved unlike the page.
    BookCaptureRig t;
    ASSERT_TRUE(t.verify().ok());
    t.page10().frame.setWidth(300);
    EXPECT_EQ(errorOf(t.verify()), Kind::sourceWindowResized);
}

// One page of character boxes in two columns, as a detector reports them.
std::vector<QRectF> twoColumnBoxes()
{
    std::vector<QRectF> boxes;
    // 75 bands of 2 columns with 35 boxes each make the 5250 boxes expected in the log. The left
    // column ends at 0.10 + 0.34 + 0.008 = 0.448 and the right one starts at 0.55, which leaves an
    // empty gutter between them.
    for (int band = 10; band <= 84; ++band)
        for (const double start : {0.10, 0.55})
            for (int i = 0; i < 35; ++i)
                boxes.push_back(QRectF(start + i * 0.01, band / 100.0 + 0.002, 0.008, 0.006));
    return boxes;
}

// Coordinates are fractions of the image, with y growing upwards: a line at 0.7 is read before one
// at 0.5.
RecognizedTextObservation observed(const char* text, double x, double y)
{
    return {QRectF(x, y, 0.3, 0.02), {QString::fromUtf8(text)}};
}

// Collects the layout category's messages for as long as it lives. The list is static because a Qt
// message handler is a plain function that can't capture an object, so two instances must not
// overlap.
struct LogLines {
    static inline QStringList lines;
    QtMessageHandler previous;
    LogLines()
    {
        lines.clear();
        QLoggingCategory::setFilterRules(QStringLiteral("capture.book-ocr-layout.debug=true"));
        previous =
            qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
                // Messages of other categories are dropped while this handler is installed, and
                // the category pointer can be null.
                if (context.category && QByteArrayView(context.category) == "capture.book-ocr-layout")
                    lines << text;
            });
    }
    ~LogLines()
    {
        qInstallMessageHandler(previous);
        QLoggingCategory::setFilterRules(QString());
    }
};

TEST_F(BookCaptureTest, ExperimentalLayoutReadsColumnsAndLogsItsDecision)
{
    // Given out of reading order on purpose, so the expected "L1, R1, L2" shows that lines are
    // sorted from top to bottom and then from left to right. The third observation has no
    // candidate text and adds no line.
    const std::vector<RecognizedTextObservation> whole{observed("R1", 0.6, 0.7),
                                                       observed("L1", 0.1, 0.7),
                                                       {QRectF(0.1, 0.3, 0.3, 0.02), {}},
                                                       observed("L2", 0.1, 0.5)};
    // Hands over the middle line first, then the top and the bottom one, so each column's text
    // comes out right only if it is sorted too.
    const auto column = [](const char* a, const char* b, const char* c) {
        return Result<std::vector<RecognizedTextObservation>, TextRecognitionError>(
            std::vector<RecognizedTextObservation>{observed(b, 0.1, 0.5), observed(a, 0.1, 0.7),
                                                   observed(c, 0.1, 0.3)});
    };
    const TextRecognitionError broken{QStringLiteral("tesseract"), 3, QStringLiteral("Recognition failed.")};

    struct Case {
        const char* name;
        std::function<void(test::FakeRecognizer&)> setUp;
        std::optional<Kind> error;
        const char* text;
        const char* log;
    } cases[] = {
        {"two columns",
         [&](auto& r) {
             // The answers are used up in the order of the requests, left column first. The final
             // text is made from them alone, with nothing from the reading of the whole area.
             r.boxes = twoColumnBoxes();
             r.regionAnswers = {column("Left column opens", "and goes on down", "to its end."),
                                column("Right column then", "carries the story", "to the page end.")};
         },
         {},
         "Left column opens\nand goes on down\nto its end.\nRight column then\ncarries the story\nto the "
         "page end.",
         "decision=two_column characterBoxes=5250 roiRequests=2"},
        {"detector failure",
         [&](auto& r) { r.boxesError = broken; },
         {},
         "L1\nR1\nL2",
         "decision=baseline_detector_failure characterBoxes=0 roiRequests=0"},
        {"one column of boxes",
         [&](auto& r) { r.boxes = {QRectF(0.1, 0.5, 0.8, 0.02)}; },
         {},
         "L1\nR1\nL2",
         "decision=baseline_edgeBodyNotFound characterBoxes=1 roiRequests=0"},
        {"left column unreadable",
         [&](auto& r) {
             // One failed column is enough to drop the column reading: the right one is not
             // requested, hence roiRequests=1, and the text of the whole area is used.
             r.boxes = twoColumnBoxes();
             r.regionAnswers = {fail(broken)};
         },
         {},
         "L1\nR1\nL2",
         "decision=baseline_roi_fallback characterBoxes=5250 roiRequests=1"},
        {"recognition fails", [&](auto& r) { r.error = broken; }, Kind::recognitionFailed, "",
         "decision=baseline_unknown characterBoxes=0 roiRequests=0"},
        {"no text", [&](auto& r) { r.lines = {observed("  ", 0.1, 0.5)}; }, Kind::noRecognizedText, "",
         "decision=baseline_unknown characterBoxes=0 roiRequests=0"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        BookCaptureRig t;
        // Set before the case's own setup, so that the "no text" case can replace it.
        t.recognizer->lines = whole;
        c.setUp(*t.recognizer);
        LogLines log;
        const auto text = t.page(region, true);
        EXPECT_EQ(errorOf(text), c.error);
        if (text.ok()) {
            EXPECT_EQ(*text, QString::fromUtf8(c.text));
        }
        // One decision line is logged for each reading, even when recognition fails or finds no
        // text.
        ASSERT_EQ(log.lines.size(), 1);
        EXPECT_TRUE(
            log.lines[0].startsWith(QStringLiteral("experimental book OCR ") + QString::fromUtf8(c.log)))
            << qPrintable(log.lines[0]);
        // The elapsed time differs from run to run, so only its presence is checked.
        EXPECT_TRUE(log.lines[0].contains(QStringLiteral(" elapsedMs="))) << qPrintable(log.lines[0]);
    }
    // The standard order asks for no character boxes and no columns.
    BookCaptureRig t;
    t.recognizer->lines = whole;
    // Boxes that would lead to two columns in the experimental order are on offer here, so the
    // result shows that the standard order ignores them.
    t.recognizer->boxes = twoColumnBoxes();
    LogLines log;
    EXPECT_EQ(*t.page(region, false), QStringLiteral("L1\nR1\nL2"));
    EXPECT_TRUE(t.recognizer->regionsAsked.empty());
    EXPECT_TRUE(log.lines.isEmpty());
}

} // namespace
} // namespace vz
