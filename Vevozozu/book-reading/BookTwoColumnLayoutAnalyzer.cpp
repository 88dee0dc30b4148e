/*
 * Decides from the boxes of a page's characters whether the page has two columns, and orders its
 * text to match. Coordinates are fractions of the page with y growing upwards, so the prelude is
 * the strip above the columns and the suffix the strip below them. analyze first looks for one
 * gutter through the whole page; if there is none near the centre, or margin text crosses it, it
 * looks for a run of rows that share one. orderedText takes that analysis, the recognised lines
 * and a column reader, and falls back to the plain line order with a decision string whenever a
 * step fails.
 */
#include "Vevozozu/book-reading/BookTwoColumnLayoutAnalyzer.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>
#include <array>
#include <cmath>

namespace vz {

namespace {

using Analyzer = BookTwoColumnLayoutAnalyzer;
using Reason = Analyzer::FailureReason;
using Gutter = Analyzer::Gutter;
using Boxes = std::vector<QRectF>;

// Bottom and top of the page's margins that the zone leaves out.
constexpr double marginBottom = 0.06, marginTop = 0.92;
// Bands are hundredths of the page height, so 6 to 91 cover the zone from 0.06 to 0.92.
constexpr int firstZoneRow = 6, lastZoneRow = 91;
constexpr double minimumGutterWidth = 0.015;
// A row in these limits is a band, not a line of print: a line from 0.505 to 0.525 meets bands 50,
// 51 and 52 and counts as three rows.
constexpr int minimumColumnBoxes = 200, minimumSharedRows = 12, minimumRowBoxes = 8;
constexpr int minimumBodyRows = 12, minimumOtherRunRows = 4, maximumRunGap = 3;
// Edge regions of at most 0.15 (prelude) and 0.1 (suffix) of the page, counted in bands: 1 - 0.85 is a
// little more than 0.15 in floating point.
constexpr int maximumPreludeBands = 15, maximumSuffixBands = 10;
// These count groups of adjoining bands, as edgeRowCount returns them, so a tall heading counts
// once.
constexpr int maximumPreludeRows = 4, maximumSuffixRows = 2;

double minX(const QRectF& r)
{
    return r.x();
}
double maxX(const QRectF& r)
{
    return r.x() + r.width();
}
double minY(const QRectF& r)
{
    return r.y();
}
// The upper edge on the page, although QRectF names this side bottom().
double maxY(const QRectF& r)
{
    return r.y() + r.height();
}

double bandBottom(int k)
{
    return double(k) / 100;
}
double bandTop(int k)
{
    return double(k + 1) / 100;
}
bool meetsBand(const QRectF& box, int k)
{
    // Strict on both sides: a box that ends exactly where a band begins does not meet that band.
    return bandBottom(k) < maxY(box) && minY(box) < bandTop(k);
}
bool crosses(const QRectF& box, const Gutter& g)
{
    // For a given gutter each box satisfies exactly one of crosses, leftOf and rightOf; touching
    // the gutter's edge is not crossing.
    return maxX(box) > g.first && minX(box) < g.second;
}
bool leftOf(const QRectF& box, const Gutter& g)
{
    return maxX(box) <= g.first;
}
bool rightOf(const QRectF& box, const Gutter& g)
{
    return minX(box) >= g.second;
}
double width(const Gutter& g)
{
    return g.second - g.first;
}
double middle(const Gutter& g)
{
    return (g.first + g.second) * 0.5;
}

Boxes meetingBand(const Boxes& boxes, int k)
{
    Boxes out;
    for (const QRectF& box : boxes)
        if (meetsBand(box, k))
            out.push_back(box);
    return out;
}

template <class Pred> int countIf(const Boxes& boxes, Pred pred)
{
    return int(std::count_if(boxes.begin(), boxes.end(), pred));
}

// Rows in which enough boxes stand on each side of x = mid within [a, b].
int rowsWithBothSides(const Boxes& boxes, double a, double b, double mid, int perSide)
{
    int rows = 0;
    for (int k = firstZoneRow; k <= lastZoneRow; ++k) {
        const Boxes row = meetingBand(boxes, k);
        // A box that straddles mid counts for neither side, but does not rule the row out.
        const int left = countIf(row, [&](const QRectF& r) { return minX(r) >= a && maxX(r) <= mid; });
        const int right = countIf(row, [&](const QRectF& r) { return minX(r) >= mid && maxX(r) <= b; });
        if (left >= perSide && right >= perSide)
            ++rows;
    }
    return rows;
}

bool hasAdditionalColumnSplit(const Boxes& column, double a, double b)
{
    if (b - a <= 0)
        return false;
    // Leaves out the outer 15% on each side, so that white space at the column's own edges is not
    // taken for another gutter. A column from 0 to 0.48 is searched from 0.072 to 0.408.
    const double inset = (b - a) * 0.15;
    const auto g = Analyzer::widestEmptyInterval(column, a + inset, b - inset);
    if (!g)
        return false;
    const int innerLeft =
        countIf(column, [&](const QRectF& r) { return minX(r) >= a && maxX(r) <= g->first; });
    const int innerRight =
        countIf(column, [&](const QRectF& r) { return minX(r) >= g->second && maxX(r) <= b; });
    // All of these must hold before a column counts as split, so a gap with little text on one
    // side, or one shared by few rows, does not reject the page.
    return width(*g) >= 0.012 && innerLeft >= 100 && innerRight >= 100 &&
           rowsWithBothSides(column, a, b, middle(*g), 6) >= 12;
}

int edgeRowCount(const std::optional<QRectF>& region, const Boxes& usable, const Gutter& gutter)
{
    if (!region)
        return 0;
    int groups = 0;
    bool previousNoted = false;
    for (int k = 0; k <= 99; ++k) {
        const bool inRegion = bandBottom(k) < maxY(*region) && minY(*region) < bandTop(k);
        // Only boxes that cross the gutter are noted; text standing wholly on one side adds
        // nothing. Crossed bands 93, 94 and 97 make two groups.
        const bool noted = inRegion && std::any_of(usable.begin(), usable.end(), [&](const QRectF& r) {
                               return meetsBand(r, k) && crosses(r, gutter);
                           });
        if (noted && !previousNoted)
            ++groups;
        previousNoted = noted;
    }
    return groups;
}

Analyzer::Analysis analyzeWholePage(const Boxes& zone)
{
    // Every box in the zone takes part, so a single heading across the middle can close the gap.
    // analyze then turns to analyzeBody.
    const auto g = Analyzer::widestEmptyInterval(zone, 0.3, 0.7);
    if (!g)
        return Analyzer::Analysis::baseline(Reason::noCentralGutter);
    const double mid = middle(*g);
    // A wide gap away from the centre gets narrowGutter as well: 0.3 to 0.36 has its middle at
    // 0.33.
    if (!(mid <= 0.6 && width(*g) >= minimumGutterWidth && mid >= 0.4))
        return Analyzer::Analysis::baseline(Reason::narrowGutter);
    Boxes left, right;
    for (const QRectF& box : zone) {
        if (leftOf(box, *g))
            left.push_back(box);
        else if (rightOf(box, *g))
            right.push_back(box);
    }
    if (int(left.size()) < minimumColumnBoxes || int(right.size()) < minimumColumnBoxes)
        return Analyzer::Analysis::baseline(Reason::insufficientColumnText);
    if (rowsWithBothSides(zone, 0, 1, mid, minimumRowBoxes) < minimumSharedRows)
        return Analyzer::Analysis::baseline(Reason::insufficientSharedRows);
    if (hasAdditionalColumnSplit(left, 0, g->first) || hasAdditionalColumnSplit(right, g->second, 1))
        return Analyzer::Analysis::baseline(Reason::additionalColumnSplit);
    // The columns take the full page height, margins included, though only the zone was examined.
    // analyze therefore checks the margins before it accepts this layout.
    return Analyzer::Analysis::twoColumn(
        {std::nullopt, QRectF(0, 0, g->first, 1), QRectF(g->second, 0, 1 - g->second, 1), std::nullopt});
}

// Rows are in ascending order, and the gutter is the part common to the gutters of all of them.
struct BodyRun {
    std::vector<int> rows;
    Gutter gutter;
};

Analyzer::Analysis analyzeBody(const Boxes& zone, const Boxes& usable)
{
    // Rows whose own boxes leave a central gutter with text on both sides.
    std::vector<std::pair<int, Gutter>> candidates;
    for (int k = firstZoneRow; k <= lastZoneRow; ++k) {
        const Boxes row = meetingBand(zone, k);
        const auto g = Analyzer::widestEmptyInterval(row, 0.3, 0.7);
        if (!g || width(*g) < minimumGutterWidth || middle(*g) < 0.4 || middle(*g) > 0.6)
            continue;
        // An empty band yields the whole range from 0.3 to 0.7 as its gutter, so it is these
        // counts that rule it out.
        if (countIf(row, [&](const QRectF& r) { return leftOf(r, *g); }) >= minimumRowBoxes &&
            countIf(row, [&](const QRectF& r) { return rightOf(r, *g); }) >= minimumRowBoxes)
            candidates.push_back({k, *g});
    }
    if (candidates.empty())
        return Analyzer::Analysis::baseline(Reason::edgeBodyNotFound);

    std::vector<BodyRun> runs;
    for (const auto& [row, g] : candidates) {
        // Small gaps, such as the white space between lines, do not break a run: rows 20 and 23
        // may join, 20 and 24 may not.
        if (!runs.empty() && row - runs.back().rows.back() <= maximumRunGap) {
            // Gutters 0.47 to 0.52 and 0.49 to 0.54 narrow to 0.49 to 0.52. If too little would be
            // left, the row starts a new run, so a run's gutter never falls below the minimum
            // width.
            const Gutter shared{std::max(g.first, runs.back().gutter.first),
                                std::min(g.second, runs.back().gutter.second)};
            if (width(shared) >= minimumGutterWidth) {
                runs.back().rows.push_back(row);
                runs.back().gutter = shared;
                continue;
            }
        }
        runs.push_back({{row}, g});
    }
    // The run with the most rows becomes the body; on a tie the lower one on the page wins, as
    // runs are in ascending order.
    std::size_t bodyIndex = 0;
    for (std::size_t i = 1; i < runs.size(); ++i)
        if (runs[i].rows.size() > runs[bodyIndex].rows.size())
            bodyIndex = i;
    const BodyRun& body = runs[bodyIndex];
    if (int(body.rows.size()) < minimumBodyRows)
        return Analyzer::Analysis::baseline(Reason::edgeBodyNotFound);
    const Gutter gutter = body.gutter;
    const int first = body.rows.front(), last = body.rows.back();

    for (std::size_t i = 0; i < runs.size(); ++i) {
        if (i == bodyIndex || int(runs[i].rows.size()) < minimumOtherRunRows)
            continue;
        // low and high bound the space between this run and the body. With the body in rows 10 to
        // 40 and a run in 50 to 60 that is 0.41 to 0.50. A box crossing the gutter there separates
        // two column sections, which one layout cannot describe.
        const bool above = runs[i].rows.front() > last;
        const double low = above ? bandBottom(last + 1) : bandBottom(runs[i].rows.back() + 1);
        const double high = above ? bandBottom(runs[i].rows.front()) : bandBottom(first);
        for (const QRectF& box : zone)
            if (low < maxY(box) && minY(box) < high && crosses(box, gutter))
                return Analyzer::Analysis::baseline(Reason::multipleBodyTransitions);
    }

    // Tests usable and not zone, so that text in the margins also stops the body from growing.
    const auto bandCrossed = [&](int k) {
        return std::any_of(usable.begin(), usable.end(),
                           [&](const QRectF& r) { return meetsBand(r, k) && crosses(r, gutter); });
    };
    // The body grows both ways until a band holds a box across the gutter, taking in blank bands
    // and those with text in one column only. bottom ends as the lowest band included, top as the
    // first one left out; with nothing in the way they reach 0 and 100.
    int bottom = first;
    while (bottom >= 1 && !bandCrossed(bottom - 1))
        --bottom;
    int top = last + 1;
    while (top <= 99 && !bandCrossed(top))
        ++top;
    const double F = double(bottom) / 100, G = double(top) / 100;

    // Still needed after the growth, because joined runs may skip rows: 20 and 23 can join while a
    // line in 21 and 22 crosses the gutter.
    for (const QRectF& box : zone)
        if (F < maxY(box) && minY(box) < G && crosses(box, gutter))
            return Analyzer::Analysis::baseline(Reason::crossingInsideBody);

    const auto holdsText = [&](const QRectF& region) {
        return std::any_of(usable.begin(), usable.end(),
                           [&](const QRectF& r) { return minY(region) < maxY(r) && minY(r) < maxY(region); });
    };
    std::optional<QRectF> prelude, suffix;
    if (G < 1 && holdsText(QRectF(0, G, 1, 1 - G)))
        prelude = QRectF(0, G, 1, 1 - G);
    if (F > 0 && holdsText(QRectF(0, 0, 1, F)))
        suffix = QRectF(0, 0, 1, F);
    // With top at 85 the prelude has 15 bands and is accepted; at 84 it has 16 and the page is
    // refused.
    if ((prelude && 100 - top > maximumPreludeBands) || (suffix && bottom > maximumSuffixBands))
        return Analyzer::Analysis::baseline(Reason::edgeRegionTooLarge);
    if (edgeRowCount(prelude, usable, gutter) > maximumPreludeRows ||
        edgeRowCount(suffix, usable, gutter) > maximumSuffixRows)
        return Analyzer::Analysis::baseline(Reason::tooManyEdgeRows);

    Boxes left, right;
    for (const QRectF& box : zone) {
        // Boxes that lie wholly in an edge region do not help a column reach its minimum.
        if (!(F < maxY(box) && minY(box) < G))
            continue;
        if (leftOf(box, gutter))
            left.push_back(box);
        else if (rightOf(box, gutter))
            right.push_back(box);
    }
    if (int(left.size()) < minimumColumnBoxes || int(right.size()) < minimumColumnBoxes)
        return Analyzer::Analysis::baseline(Reason::insufficientColumnText);
    if (hasAdditionalColumnSplit(left, 0, gutter.first) || hasAdditionalColumnSplit(right, gutter.second, 1))
        return Analyzer::Analysis::baseline(Reason::additionalColumnSplit);
    return Analyzer::Analysis::twoColumn({prelude, QRectF(0, F, gutter.first, G - F),
                                          QRectF(gutter.second, F, 1 - gutter.second, G - F), suffix});
}

// Inside, edges included.
bool contains(const QRectF& outer, const QRectF& inner)
{
    return minX(inner) >= minX(outer) && maxX(inner) <= maxX(outer) && minY(inner) >= minY(outer) &&
           maxY(inner) <= maxY(outer);
}

// The text of the whole lines inside a region; "" without a region, nothing when no line fits wholly.
std::optional<QString> regionText(const std::optional<QRectF>& region,
                                  const std::vector<ExperimentalBookOCRLine>& lines)
{
    if (!region)
        return QString();
    std::vector<ExperimentalBookOCRLine> inside;
    for (const auto& line : lines)
        if (contains(*region, line.boundingBox))
            inside.push_back(line);
    if (inside.empty())
        return std::nullopt;
    QString text = orderedOCRLineTexts(inside);
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// Prelude and suffix texts, or nothing when a line straddles the body's edges or an edge region holds
// no whole line.
std::optional<std::pair<QString, QString>> edgeTexts(const std::vector<ExperimentalBookOCRLine>& lines,
                                                     const Analyzer::Layout& layout)
{
    // An empty pair is still a success, unlike nullopt, which makes orderedText give up the
    // columns.
    if (!layout.prelude && !layout.suffix)
        return std::pair<QString, QString>();
    // Both columns share their vertical extent, so the left one gives the edges for both. A line
    // across such an edge fits wholly into neither the edge region nor the body, and its text
    // could be lost or cut.
    for (const double boundary : {minY(layout.leftColumn), maxY(layout.leftColumn)})
        for (const auto& line : lines)
            if (minY(line.boundingBox) < boundary && boundary < maxY(line.boundingBox))
                return std::nullopt;
    auto prelude = regionText(layout.prelude, lines);
    if (!prelude)
        return std::nullopt;
    auto suffix = regionText(layout.suffix, lines);
    if (!suffix)
        return std::nullopt;
    return std::pair{*prelude, *suffix};
}

} // namespace

QString BookTwoColumnLayoutAnalyzer::rawValue(FailureReason reason)
{
    // Indexed by the enumerator's value, so the order must follow FailureReason; at() throws for a
    // value beyond the list.
    static const std::array<const char*, 13> names{
        "noCharacterGeometry",     "noCentralGutter",         "narrowGutter",
        "insufficientColumnText",  "insufficientSharedRows",  "additionalColumnSplit",
        "edgeBodyNotFound",        "edgeRegionTooLarge",      "tooManyEdgeRows",
        "crossingInsideBody",      "multipleBodyTransitions", "unstableBodyGutter",
        "ambiguousSegmentBoundary"};
    return QString::fromLatin1(names.at(std::size_t(reason)));
}

QString BookTwoColumnLayoutAnalyzer::Analysis::decision() const
{
    if (const auto* reason = failure())
        return QStringLiteral("baseline_") + rawValue(*reason);
    // Relies on an analysis without a failure having a layout.
    const Layout& l = *layout();
    if (l.prelude && l.suffix)
        return QStringLiteral("two_column_with_edge_regions");
    if (l.prelude)
        return QStringLiteral("two_column_with_prelude");
    if (l.suffix)
        return QStringLiteral("two_column_with_suffix");
    return QStringLiteral("two_column");
}

std::optional<Gutter> BookTwoColumnLayoutAnalyzer::widestEmptyInterval(const std::vector<QRectF>& boxes,
                                                                       double lower, double upper)
{
    constexpr int cells = 1000;
    // The limits are rounded inwards, to keep the result within the range asked for.
    const int start = std::max(int(std::ceil(lower * cells)), 0);
    const int end = std::min(int(std::floor(upper * cells)), cells);
    if (start >= end)
        return std::nullopt;
    std::array<bool, cells> occupied{};
    for (const QRectF& box : boxes) {
        // Boxes are rounded outwards, so a gap is not reported wider than it is: 0.1234 to 0.4567
        // marks cells 123 to 457. Parts beyond the page are clamped to the first or last cell.
        const int first = std::clamp(int(std::floor(minX(box) * cells)), 0, cells - 1);
        const int last = std::clamp(int(std::ceil(maxX(box) * cells)), 0, cells - 1);
        for (int i = first; i <= last; ++i)
            occupied[i] = true;
    }
    int bestStart = -1, bestEnd = -1, runStart = -1;
    const auto closeRun = [&](int at) {
        // The comparison is strict, so the leftmost of equally wide gaps wins. The starting length
        // is 0, which any run beats.
        if (runStart >= 0 && at - runStart > bestEnd - bestStart) {
            bestStart = runStart;
            bestEnd = at;
        }
        runStart = -1;
    };
    for (int i = start; i < end; ++i) {
        if (!occupied[i]) {
            if (runStart < 0)
                runStart = i;
        } else {
            closeRun(i);
        }
    }
    // Closes a gap that is still open at the upper limit; without this it would be lost.
    closeRun(end);
    if (bestStart < 0)
        return std::nullopt;
    return Gutter{double(bestStart) / cells, double(bestEnd) / cells};
}

BookTwoColumnLayoutAnalyzer::Analysis
BookTwoColumnLayoutAnalyzer::analyze(const std::vector<QRectF>& characterBoxes)
{
    Boxes usable, zone;
    for (const QRectF& box : characterBoxes) {
        // The detector reports finite boxes; anything else is noise, not geometry.
        if (!std::isfinite(box.x()) || !std::isfinite(box.y()) || !std::isfinite(box.width()) ||
            !std::isfinite(box.height()) || !(box.width() > 0) || !(box.height() > 0))
            continue;
        usable.push_back(box);
        // A box that only partly reaches into a margin stays in the zone. Text wholly in the
        // margins is kept in usable alone, where it cannot hide a gutter but can still be checked
        // against it.
        if (maxY(box) > marginBottom && minY(box) < marginTop)
            zone.push_back(box);
    }
    if (zone.empty())
        return Analysis::baseline(Reason::noCharacterGeometry);
    Analysis whole = analyzeWholePage(zone);
    if (const Layout* layout = whole.layout()) {
        const Gutter gutter{maxX(layout->leftColumn), minX(layout->rightColumn)};
        // Columns of full height would cut through a header or page number that crosses the
        // gutter. analyzeBody can give such text a region of its own, and its answer stands even
        // when it is a baseline.
        const bool marginCrossesGutter = std::any_of(usable.begin(), usable.end(), [&](const QRectF& r) {
            return (maxY(r) <= marginBottom || minY(r) >= marginTop) && crosses(r, gutter);
        });
        return marginCrossesGutter ? analyzeBody(zone, usable) : whole;
    }
    // Only a missing, narrow or off-centre gutter is worth a search by rows. The other failures
    // mean that a gutter was found but the text around it did not fit two columns, and they are
    // final.
    const Reason reason = *whole.failure();
    if (reason == Reason::noCentralGutter || reason == Reason::narrowGutter)
        return analyzeBody(zone, usable);
    return whole;
}

bool BookTwoColumnLayoutAnalyzer::isUsableRegionText(const QString& text)
{
    static const QRegularExpression lineBreaks(
        QStringLiteral("[\\n\\x{000B}\\f\\r\\x{0085}\\x{2028}\\x{2029}]"));
    // Runs of line breaks add no lines, but a line holding only spaces still counts towards the
    // three.
    if (text.split(lineBreaks, Qt::SkipEmptyParts).size() < 3)
        return false;
    int visible = 0;
    // Counts code points, so a character stored as a surrogate pair counts once.
    for (const char32_t scalar : text.toUcs4())
        if (!QChar::isSpace(scalar))
            ++visible;
    return visible >= 32;
}

BookTwoColumnLayoutAnalyzer::OrderedTextResult
BookTwoColumnLayoutAnalyzer::orderedText(const std::vector<ExperimentalBookOCRLine>& lines,
                                         const std::optional<Analysis>& analysis,
                                         const ColumnReader& readColumn)
{
    // Built first because every fallback below returns it. The number in each result is how many
    // times readColumn was called.
    const QString baseline = orderedOCRLineTexts(lines);
    if (!analysis)
        return {baseline, QStringLiteral("baseline_detector_failure"), 0};
    const Layout* layout = analysis->layout();
    if (!layout)
        return {baseline, analysis->decision(), 0};
    // Settled before any column is read, so an ambiguous page costs no call to readColumn.
    const auto edges = edgeTexts(lines, *layout);
    if (!edges)
        return {baseline, QStringLiteral("baseline_") + rawValue(Reason::ambiguousSegmentBoundary), 0};
    const auto left = readColumn(layout->leftColumn);
    if (!left)
        return {baseline, QStringLiteral("baseline_roi_fallback"), 1};
    const auto right = readColumn(layout->rightColumn);
    // The left text is judged only after the right column has been read, so a left text that is
    // too short also reports 2 calls.
    if (!right || !isUsableRegionText(*left) || !isUsableRegionText(*right))
        return {baseline, QStringLiteral("baseline_roi_fallback"), 2};
    QStringList parts;
    // Reading order from the top: prelude, left column, right column, suffix. Empty parts are
    // skipped so that they leave no blank line.
    for (const QString* part : {&edges->first, &*left, &*right, &edges->second})
        if (!part->isEmpty())
            parts.append(*part);
    return {parts.join(u'\n'), analysis->decision(), 2};
}

} // namespace vz
