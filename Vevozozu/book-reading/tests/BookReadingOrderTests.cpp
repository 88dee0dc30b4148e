/*
 * Puts recognized lines with bounding boxes through orderedOCRLineTexts and compares the joined
 * text. A larger y is higher on the page, so rows come out from the largest y down, and from left
 * to right within a row. Lines share a row when their boxes lie side by side or their centres are
 * close enough, and blank texts drop out.
 */
#include "Vevozozu/book-reading/ExperimentalBookOCRLine.h"

#include <gtest/gtest.h>

namespace vz {
namespace {

// index is the line's place in the source and settles the order of identical boxes: 2 comes before
// 5.
ExperimentalBookOCRLine line(const char* text, double x, double y, double w, double h, int index)
{
    return {QString::fromUtf8(text), QRectF(x, y, w, h), index};
}

struct OrderCase {
    const char* name;
    std::vector<ExperimentalBookOCRLine> lines;
    const char* text;
};

TEST(BookReadingOrder, RowsTopDownAndLeftToRight)
{
    // In the two floor cases the centres decide: 0.5049 and 0.5030 differ by 0.0019, within 0.002,
    // so both share a row and "a", further left, comes first; 0.5055 and 0.5030 differ by 0.0025,
    // so "b", the higher one, gets a row of its own.
    const OrderCase cases[] = {
        {"empty", {}, ""},
        {"blank texts only", {line(" \n ", 0.1, 0.5, 0.3, 0.02, 0), line("", 0.1, 0.4, 0.3, 0.02, 1)}, ""},
        {"one line trimmed", {line("  Page one \n", 0.1, 0.5, 0.3, 0.02, 0)}, "Page one"},
        {"side by side is one row",
         {line("right", 0.6, 0.5, 0.3, 0.02, 0), line("left", 0.1, 0.5, 0.3, 0.02, 1)},
         "left\nright"},
        {"higher row first",
         {line("lower", 0.1, 0.40, 0.3, 0.02, 0), line("upper", 0.6, 0.45, 0.3, 0.02, 1)},
         "upper\nlower"},
        // "b" does not overlap "a", but its centre lies 0.012 from the row's, within half the median height.
        {"near centre joins the row",
         {line("b", 0.6, 0.521, 0.3, 0.002, 0), line("a", 0.1, 0.50, 0.3, 0.02, 1),
          line("c", 0.1, 0.10, 0.3, 0.04, 2), line("d", 0.1, 0.20, 0.3, 0.04, 3)},
         "a\nb\nd\nc"},
        // Heights 0: tolerance 0.005.
        {"zero heights within 0.005",
         {line("b", 0.6, 0.504, 0.3, 0, 0), line("a", 0.1, 0.5, 0.3, 0, 1)},
         "a\nb"},
        {"zero heights beyond 0.005",
         {line("b", 0.6, 0.506, 0.3, 0, 0), line("a", 0.1, 0.5, 0.3, 0, 1)},
         "b\na"},
        // Height 0.002: the tolerance is raised from 0.001 to 0.002.
        {"floor tolerance joins",
         {line("b", 0.6, 0.5039, 0.3, 0.002, 0), line("a", 0.1, 0.5020, 0.3, 0.002, 1)},
         "a\nb"},
        {"floor tolerance splits",
         {line("b", 0.6, 0.5045, 0.3, 0.002, 0), line("a", 0.1, 0.5020, 0.3, 0.002, 1)},
         "b\na"},
        {"identical boxes keep source order",
         {line("second", 0.1, 0.5, 0.3, 0.02, 5), line("first", 0.1, 0.5, 0.3, 0.02, 2)},
         "first\nsecond"},
        {"two columns far apart stay rows",
         {line("L2", 0.1, 0.40, 0.3, 0.02, 0), line("R1", 0.6, 0.45, 0.3, 0.02, 1),
          line("L1", 0.1, 0.45, 0.3, 0.02, 2), line("R2", 0.6, 0.40, 0.3, 0.02, 3)},
         "L1\nR1\nL2\nR2"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(orderedOCRLineTexts(c.lines), QString::fromUtf8(c.text));
    }
}

} // namespace
} // namespace vz
