// Book page capture on a real X server: the test's own window shows a page, another program's window
// covers part of it, and the capture still reads the whole page.
#include "Vevozozu/ocr-capture/OCRCaptureService.h"
#include "platform/async/QtLoopAwait.h"
#include "platform/desktop-testing/ForeignX11Window.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QPainter>
#include <QRasterWindow>
#include <QScreen>
#include <QTest>

#include "platform/core/tests/TreePaths.h"
#include <gtest/gtest.h>

namespace vz {
namespace {

const QStringList pageLines{QStringLiteral("The harbour woke slowly"),
                            QStringLiteral("Boats returned at dawn"),
                            QStringLiteral("Gulls circled the nets")};

class PageWindow final : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(QRect(QPoint(), size()), Qt::white);
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPixelSize(30);
        p.setFont(font);
        p.setPen(Qt::black);
        for (int i = 0; i < pageLines.size(); ++i)
            p.drawText(30, 60 + i * 70, pageLines[i]);
    }
};

TEST(BookPageWindow, XServerCapturesTheSourceWindowUnderAnotherProgramsWindow)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the X server";
    const qint32 pid = qint32(QCoreApplication::applicationPid());
    PageWindow page;
    page.setGeometry(100, 100, 720, 250);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    testing::ForeignX11Window cover(QString(), QRect(300, 120, 260, 200), quint32(pid + 1));
    ASSERT_TRUE(cover.isOpen());
    QTest::qWait(300);

    QScreen* screen = QGuiApplication::primaryScreen();
    const OCRSelectionRegion region{displayIdentifier(screen), QRectF(110, 110, 700, 230)};
    const QPoint underCover(430 - 110, 255 - 110); // between two lines of the page, under the other window
    const QImage onScreen = screen->grabWindow(0, 110, 110, 700, 230).toImage();
    ASSERT_EQ(QColor(onScreen.pixel(underCover)), QColor(Qt::black))
        << "the other window does not cover the page";

    QtExecutor executor;
    QtScreenCapturer screenCapturer;
    X11WindowCapturer windows;
    OCRCaptureService service(screenCapturer, std::make_shared<TesseractTextRecognizer>(), false, nullptr,
                              &windows);
    BookSourceWindowGuard guard;

    auto captured = awaitOnQtLoop(executor, service.captureSourceWindowImage(region, pid, guard));
    ASSERT_TRUE(captured.value) << qPrintable(captured.errorText());
    ASSERT_TRUE(captured.value->ok()) << qPrintable(captured.value->error().message());
    const QImage image = captured.value->value();
    EXPECT_EQ(image.size(), QSize(700, 230));
    EXPECT_EQ(QColor(image.pixel(underCover)), QColor(Qt::white));
    EXPECT_EQ(guard.baselineWindowIDs(region), QSet<quint32>{quint32(page.winId())});

    // What a person sees (top) and what the capture read (bottom).
    QImage sheet(700, 470, QImage::Format_RGB32);
    sheet.fill(Qt::gray);
    QPainter(&sheet).drawImage(0, 0, onScreen);
    QPainter(&sheet).drawImage(0, 240, image);
    QDir().mkpath(vz::test::treePath(OCR_SCREENSHOT_DIR));
    sheet.save(vz::test::treePath(OCR_SCREENSHOT_DIR "/book-page-capture.png"));

    auto text = awaitOnQtLoop(
        executor, service.recognizeText(region, pid, BookReadingTextOrderMode::standard, guard), 60000);
    ASSERT_TRUE(text.value) << qPrintable(text.errorText());
    ASSERT_TRUE(text.value->ok()) << qPrintable(text.value->error().message());
    EXPECT_EQ(text.value->value(), pageLines.join(u'\n'));

    // The page window moves 40 points to the right: the reading area follows it.
    page.setPosition(140, 100);
    ASSERT_TRUE(QTest::qWaitFor([&] { return page.geometry().x() == 140; }, 3000));
    QTest::qWait(300);
    auto moved = awaitOnQtLoop(
        executor, service.recognizeText(region, pid, BookReadingTextOrderMode::standard, guard), 60000);
    ASSERT_TRUE(moved.value) << qPrintable(moved.errorText());
    ASSERT_TRUE(moved.value->ok()) << qPrintable(moved.value->error().message());
    EXPECT_EQ(moved.value->value(), pageLines.join(u'\n'));

    // A single-column page in the experimental order reads as in the standard one.
    auto experimental = awaitOnQtLoop(
        executor,
        service.recognizeText(region, pid, BookReadingTextOrderMode::experimentalAutomaticLayout, guard),
        60000);
    ASSERT_TRUE(experimental.value) << qPrintable(experimental.errorText());
    ASSERT_TRUE(experimental.value->ok()) << qPrintable(experimental.value->error().message());
    EXPECT_EQ(experimental.value->value(), pageLines.join(u'\n'));

    // The window list as the capture reads it, and the stacking order as a window manager gives it.
    const auto content = windows.shareableContent();
    ASSERT_TRUE(content);
    const auto listed = std::find_if(content->windows.begin(), content->windows.end(),
                                     [&](const auto& w) { return w.windowID == quint32(page.winId()); });
    ASSERT_NE(listed, content->windows.end());
    EXPECT_EQ(*listed, (CapturableWindow{quint32(page.winId()), pid, QRectF(140, 100, 720, 250), 0, true}));
    cover.setOpacity(0.005);
    cover.announceClientStacking({quint32(page.winId()), cover.windowId()});
    const auto order = windows.frontToBackOrder();
    cover.announceClientStacking({});
    ASSERT_TRUE(order);
    EXPECT_EQ(order->positions, (QHash<quint32, int>{{cover.windowId(), 0}, {quint32(page.winId()), 1}}));
    EXPECT_EQ(order->transparent, QSet<quint32>{cover.windowId()});
}

