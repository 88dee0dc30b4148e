/*
 * Draws the menu bar status icon in its icons, colours, tray backgrounds and scales, and checks
 * size, colour and the fallback for a missing symbol on the pixels themselves. allCases() supplies
 * the icons and colours from the enums' name tables, so the loops follow the enums. One test
 * writes a contact sheet to disk for a person to look at, and the last one checks that the tray
 * icon is the same image centred on a square.
 */
#include "Vevozozu/menu-bar/MenuBarStatusIcon.h"
#include "Vevozozu/menu-bar/tests/GuiApplication.h"

#include "platform/core/tests/TreePaths.h"
#include <QDir>
#include <QPainter>
#include <QSet>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace vz {
namespace {

using Icon = MenuBarStatusIcon;
using Color = MenuBarStatusIconColor;

// The contact sheet uses this order by index: the light half on top, the dark half below.
constexpr TrayBackground backgrounds[] = {TrayBackground::light, TrayBackground::dark};

// Lists an enum's cases from its RawValues name table, in the table's order. A case added there is
// drawn by the tests below without a change to them.
template <class E> std::vector<E> allCases()
{
    std::vector<E> cases;
    for (const auto& [c, name] : RawValues<E>::names)
        cases.push_back(c);
    return cases;
}

// Makes sure a GUI application exists before each test, as Qt needs one for pixmaps and fonts.
class StatusIcon : public ::testing::Test {
protected:
    void SetUp() override { testing::ensureGuiApplication(); }
};

// Every icon in every colour on both backgrounds: 18 × 14 points, ink only in the chosen colour (the tray's
// foreground for the default), a template exactly for the default colour.
TEST_F(StatusIcon, ImagesHaveTheFixedSizeAndOnlyTheirColour)
{
    for (qreal scale : {1.0, 2.0})
        for (TrayBackground background : backgrounds)
            for (Color color : allCases<Color>())
                for (Icon icon : allCases<Icon>()) {
                    SCOPED_TRACE((rawValue(icon) + u' ' + rawValue(color) + u' ' + QString::number(scale) +
                                  (background == TrayBackground::dark ? QStringLiteral(" dark")
                                                                      : QStringLiteral(" light")))
                                     .toStdString());
                    const MenuBarStatusImage status = menuBarStatusImage(icon, color, background, scale);
                    EXPECT_EQ(status.isTemplate, color == Color::macOSDefaults);
                    EXPECT_EQ(status.image.deviceIndependentSize().toSize(), QSize(18, 14));
                    // The first check is in points and holds at both scales; this one is in
                    // pixels, so at scale 2 the image has to be 36 × 28.
                    EXPECT_EQ(status.image.size(), QSize(18, 14) * scale);

                    const QColor expected = menuBarStatusIconColorValue(color, background);
                    const QImage pixels = status.image.convertToFormat(QImage::Format_ARGB32);
                    double ink = 0; // covered pixels, partial coverage counted in part
                    int wrong = 0;
                    for (int y = 0; y < pixels.height(); ++y)
                        for (int x = 0; x < pixels.width(); ++x) {
                            const QColor c = pixels.pixelColor(x, y);
                            ink += c.alphaF();
                            // Pixels at the soft edges add to the ink but are not judged by
                            // colour, because colour channels are imprecise at low alpha. From 250
                            // up the colour has to match within 2 per channel.
                            if (c.alpha() < 250)
                                continue;
                            if (std::abs(c.red() - expected.red()) > 2 ||
                                std::abs(c.green() - expected.green()) > 2 ||
                                std::abs(c.blue() - expected.blue()) > 2)
                                ++wrong;
                        }
                    // At least a tenth of the area has to be covered, so an empty image cannot
                    // pass for want of wrong pixels: at scale 1 that is more than 25.2 of 252
                    // pixels.
                    EXPECT_GT(ink, pixels.width() * pixels.height() / 10.0);
                    EXPECT_EQ(wrong, 0);
                }
}

TEST_F(StatusIcon, DefaultColourFollowsTheTrayBackground)
{
    EXPECT_EQ(menuBarStatusIconColorValue(Color::macOSDefaults, TrayBackground::light), QColor(Qt::black));
    EXPECT_EQ(menuBarStatusIconColorValue(Color::macOSDefaults, TrayBackground::dark), QColor(Qt::white));
    // A chosen colour keeps its own value on a dark tray; only the default changes with the
    // background.
    EXPECT_EQ(menuBarStatusIconColorValue(Color::darkPurple, TrayBackground::dark),
              QColor::fromRgbF(0.47f, 0.35f, 0.95f));
}

TEST_F(StatusIcon, TheSevenIconsAreDistinctImages)
{
    QSet<QByteArray> seen;
    for (Icon icon : allCases<Icon>()) {
        const QImage image = menuBarStatusImage(icon, Color::blue, TrayBackground::light).image;
        // The bytes are copied into the set, so they outlive the image, and equal drawings fall
        // together as one entry.
        seen.insert(QByteArray(reinterpret_cast<const char*>(image.constBits()), image.sizeInBytes()));
    }
    EXPECT_EQ(seen.size(), 7);
}

TEST_F(StatusIcon, MissingOwnSymbolDrawsWaveformAndMicAndLogsOnce)
{
    // An empty directory is passed as the place to look for the symbol, which makes the lookup
    // fail.
    QTemporaryDir empty;
    // Static so that the handler can use it: a lambda with captures could not be turned into the
    // function pointer Qt takes. It is cleared because a static list outlives one run of the test.
    static QStringList lines;
    lines.clear();
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext& context, const QString& text) {
            if (context.category && QByteArrayView(context.category) == "menu-bar.icon-assets")
                lines << text;
        });
    QImage fallback;
    // Three draws with the symbol missing, yet the log may hold only one line.
    for (int redraw = 0; redraw < 3; ++redraw)
        fallback =
            menuBarStatusImage(Icon::waveformAndPerson, Color::green, TrayBackground::light, 2, empty.path())
                .image;
    qInstallMessageHandler(previous);

    // The image drawn instead has to equal the microphone icon pixel for pixel. The left-out scale
    // has to give the same pixel size as the 2 passed above.
    EXPECT_EQ(fallback, menuBarStatusImage(Icon::waveformAndMic, Color::green, TrayBackground::light).image);
    ASSERT_EQ(lines.size(), 1);
    EXPECT_TRUE(
        lines.front().startsWith(u"Menu bar bundled symbol unavailable name=MenuBarWaveformAndPerson"));
    EXPECT_TRUE(lines.front().contains(u"fallback=waveform.and.mic"));

    // The shipped symbol is found and is its own drawing.
    ASSERT_TRUE(loadBundledStatusSymbol(26));
    EXPECT_EQ(loadBundledStatusSymbol(26)->height(), 26);
    EXPECT_NE(menuBarStatusImage(Icon::waveformAndPerson, Color::green, TrayBackground::light).image,
              fallback);
}

