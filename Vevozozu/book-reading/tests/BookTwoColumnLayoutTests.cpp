/*
 * Checks the two halves of two-column reading against synthetic pages: finding the column geometry
 * from character boxes, and putting recognised text in reading order once that geometry is known.
 * The first tests build pages as lists of boxes in unit page coordinates, with y growing upwards,
 * and compare the resulting decision string or rectangles. The later ones hand a ready-made
 * analysis, whole-image lines and a scripted column reader to the ordering step, then check both
 * the text and how many column reads it asked for. A decision starting with "baseline_" means the
 * page falls back to plain line order.
 */
#include "Vevozozu/book-reading/BookTwoColumnLayoutAnalyzer.h"

#include <gtest/gtest.h>

#include <cmath>

namespace vz {
namespace {

using Analyzer = BookTwoColumnLayoutAnalyzer;
using Reason = Analyzer::FailureReason;

// Character boxes as a text detector reports them: 0.008 wide on a 0.01 pitch, one line per band.
struct Page {
    std::vector<QRectF> boxes;
    Page& line(double x0, double x1, int band)
    {
        // The count is how many 0.008-wide boxes on the 0.01 pitch fit without passing x1. From
        // 0.10 to 0.45 it is floor(34.2) + 1 = 35, the last box ending at 0.448. The 1e-9 keeps a
        // quotient that rounds to just below a whole number from losing a box.
        const int count = int(std::floor((x1 - x0 - 0.008) / 0.01 + 1e-9)) + 1;
        for (int i = 0; i < count; ++i)
            boxes.push_back(QRectF(x0 + i * 0.01, band / 100.0 + 0.002, 0.008, 0.006));
        return *this;
    }
    // Both band limits are inclusive, so bands 10 to 84 make 75 lines. Bands are hundredths of the
    // page height counted from the bottom.
    Page& block(double x0, double x1, int firstBand, int lastBand)
    {
        for (int band = firstBand; band <= lastBand; ++band)
            line(x0, x1, band);
        return *this;
    }
    // Adds a raw rectangle that ignores the pitch and bands, for page numbers and for malformed
    // boxes.
    Page& box(QRectF r)
    {
        boxes.push_back(r);
        return *this;
    }
    // The two blocks leave the strip from 0.448 to 0.55 empty, which is the gutter that the
    // geometry tests expect to be found.
    Page& twoColumns(int firstBand, int lastBand)
    {
        return block(0.10, 0.45, firstBand, lastBand).block(0.55, 0.90, firstBand, lastBand);
    }
};

QString decisionOf(const Page& page)
{
    return Analyzer::analyze(page.boxes).decision();
}

TEST(BookTwoColumnLayout, WidestEmptyInterval)
{
    const std::vector<QRectF> blocks{QRectF(0.10, 0, 0.35, 1), QRectF(0.55, 0, 0.35, 1)};
    const auto gutter = Analyzer::widestEmptyInterval(blocks, 0.3, 0.7);
    ASSERT_TRUE(gutter);
    // The interval starts one thousandth past the left block's right edge at 0.45, but ends
    // exactly on the right block's left edge.
    EXPECT_DOUBLE_EQ(gutter->first, 0.451);
    EXPECT_DOUBLE_EQ(gutter->second, 0.550);
    // Two free runs of equal width: the left one.
    const auto left = Analyzer::widestEmptyInterval({QRectF(0.5, 0, 0.01, 1)}, 0.3, 0.7);
    ASSERT_TRUE(left);
    EXPECT_DOUBLE_EQ(left->first, 0.3);
    EXPECT_DOUBLE_EQ(left->second, 0.5);
    // The box covers 0.2 to 0.8, so nothing in the searched range of 0.3 to 0.7 is free.
    EXPECT_FALSE(Analyzer::widestEmptyInterval({QRectF(0.2, 0, 0.6, 1)}, 0.3, 0.7));
    // A reversed range has no interval, even when there are no boxes to block it.
    EXPECT_FALSE(Analyzer::widestEmptyInterval({}, 0.7, 0.3));
}

TEST(BookTwoColumnLayout, PagesAndTheirDecisions)
{
    // Most cases sit on one side of a limit. The sparse right column has 15 rows of 9 boxes
    // against 75 rows of 35 on the left. A heading in band 85 makes a prelude from 0.85 to 1,
    // exactly 0.15, and is accepted, while one in band 80 makes 0.20 and is refused. For the
    // suffix, a box in band 9 ends it at 0.10, which passes, and one in band 10 ends it at 0.11,
    // which does not.
    struct Case {
        const char* name;
        Page page;
        // Compared as the full decision string, so a page refused for a different reason than
        // intended fails its case.
        const char* decision;
    } cases[] = {
        {"nothing", Page(), "baseline_noCharacterGeometry"},
        {"zero-size boxes only", Page().box(QRectF(0.2, 0.5, 0, 0.01)).box(QRectF(0.2, 0.5, 0.01, 0)),
         "baseline_noCharacterGeometry"},
        {"margins only", Page().line(0.1, 0.9, 2).line(0.1, 0.9, 93), "baseline_noCharacterGeometry"},
        {"non-finite boxes are dropped", Page().box(QRectF(NAN, 0.5, 0.01, 0.01)),
         "baseline_noCharacterGeometry"},
        {"two columns", Page().twoColumns(10, 84), "two_column"},
        {"one column", Page().block(0.10, 0.90, 10, 84), "baseline_edgeBodyNotFound"},
        {"sparse right column", Page().block(0.10, 0.45, 10, 84).block(0.55, 0.64, 10, 24),
         "baseline_insufficientColumnText"},
        {"columns in different rows", Page().block(0.10, 0.45, 10, 45).block(0.55, 0.90, 50, 85),
         "baseline_insufficientSharedRows"},
        {"a third column inside the right one",
         Page().block(0.10, 0.45, 10, 84).block(0.55, 0.70, 10, 84).block(0.75, 0.90, 10, 84),
         "baseline_additionalColumnSplit"},
        // A centred page number below the zone crosses the gutter: the body pass keeps it as the suffix.
        {"page number", Page().twoColumns(10, 84).box(QRectF(0.49, 0.02, 0.02, 0.02)),
         "two_column_with_suffix"},
        {"full-width heading", Page().twoColumns(10, 80).line(0.2, 0.8, 88), "two_column_with_prelude"},
        {"heading and page number",
         Page().twoColumns(10, 80).line(0.2, 0.8, 88).box(QRectF(0.49, 0.02, 0.02, 0.02)),
         "two_column_with_edge_regions"},
        {"body run of 11 rows", Page().twoColumns(50, 60).line(0.1, 0.9, 40), "baseline_edgeBodyNotFound"},
        {"prelude taller than 0.15", Page().twoColumns(10, 70).line(0.2, 0.8, 80),
         "baseline_edgeRegionTooLarge"},
        {"prelude of exactly 0.15", Page().twoColumns(10, 84).line(0.2, 0.8, 85), "two_column_with_prelude"},
        {"heading and a suffix of exactly 0.1",
         Page().twoColumns(10, 80).line(0.2, 0.8, 88).box(QRectF(0.49, 0.092, 0.02, 0.006)),
         "two_column_with_edge_regions"},
        {"heading and a suffix taller than 0.1",
         Page().twoColumns(12, 80).line(0.2, 0.8, 88).box(QRectF(0.49, 0.102, 0.02, 0.006)),
         "baseline_edgeRegionTooLarge"},
        // A prelude of 0.14 with heading lines on every other band, the upper ones in the top margin.
        {"five heading groups",
         Page()
             .twoColumns(10, 84)
             .line(0.2, 0.8, 86)
             .line(0.2, 0.8, 88)
             .line(0.2, 0.8, 90)
             .line(0.2, 0.8, 92)
             .line(0.2, 0.8, 94),
         "baseline_tooManyEdgeRows"},
        {"four heading groups",
         Page()
             .twoColumns(10, 84)
             .line(0.2, 0.8, 86)
             .line(0.2, 0.8, 88)
             .line(0.2, 0.8, 90)
             .line(0.2, 0.8, 92),
         "two_column_with_prelude"},
        // A caption with three rows free of candidates between two two-column blocks parts them...
        {"caption between separate blocks", Page().twoColumns(10, 49).line(0.1, 0.9, 52).twoColumns(56, 70),
         "baseline_multipleBodyTransitions"},
        // ...and with fewer the blocks are one body that the caption crosses.
        {"caption inside one body", Page().twoColumns(10, 49).line(0.1, 0.9, 51).twoColumns(52, 70),
         "baseline_crossingInsideBody"},
    };
    for (const auto& c : cases) {
        // Puts the case name in the failure message, since all cases share one assertion.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(decisionOf(c.page), QString::fromLatin1(c.decision));
    }
}

TEST(BookTwoColumnLayout, LayoutGeometry)
{
    const auto whole = Analyzer::analyze(Page().twoColumns(10, 84).boxes);
    ASSERT_TRUE(whole.layout());
    EXPECT_FALSE(whole.layout()->prelude);
    // The left column runs from the page edge to where the gutter starts, about 0.449, and not
    // just to the last character. The tolerance allows for about one step of a thousandth.
    EXPECT_NEAR(whole.layout()->leftColumn.width(), 0.449, 0.0015);
    // Without a prelude or suffix the columns take the whole page height, margins included.
    EXPECT_EQ(whole.layout()->leftColumn.height(), 1.0);
    EXPECT_NEAR(whole.layout()->rightColumn.x(), 0.55, 0.0015);
    EXPECT_NEAR(whole.layout()->rightColumn.right(), 1.0, 1e-9);

    // The bottom walk stops just above the page number's bands; the suffix holds them.
    const auto numbered =
        Analyzer::analyze(Page().twoColumns(10, 84).box(QRectF(0.49, 0.02, 0.02, 0.02)).boxes);
    ASSERT_TRUE(numbered.layout());
    EXPECT_EQ(numbered.layout()->suffix, QRectF(0, 0, 1, 0.04));
    // The columns start where the suffix ends, and their height of 0.96 takes them up to the page
    // top at 1.
    EXPECT_NEAR(numbered.layout()->leftColumn.y(), 0.04, 1e-12);
    EXPECT_NEAR(numbered.layout()->leftColumn.height(), 0.96, 1e-12);

    // The prelude begins at the bottom of the heading's band.
    const auto headed = Analyzer::analyze(Page().twoColumns(10, 80).line(0.2, 0.8, 88).boxes);
    // Both levels are asserted together because the next lines dereference the layout and its
    // prelude.
    ASSERT_TRUE(headed.layout() && headed.layout()->prelude);
    EXPECT_NEAR(headed.layout()->prelude->y(), 0.88, 1e-12);
    // The column's upper edge has to meet the prelude's lower edge, so that the two regions
    // neither overlap nor leave a strip between them.
    EXPECT_NEAR(headed.layout()->leftColumn.y() + headed.layout()->leftColumn.height(), 0.88, 1e-12);
}

ExperimentalBookOCRLine line(const QString& text, double x, double y, double w, double h, int index)
{
    return {text, QRectF(x, y, w, h), index};
}

struct ColumnCalls {
    std::vector<std::optional<QString>> answers;
    std::vector<QRectF> asked;
    Analyzer::ColumnReader reader()
    {
        return [this](const QRectF& r) {
            asked.push_back(r);
            // The request just recorded picks the answer, the first one taking answers[0]. With
            // at(), a request beyond the script throws, so cases with no answers also prove that
            // no column was read.
            return answers.at(asked.size() - 1);
        };
    }
};

TEST(BookTwoColumnLayout, OrderedTextDecisions)
{
    // column3 has three lines and 37 visible characters, enough to be usable. column2 has two
    // lines and 30, which makes the ordering step give the page up.
    const QString column3 = QStringLiteral("first line of text\nsecond line here\nthird one");
    const QString column2 = QStringLiteral("only two lines of column text\nsecond");
    // Whole-image lines: a heading above a body whose lines read across both columns.
    const std::vector<ExperimentalBookOCRLine> lines{
        line(QStringLiteral("Left body"), 0.1, 0.50, 0.3, 0.02, 0),
        line(QStringLiteral("Right body"), 0.6, 0.50, 0.3, 0.02, 1),
        line(QStringLiteral("Heading"), 0.2, 0.90, 0.6, 0.03, 2),
        line(QStringLiteral("7"), 0.49, 0.02, 0.02, 0.02, 3)};
    const QString baseline = QStringLiteral("Heading\nLeft body\nRight body\n7");
    // Both columns span y from 0.1 to 0.88. The other layouts are copies of this one with one or
    // two parts changed.
    const Analyzer::Layout plain{std::nullopt, QRectF(0, 0.1, 0.45, 0.78), QRectF(0.55, 0.1, 0.45, 0.78),
                                 std::nullopt};
    Analyzer::Layout edged = plain;
    edged.prelude = QRectF(0, 0.88, 1, 0.12);
    edged.suffix = QRectF(0, 0, 1, 0.1);
    Analyzer::Layout cut = edged; // the body's top cuts through the heading's box
    // The left column now ends at 0.1 + 0.805 = 0.905, inside the heading's box of 0.90 to 0.93.
    cut.leftColumn.setHeight(0.805);
    Analyzer::Layout touching = edged; // the heading's box only touches the body's top
    // Here the column ends at 0.9, exactly the heading's lower edge, and this must not count as a
    // cut.
    touching.leftColumn = QRectF(0, 0.1, 0.45, 0.8);
    Analyzer::Layout emptyPrelude = plain;
    // This prelude starts at 0.95, above the heading's upper edge at 0.93, so no line lies in it.
    emptyPrelude.prelude = QRectF(0, 0.95, 1, 0.05);

    // The last number in an expected result is the count of column reads. It shows the order of
    // the work: boundary problems are found before anything is read (0), a failed left column
    // stops the right one from being requested (1), and a bad right column is noticed after both
    // (2). In the plain two-column result the heading and the 7 are absent, as the text then comes
    // from the columns alone.
    struct Case {
        const char* name;
        std::optional<Analyzer::Analysis> analysis;
        std::vector<std::optional<QString>> columns;
        Analyzer::OrderedTextResult expected;
    } cases[] = {
        {"detector failed", std::nullopt, {}, {baseline, "baseline_detector_failure", 0}},
        {"analysis failed",
         Analyzer::Analysis::baseline(Reason::insufficientSharedRows),
         {},
         {baseline, "baseline_insufficientSharedRows", 0}},
        {"line cut by the body's top",
         Analyzer::Analysis::twoColumn(cut),
         {},
         {baseline, "baseline_ambiguousSegmentBoundary", 0}},
        {"prelude without a whole line",
         Analyzer::Analysis::twoColumn(emptyPrelude),
         {},
         {baseline, "baseline_ambiguousSegmentBoundary", 0}},
        {"left column failed",
         Analyzer::Analysis::twoColumn(plain),
         {std::nullopt},
         {baseline, "baseline_roi_fallback", 1}},
        {"right column failed",
         Analyzer::Analysis::twoColumn(plain),
         {column3, std::nullopt},
         {baseline, "baseline_roi_fallback", 2}},
        {"right column of two lines",
         Analyzer::Analysis::twoColumn(plain),
         {column3, column2},
         {baseline, "baseline_roi_fallback", 2}},
        {"columns",
         Analyzer::Analysis::twoColumn(plain),
         {column3, column3},
         {column3 + u'\n' + column3, "two_column", 2}},
        {"with heading and page number",
         Analyzer::Analysis::twoColumn(touching),
         {column3, column3},
         {QStringLiteral("Heading\n") + column3 + u'\n' + column3 + QStringLiteral("\n7"),
          "two_column_with_edge_regions", 2}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ColumnCalls calls{c.columns, {}};
        EXPECT_EQ(Analyzer::orderedText(lines, c.analysis, calls.reader()), c.expected);
        EXPECT_EQ(int(calls.asked.size()), c.expected.roiRequestCount);
        // Cases without a request are skipped here, among them the one whose analysis is empty and
        // could not be dereferenced. The check itself pins that the left column is read first.
        if (!calls.asked.empty()) {
            EXPECT_EQ(calls.asked.front(), c.analysis->layout()->leftColumn);
        }
    }
}

// The body's edges are only held against the lines when there is an edge region, and then both are.
TEST(BookTwoColumnLayout, BodyEdgesCountOnlyWithAnEdgeRegion)
{
    const QString column = QStringLiteral("first line of text\nsecond line here\nthird one");
    // The body spans y 0.1 to 0.88.
    const auto acrossTop = line(QStringLiteral("Across the top"), 0.1, 0.87, 0.8, 0.02, 0);
    const auto body = line(QStringLiteral("Body"), 0.1, 0.5, 0.3, 0.02, 1);
    const auto acrossBottom = line(QStringLiteral("Across the bottom"), 0.1, 0.09, 0.8, 0.02, 2);
    // The heading lies wholly within the prelude of 0.92 to 1 used below, and the folio wholly
    // within the suffix of 0 to 0.08.
    const auto heading = line(QStringLiteral("Heading"), 0.1, 0.94, 0.8, 0.03, 3);
    const auto folio = line(QStringLiteral("7"), 0.49, 0.02, 0.02, 0.02, 4);
    const Analyzer::Layout plain{std::nullopt, QRectF(0, 0.1, 0.45, 0.78), QRectF(0.55, 0.1, 0.45, 0.78),
                                 std::nullopt};
    Analyzer::Layout preludeOnly = plain;
    preludeOnly.prelude = QRectF(0, 0.92, 1, 0.08);
    Analyzer::Layout suffixOnly = plain;
    suffixOnly.suffix = QRectF(0, 0, 1, 0.08);
    const struct {
        const char* name;
        std::vector<ExperimentalBookOCRLine> lines;
        Analyzer::Layout layout;
        const char* decision;
    } cases[] = {
        {"neither edge region", {acrossTop, body, acrossBottom}, plain, "two_column"},
        {"prelude, line across the bottom",
         {heading, body, acrossBottom},
         preludeOnly,
         "baseline_ambiguousSegmentBoundary"},
        {"prelude, clear edges", {heading, body}, preludeOnly, "two_column_with_prelude"},
        {"suffix, line across the top",
         {acrossTop, body, folio},
         suffixOnly,
         "baseline_ambiguousSegmentBoundary"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Two good answers are ready in every case, so a fallback can only come from the boundary
        // check.
        ColumnCalls calls{{column, column}, {}};
        const auto result =
            Analyzer::orderedText(c.lines, Analyzer::Analysis::twoColumn(c.layout), calls.reader());
        EXPECT_EQ(result.decision, QString::fromUtf8(c.decision));
        // The prefix matches the plain decision and its variants with edge regions, for which both
        // columns are read. A boundary fallback must come before the first read.
        EXPECT_EQ(calls.asked.size(), result.decision.startsWith(u"two_column") ? 2u : 0u);
    }
}

TEST(BookTwoColumnLayout, UsableColumnText)
{
    // Pins both conditions for usable text: at least 32 visible characters and at least three
    // lines that are not empty. The last case has more than 32 characters but just two filled
    // lines, so blank lines don't help. In the mixed case the tab, the space and the breaks are
    // left out of the count, which still comes to 10 + 10 + 12 = 32.
    struct Case {
        QString text;
        bool usable;
    } cases[] = {
        {QStringLiteral("aaaaaaaaaa\nbbbbbbbbbb\ncccccccccccc"), true}, // 32 visible
        {QStringLiteral("aaaaaaaaaa\nbbbbbbbbbb\nccccccccccc"), false}, // 31
        {QStringLiteral("aaaa aaaaaa\r\nbbbbb\tbbbbb\u2028cccccccccccc"),
         true}, // other breaks, spaces not counted
        {QStringLiteral("aaaaaaaaaaaaaaaaaaaa\n\n\nbbbbbbbbbbbbbbbbbbbbbbbb"), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Analyzer::isUsableRegionText(c.text), c.usable) << qPrintable(c.text);
}

} // namespace
} // namespace vz