// A terminal's page: light monospaced text on a dark ground, its lines close together, some indented, with
// the spaces between words aligned from line to line.
QStringList terminalLines()
{
    const QStringList words{QStringLiteral("The harbour woke slowly and the boats came home"),
                            QStringLiteral("  while gulls circled over the drying nets"),
                            QStringLiteral("user@host:~/books$ less harbour.txt")};
    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines << words[i % words.size()] + (i % words.size() == 2 ? QString() : QStringLiteral(" %1").arg(i));
    return lines;
}

qsizetype editDistance(const QString& a, const QString& b)
{
    std::vector<qsizetype> row(b.size() + 1);
    for (qsizetype j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (qsizetype i = 1; i <= a.size(); ++i) {
        qsizetype diagonal = row[0];
        row[0] = i;
        for (qsizetype j = 1; j <= b.size(); ++j)
            diagonal = std::exchange(
                row[j], std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)}));
    }
    return row[b.size()];
}

class TerminalWindow final : public QRasterWindow {
protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.fillRect(QRect(QPoint(), size()), QColor(0x30, 0x0a, 0x24));
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPixelSize(14);
        p.setFont(font);
        p.setPen(QColor(0xd3, 0xd7, 0xcf));
        const QStringList lines = terminalLines();
        for (int i = 0; i < lines.size(); ++i)
            p.drawText(4, 18 + i * 17, lines[i]);
    }
};

// A region over the whole terminal window, a little beyond it, reads every line whole and in order, as a
// region over a few of its lines does.
TEST(BookPageWindow, XServerReadsAWholeTerminalPageLineByLine)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the X server";
    const qint32 pid = qint32(QCoreApplication::applicationPid());
    TerminalWindow terminal;
    terminal.setFlags(Qt::FramelessWindowHint);
    terminal.setGeometry(20, 20, 1400, 860);
    terminal.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&terminal));
    QTest::qWait(300);

    QtExecutor executor;
    QtScreenCapturer screenCapturer;
    X11WindowCapturer windows;
    OCRCaptureService service(screenCapturer, std::make_shared<TesseractTextRecognizer>(), false, nullptr,
                              &windows);
    const quint32 display = displayIdentifier(QGuiApplication::primaryScreen());
    const QStringList lines = terminalLines();
    const struct {
        const char* name;
        QRectF area;
        QStringList expected;
    } cases[] = {
        {"the whole page", QRectF(10, 10, 1420, 880), lines},
        {"three lines", QRectF(20, 20 + 3 * 17, 700, 3 * 17 + 4), lines.mid(3, 3)},
    };
    for (const auto& c : cases) {
        BookSourceWindowGuard guard;
        auto text = awaitOnQtLoop(
            executor,
            service.recognizeText({display, c.area}, pid, BookReadingTextOrderMode::standard, guard), 60000);
        ASSERT_TRUE(text.value) << c.name << ": " << qPrintable(text.errorText());
        ASSERT_TRUE(text.value->ok()) << c.name << ": " << qPrintable(text.value->error().message());
        QStringList read = text.value->value().split(u'\n');
        ASSERT_EQ(read.size(), c.expected.size()) << c.name << ":\n" << qPrintable(text.value->value());
        // The engine may misread a character here and there (an @ as a G); each line stays whole.
        for (qsizetype i = 0; i < read.size(); ++i)
            EXPECT_LE(editDistance(read[i].simplified(), c.expected[i].simplified()), 3)
                << c.name << ", line " << i << ":\n"
                << qPrintable(text.value->value());
    }
}

// XWayland serves the windows of the programs that run through it in a Wayland session, the book program
// that takes the page-turn keys among them: its page is captured there as on X11.
TEST(BookPageWindow, XServerOfAWaylandSessionCapturesTheSourceWindow)
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        GTEST_SKIP() << "needs the X server";
    const qint32 pid = qint32(QCoreApplication::applicationPid());
    PageWindow page;
    page.setGeometry(100, 100, 720, 250);
    page.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&page));
    QTest::qWait(300);
    const QByteArray waylandDisplay = qgetenv("WAYLAND_DISPLAY"), sessionType = qgetenv("XDG_SESSION_TYPE");
    qputenv("WAYLAND_DISPLAY", "wayland-0");
    qputenv("XDG_SESSION_TYPE", "wayland");

    QtExecutor executor;
    QtScreenCapturer screenCapturer;
    X11WindowCapturer windows;
    EXPECT_TRUE(windows.canCaptureWindows());
    OCRCaptureService service(screenCapturer, std::make_shared<TesseractTextRecognizer>(), false, nullptr,
                              &windows);
    BookSourceWindowGuard guard;
    const OCRSelectionRegion region{displayIdentifier(QGuiApplication::primaryScreen()),
                                    QRectF(110, 110, 700, 230)};
    auto text = awaitOnQtLoop(
        executor, service.recognizeText(region, pid, BookReadingTextOrderMode::standard, guard), 60000);
    qputenv("WAYLAND_DISPLAY", waylandDisplay);
    qputenv("XDG_SESSION_TYPE", sessionType);
    if (waylandDisplay.isEmpty())
        qunsetenv("WAYLAND_DISPLAY");
    if (sessionType.isEmpty())
        qunsetenv("XDG_SESSION_TYPE");
    ASSERT_TRUE(text.value) << qPrintable(text.errorText());
    ASSERT_TRUE(text.value->ok()) << qPrintable(text.value->error().message());
    EXPECT_EQ(text.value->value(), pageLines.join(u'\n'));
}

} // namespace
} // namespace vz
