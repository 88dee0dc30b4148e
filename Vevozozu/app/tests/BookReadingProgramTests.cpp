// Book / Document Reading as the program composes it, on an X server of the test's own: a small document
// viewer of two pages is read through the program's capture, recognition, speech and page-turn key, across
// its page turn, while a second program's window, which holds the focus when the reading starts, never
// receives a key.

#include "Vevozozu/app/CaptureDesktopServices.h"
#include "Vevozozu/app/LiveMenuBarReadActions.h"
#include "Vevozozu/app/LivePlayback.h"
#include "Vevozozu/app/tests/AppTestSupport.h"
#include "Vevozozu/book-reading/BookReadingSession.h"
#include "Vevozozu/menu-bar/MenuBarReadActions.h"
#include "Vevozozu/player-views/tests/TestApplication.h"
#include "Vevozozu/shell/ApplicationResourceBundle.h"
#include "platform/core/tests/TreePaths.h"
#include "platform/desktop-selection/DesktopWindows.h"
#include "platform/desktop-testing/XvfbServer.h"

#include <QApplication>
#include <QProcess>
#include <QQuickView>
#include <QRegularExpression>
#include <QTest>
#include <gtest/gtest.h>

namespace vz::test {
namespace {

class Presenter final : public ConflictAndFeedbackPresenting {};

const QString pageOne = QStringLiteral("The first page tells of quiet rivers and green hills.");
const QString pageTwo = QStringLiteral("The second page speaks of tall mountains and cold snow.");

// A viewer program of the test's own; what it printed so far.
struct ViewerProgram {
    QProcess process;
    QByteArray output;

    bool start(const QString& title, QRect geometry, const QStringList& pages)
    {
        process.setProgram(vz::test::treePath(VZ_TWO_PAGE_DOCUMENT_WINDOW));
        process.setArguments(QStringList{QStringLiteral("--title"), title, QStringLiteral("--frame"),
                                         QStringLiteral("%1,%2,%3,%4")
                                             .arg(geometry.x())
                                             .arg(geometry.y())
                                             .arg(geometry.width())
                                             .arg(geometry.height()),
                                         QStringLiteral("-platform"), QStringLiteral("xcb")} +
                             pages);
        process.start();
        return process.waitForStarted(5000);
    }
    void read() { output += process.readAllStandardOutput(); }
    QList<QByteArray> lines(const QByteArray& prefix)
    {
        read();
        QList<QByteArray> out;
        for (const QByteArray& line : output.split('\n'))
            if (line.startsWith(prefix))
                out << line.mid(prefix.size()).trimmed();
        return out;
    }
    ~ViewerProgram()
    {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(3000);
        }
    }
};

// The program's own QApplication: QtTest's mouse helpers take qApp for one once widgets are linked.
struct WidgetApplicationFirst {
    WidgetApplicationFirst()
    {
        if (QCoreApplication::instance())
            return;
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        qputenv("QT_QUICK_CONTROLS_STYLE", "Basic");
        static int argc = 1;
        static char name[] = "vz_app_book_tests";
        static char* argv[] = {name, nullptr};
        // Never destroyed: tearing Qt Quick down in exit handlers crashes in its clean-up.
        static QApplication* app = new QApplication(argc, argv);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(13);
        QGuiApplication::setFont(font);
        Q_UNUSED(app);
    }
};

class BookReadingProgramTest : public ::testing::Test, WidgetApplicationFirst, public CompositionFixture {
protected:
    BookReadingProgramTest()
    {
        pacing = AudioOutputHeadless::Pacing::realTime;
        capture = std::make_unique<CaptureDesktopServices>(loop);
        CompositionEnvironment env = environment();
        env.installDesktopServices = [this](AppStateServices& services) {
            (void)capture->install(services, ApplicationResourceBundle::shared().folder());
        };
        live.emplace(makeLiveAppState(std::make_shared<Presenter>(), std::move(env)));
    }
    ~BookReadingProgramTest() override
    {
        if (live)
            live->playback->bookReading().stopSession();
        live.reset();
        capture.reset();
        loop.runUntilIdle();
    }

    void SetUp() override
    {
        if (QGuiApplication::platformName() != QLatin1String("xcb"))
            GTEST_SKIP() << "no X server for the test";
        if (!state().engines().readyBackendIDs().contains(state().voices().selectedBackendID()))
            GTEST_SKIP() << "no speech engine is ready in this build";
    }

    AppState& state() { return *live->state; }
    bool serveUntil(const std::function<bool()>& done, int timeoutMilliseconds = 90000)
    {
        return serveInRealTimeUntil(done, timeoutMilliseconds);
    }

    // Starts the viewer and waits until it holds the focus; its window id.
    quint32 startViewer(ViewerProgram& viewer, const QString& title, QRect geometry, const QStringList& pages)
    {
        if (!viewer.start(title, geometry, pages))
            return 0;
        QList<QByteArray> window;
        serveUntil(
            [&] {
                viewer.process.waitForReadyRead(10);
                return !(window = viewer.lines("window ")).isEmpty();
            },
            30000);
        return window.isEmpty() ? 0 : window.first().toUInt();
    }

    static QQuickView* selectionPanel()
    {
        for (QWindow* window : QGuiApplication::topLevelWindows())
            if (auto* view = qobject_cast<QQuickView*>(window);
                view && view->isVisible() && view->source().toString().contains(u"OCRSelectionOverlayView"))
                return view;
        return nullptr;
    }

    BookReadingSession* session()
    {
        return dynamic_cast<BookReadingSession*>(state().capture().activeBookReadingSession.get());
    }