// A contact sheet of every icon and colour on both backgrounds, for a person to look at.
TEST_F(StatusIcon, ContactSheet)
{
    const auto icons = allCases<Icon>();
    const auto colors = allCases<Color>();
    const int cell = 48;
    // One column per colour and one row per icon, with the rows repeated for the second
    // background. A new QImage is not cleared; the two fills below cover it completely.
    QImage sheet(QSize(int(colors.size()) * cell, int(icons.size()) * cell * 2), QImage::Format_ARGB32);
    QPainter p(&sheet);
    for (int half = 0; half < 2; ++half) {
        const TrayBackground background = backgrounds[half];
        p.fillRect(QRect(0, half * int(icons.size()) * cell, sheet.width(), int(icons.size()) * cell),
                   background == TrayBackground::dark ? QColor(40, 40, 44) : QColor(236, 236, 236));
        for (std::size_t r = 0; r < icons.size(); ++r)
            for (std::size_t c = 0; c < colors.size(); ++c) {
                QImage image = menuBarStatusImage(icons[r], colors[c], background, 2).image;
                // At its ratio of 2 the image would be painted at 18 × 14; with 1 it keeps its 36
                // × 28 pixels, which the margins below count on.
                image.setDevicePixelRatio(1);
                // Centres the image in its cell of 48: 6 pixels at the left and 10 above. With
                // seven icons the dark half's first row starts at 7 * 48 = 336, so its images
                // start at 346.
                p.drawImage(QPoint(int(c) * cell + (cell - 36) / 2,
                                   (half * int(icons.size()) + int(r)) * cell + (cell - 28) / 2),
                            image);
            }
    }
    p.end();
    const QString dir = vz::test::treePath(MENU_BAR_SCREENSHOT_DIR);
    // Saving does not create directories, so the path is made first.
    QDir().mkpath(dir);
    EXPECT_TRUE(sheet.save(dir + QStringLiteral("/menu-bar-status-icons.png")));
}

} // namespace
} // namespace vz

namespace vz {
namespace {

TEST_F(StatusIcon, TrayIconIsTheStatusImageOnSquaresAtThreeScales)
{
    const QIcon tray = menuBarTrayIcon(Icon::headphones, Color::red, TrayBackground::dark);
    const QList<QSize> sizes = tray.availableSizes();
    // The sizes are 18 points at the scales 1, 2 and 3.
    EXPECT_EQ(sizes, (QList<QSize>{{18, 18}, {36, 36}, {54, 54}}));
    QImage status = menuBarStatusImage(Icon::headphones, Color::red, TrayBackground::dark, 2).image;
    status.setDevicePixelRatio(1);
    // Images of different formats do not compare equal, so the pixmap's image is brought to the
    // premultiplied format before the comparison.
    const QImage square =
        tray.pixmap(QSize(36, 36)).toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // The 28 rows of the status image sit in the middle of 36, which leaves 4 clear rows above and
    // 4 below; the copy therefore starts at row 4.
    EXPECT_EQ(square.copy(0, 4, 36, 28), status);
    EXPECT_EQ(square.pixelColor(18, 1).alpha(), 0); // the padding is clear
}

} // namespace
} // namespace vz
