// Book / Document Reading started from the menu bar's set-up as the program composes it: the reading
// areas the user drags (or gives up on), the session that starts from them and the Playlist item its first
// region becomes.

#include "Vevozozu/app-state/groups/Capture.h"
#include "Vevozozu/app-state/groups/Permissions.h"
#include "Vevozozu/app-state/groups/Queue.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/tests/support/ShowsNothingPresenters.h"
#include "Vevozozu/app/detail/LiveMenuBarReadActions.h"
#include "Vevozozu/app/tests/AppTestSupport.h"
#include "Vevozozu/menu-bar/MenuBarReadActions.h"
#include "Vevozozu/playback-core/PlaybackCore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vz::test {
namespace {

// Runs the menu bar's book reading action on a composed state whose screen selection, recognition
// and page turning are replaced by fakes that answer at once. A test sets up its areas, calls
// start(), which composes the state through live() on first use and drains the loop, then checks
// the queue, status and session. The fixture and the composed services share one DraggedAreas
// object, so a test steers the selection and counts the prompts through it. fresh() has to come
// before each case's set-up, because it discards both the state and that object.
class NoticelessPresenter final : public vz::test::ShowsNothingPresenter {};

// A book whose page reads at once.
struct OnePageBook final : ObligingBook {
    // Completes without suspending and ignores the region and the guard, so every page yields the
    // same text.
    Task<Result<QString, OCRCaptureError>> recognizeText(OCRSelectionRegion, qint32, BookReadingTextOrderMode,
                                                         BookSourceWindowGuard&) override
    {
        co_return QStringLiteral("Hello from the first page.");
    }
};

// The user drags a reading area for the first `dragged` prompts and gives up at the next one.
struct DraggedAreas final : OCRCapturing {
    int dragged = 1;
    int asked = 0;
    void selectRegion(OCRSelectionPrompt, std::function<void(OCRSelectionRegion)> onSelect,
                      std::function<void()> onCancel) override
    {
        // The count goes up even for the prompt that is cancelled: with dragged = 1 the first call
        // compares 0 < 1 and selects, the second compares 1 < 1 and cancels, leaving asked at 2.
        // Both callbacks run inside this call, before it returns.
        if (asked++ < dragged)
            onSelect(OCRSelectionRegion{1, QRectF(0, 0, 400, 600)});
        else
            onCancel();
    }
    Task<Result<QString, OCRCaptureError>> recognizeText(OCRSelectionRegion) override
    {
        co_return fail(OCRCaptureError(OCRCaptureError::Kind::unknown));
    }
    void openScreenRecordingSettings() override {}
};

class BookStartTest : public ::testing::Test, public CompositionFixture {
protected:
    // The services get a copy of this pointer when live() composes, so a replacement reaches only
    // a state built afterwards, while changes to the object itself are seen at once.
    std::shared_ptr<DraggedAreas> areas = std::make_shared<DraggedAreas>();
    std::optional<LiveAppState> built;

    LiveAppState& live()
    {
        if (!built) {
            CompositionEnvironment env = environment();
            env.installDesktopServices = [this](AppStateServices& services) {
                // One object serves as both recognizer and page turner.
                auto book = std::make_shared<OnePageBook>();
                services.bookOCRRecognizer = book;
                services.bookPageTurner = book;
                services.ocrCaptureService = areas;
            };
            // The permission lives in the state, so it is granted again for each new composition.
            built.emplace(makeLiveAppState(std::make_shared<NoticelessPresenter>(), std::move(env)));
            built->state->permissions().setScreenRecordingPermissionState(
                ScreenRecordingPermissionState::granted);
        }
        return *built;
    }
    AppState& state() { return *live().state; }
    void fresh()
    {
        // Tests built directly, since live() would compose a state only to tear it down. The
        // session is stopped and the loop drained while the state still exists; only then is it
        // destroyed.
        if (built)
            built->playback->bookReading().stopSession();
        loop.runUntilIdle();
        built.reset();
        areas = std::make_shared<DraggedAreas>();
    }
    void TearDown() override { fresh(); }

    void start(QString windowClass, int pages = 1)
    {
        MenuBarBookReadingStart start;
        // Any count other than 1 asks for two areas, left before right.
        start.prompts = pages == 1 ? QList<OCRSelectionPrompt>{OCRSelectionPrompt::bookPage}
                                   : QList<OCRSelectionPrompt>{OCRSelectionPrompt::bookLeftPage,
                                                               OCRSelectionPrompt::bookRightPage};
        start.source = BookSourceIdentity{4242, std::move(windowClass)};
        liveMenuBarReadActions(live()).startBookReading(state(), start);
        loop.runUntilIdle();
    }
};

// A reading names its program in the Playlist as the desktop names it, not by its window class.
TEST_F(BookStartTest, TheRegionsQueueItemNamesTheProgramByItsDesktopEntry)
{
    QTemporaryDir data;
    ASSERT_TRUE(QDir(data.path()).mkpath(QStringLiteral("applications")));
    // The file name differs from the window class, so the match has to come through
    // StartupWMClass.
    QFile entry(data.filePath(QStringLiteral("applications/org.example.Reader.desktop")));
    ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
    entry.write("[Desktop Entry]\nType=Application\nName=Example Reader\nStartupWMClass=example-reader\n");
    entry.close();
    // A null result means the variable was unset, which the end of the test tells apart from one
    // set to an empty value.
    const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", data.path().toUtf8());

    const struct {
        const char* windowClass;
        // The second class has no desktop entry, so the class itself is expected as the name.
        const char* shown;
    } cases[] = {{"example-reader", "Example Reader"}, {"unlisted-viewer", "unlisted-viewer"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.windowClass);
        fresh();
        start(QString::fromLatin1(c.windowClass));
        ASSERT_TRUE(loop.runUntil([&] { return !state().queue().queueItems().isEmpty(); }))
            << state().status().captureStatus().toStdString();
        const QueueItem item = state().queue().queueItems().front();
        ASSERT_TRUE(item.sourceContext);
        EXPECT_EQ(item.sourceContext->displayName, QString::fromLatin1(c.shown));
        // The raw window class is kept as the identifier even when a friendlier name is shown.
        EXPECT_EQ(item.sourceContext->bundleID, QString::fromLatin1(c.windowClass));
    }
    if (dataHome.isNull())
        qunsetenv("XDG_DATA_HOME");
    else
        qputenv("XDG_DATA_HOME", dataHome);
}

// Giving up on a reading area says so and starts nothing, also after the left page was chosen.
TEST_F(BookStartTest, CancellingARegionSelectionSaysSoAndStartsNothing)
{
    const struct {
        const char* name;
        int pages;
        int dragged;
    } cases[] = {{"the only page", 1, 0}, {"the right page after the left", 2, 1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fresh();
        // Set after fresh(), which would otherwise replace the object holding it.
        areas->dragged = c.dragged;
        // A known status beforehand shows that the cancellation text comes from this start.
        state().status().setCaptureStatus(QStringLiteral("Ready."));
        start(QStringLiteral("example-reader"), c.pages);
        EXPECT_EQ(areas->asked, c.dragged + 1);
        EXPECT_EQ(state().status().captureStatus(), QStringLiteral("OCR capture cancelled."));
        EXPECT_FALSE(state().capture().activeBookReadingSession());
        EXPECT_TRUE(state().queue().queueItems().isEmpty());
    }
}

} // namespace
} // namespace vz::test