    std::unique_ptr<CaptureDesktopServices> capture;
    std::optional<LiveAppState> live;
};

// Recognition may join words differently; what counts is that each page's words were read.
bool readsAs(const QString& recognised, const QString& page)
{
    static const QRegularExpression nonLetters(QStringLiteral("[^a-z]+"));
    return QString(recognised).toLower().remove(nonLetters) == QString(page).toLower().remove(nonLetters);
}

TEST_F(BookReadingProgramTest, ReadsThePageTurnsItAndEndsOnTheUnchangedLastPageWithNoKeyElsewhere)
{
    const QString display = qEnvironmentVariable("DISPLAY");
    ViewerProgram book;
    const QRect bookGeometry(80, 80, 960, 240);
    const quint32 bookWindow =
        startViewer(book, QStringLiteral("Two-page document"), bookGeometry, {pageOne, pageTwo});
    ASSERT_NE(bookWindow, 0u) << book.process.readAllStandardError().toStdString();
    // The book program as the popover records it: the window in front at the click.
    X11DesktopWindows desktop(display);
    const auto facts = desktop.keyboardFocusWindow();
    ASSERT_TRUE(facts && facts->windowID == bookWindow);
    ASSERT_EQ(facts->processID, book.process.processId());

    // Another program's window takes the focus before the start and must keep every key to itself.
    ViewerProgram bystander;
    ASSERT_NE(startViewer(bystander, QStringLiteral("Notes"), QRect(80, 520, 600, 200),
                          {QStringLiteral("Notes that nobody turns.")}),
              0u);

    MenuBarBookReadingStart start;
    start.prompts = {OCRSelectionPrompt::bookPage};
    start.pageTurnKey = BookPageTurnKey::downArrow;
    start.source = BookSourceIdentity{qint32(book.process.processId()), facts->className};
    start.windowID = bookWindow;
    liveMenuBarReadActions(*live).startBookReading(state(), start);

    // The reading area, dragged over the page as a person would.
    QQuickView* panel = nullptr;
    ASSERT_TRUE(serveUntil([&] { return (panel = selectionPanel()) != nullptr; }))
        << state().status().captureStatus().toStdString();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(panel));
    const QPoint from = panel->mapFromGlobal(bookGeometry.topLeft() + QPoint(10, 10));
    const QPoint to = panel->mapFromGlobal(bookGeometry.bottomRight() - QPoint(10, 10));
    QTest::mousePress(panel, Qt::LeftButton, {}, from);
    QTest::mouseMove(panel, (from + to) / 2);
    QTest::mouseMove(panel, to);
    QTest::mouseRelease(panel, Qt::LeftButton, {}, to);
    ASSERT_TRUE(serveUntil([&] { return session() != nullptr; }))
        << state().status().captureStatus().toStdString();

    // Every view the session takes, and every phase it shows.
    QStringList views;
    QList<BookReadingPhase::Kind> phases;
    const auto follow = [&] {
        BookReadingSession* s = session();
        if (!s)
            return;
        const QString view = s->capturedRegionTexts().join(u' ');
        if (!view.isEmpty() && (views.isEmpty() || views.last() != view))
            views << view;
        if (phases.isEmpty() || phases.last() != s->phase().kind())
            phases << s->phase().kind();
    };
    ASSERT_TRUE(serveUntil([&] {
        follow();
        return !session() || session()->phase().isFinal() || session()->phase().isSuspended();
    })) << "phase "
        << int(session()->phase().kind()) << "; views " << views.join(u'|').toStdString();

    ASSERT_TRUE(session()) << "the session went: " << state().status().captureStatus().toStdString()
                           << "; views " << views.join(u'|').toStdString();
    EXPECT_EQ(session()->phase(), BookReadingPhase::suspended(BookReadingSuspensionReason::unchangedView))
        << state().status().captureStatus().toStdString();
    ASSERT_EQ(views.size(), 2) << views.join(u'|').toStdString();
    EXPECT_TRUE(readsAs(views[0], pageOne)) << views[0].toStdString();
    EXPECT_TRUE(readsAs(views[1], pageTwo)) << views[1].toStdString();
    EXPECT_TRUE(phases.contains(BookReadingPhase::Kind::reading));
    EXPECT_TRUE(phases.contains(BookReadingPhase::Kind::transitioning));
    EXPECT_EQ(state().status().captureStatus(),
              QStringLiteral("Book / Document Reading paused because the page did not change. Select "
                             "Continue to retry, or Stop to end this reading."));

    // Each page was heard as a queue item of its own.
    QStringList heard;
    for (const QueueItem& item : state().queue().queueItems())
        if (item.source == ContentSource::bookDocument)
            heard << item.fullText;
    ASSERT_EQ(heard.size(), 2) << heard.join(u'|').toStdString();
    EXPECT_TRUE(readsAs(heard[1], pageTwo)) << heard[1].toStdString();

    // One press of Down after each page; the first turned the page, the second found the last one.
    const QByteArray down = QByteArray::number(int(Qt::Key_Down));
    EXPECT_EQ(book.lines("key "), (QList<QByteArray>{down, down}));
    EXPECT_EQ(book.lines("page "), (QList<QByteArray>{"1", "2"}));
    QTest::qWait(200);
    EXPECT_TRUE(bystander.lines("key ").isEmpty()) << bystander.output.toStdString();
}

} // namespace
} // namespace vz::test

int main(int argc, char** argv)
{
    ::testing::InitGoogleTest(&argc, argv);
    const vz::testing::XvfbServer display(QStringLiteral("1440x900x24"));
    display.exportToQt();
    return RUN_ALL_TESTS();
}
