/*
 * Turns recognised lines into reading order from their boxes. Trimmed, non-empty lines are sorted
 * by the height of their middles, gathered greedily into rows, then the rows are ordered by top
 * edge and each row by left edge. The gathering relies on the sort before it, because a line is
 * compared with the latest row alone. Y grows upwards, so larger values come first.
 */
#include "Vevozozu/book-reading/ExperimentalBookOCRLine.h"

#include <QStringList>

#include <algorithm>
#include <cmath>

namespace vz {

namespace {

double minY(const ExperimentalBookOCRLine& l)
{
    return l.boundingBox.y();
}
double maxY(const ExperimentalBookOCRLine& l)
{
    return l.boundingBox.y() + l.boundingBox.height();
}
double midY(const ExperimentalBookOCRLine& l)
{
    return l.boundingBox.y() + l.boundingBox.height() / 2;
}
double minX(const ExperimentalBookOCRLine& l)
{
    return l.boundingBox.x();
}

using Row = std::vector<ExperimentalBookOCRLine>;

// Half the median positive height, at least 0.002: heights 0.02, 0.03 and 0.04 give 0.015. Boxes
// without height would drag the median down and are left out; 0.005 stands in when none remain.
double rowTolerance(const Row& lines)
{
    std::vector<double> heights;
    for (const auto& line : lines)
        if (line.boundingBox.height() > 0)
            heights.push_back(line.boundingBox.height());
    if (heights.empty())
        return 0.005;
    std::sort(heights.begin(), heights.end());
    return std::max(0.5 * heights[heights.size() / 2], 0.002);
}

// One member overlapping by half the smaller height is enough: boxes spanning 0.50 to 0.54 and
// 0.51 to 0.53 share 0.02 against a needed 0.01. Failing that, the line's middle must lie near the
// row's mean middle. The row must not be empty, since its size divides the sum.
bool joinsRow(const Row& row, const ExperimentalBookOCRLine& line, double tolerance)
{
    for (const auto& member : row) {
        const double overlap = std::min(maxY(member), maxY(line)) - std::max(minY(member), minY(line));
        if (overlap >= 0.5 * std::min(member.boundingBox.height(), line.boundingBox.height()))
            return true;
    }
    double sum = 0;
    for (const auto& member : row)
        sum += midY(member);
    return std::abs(midY(line) - sum / double(row.size())) <= tolerance;
}

} // namespace

std::vector<ExperimentalBookOCRLine> orderedOCRLines(const std::vector<ExperimentalBookOCRLine>& lines)
{
    Row cleaned;
    for (const auto& line : lines) {
        const QString text = line.text.trimmed();
        if (!text.isEmpty())
            cleaned.push_back({text, line.boundingBox, line.sourceIndex});
    }
    if (cleaned.size() <= 1)
        return cleaned;

    const double tolerance = rowTolerance(cleaned);
    // Compares exactly, without the tolerance: nearness is not transitive, so it would give the
    // sort no valid order.
    std::stable_sort(cleaned.begin(), cleaned.end(), [](const auto& a, const auto& b) {
        if (midY(a) != midY(b))
            return midY(a) > midY(b);
        if (minX(a) != minX(b))
            return minX(a) < minX(b);
        return a.sourceIndex < b.sourceIndex;
    });

    std::vector<Row> rows;
    for (const auto& line : cleaned) {
        if (!rows.empty() && joinsRow(rows.back(), line, tolerance))
            rows.back().push_back(line);
        else
            rows.push_back({line});
    }

    struct Key {
        double top, left;
        int firstSource;
    };
    const auto key = [](const Row& row) {
        Key k{maxY(row.front()), minX(row.front()), row.front().sourceIndex};
        for (const auto& line : row) {
            k.top = std::max(k.top, maxY(line));
            k.left = std::min(k.left, minX(line));
            k.firstSource = std::min(k.firstSource, line.sourceIndex);
        }
        return k;
    };
    // Rows were opened by middle height, yet a tall member can lift a row's top above that of an
    // earlier row, hence the second sort.
    std::stable_sort(rows.begin(), rows.end(), [&](const Row& a, const Row& b) {
        const Key ka = key(a), kb = key(b);
        if (ka.top != kb.top)
            return ka.top > kb.top;
        if (ka.left != kb.left)
            return ka.left < kb.left;
        return ka.firstSource < kb.firstSource;
    });

    Row ordered;
    for (Row& row : rows) {
        std::stable_sort(row.begin(), row.end(), [](const auto& a, const auto& b) {
            if (minX(a) != minX(b))
                return minX(a) < minX(b);
            if (maxY(a) != maxY(b))
                return maxY(a) > maxY(b);
            return a.sourceIndex < b.sourceIndex;
        });
        ordered.insert(ordered.end(), row.begin(), row.end());
    }
    return ordered;
}

QString orderedOCRLineTexts(const std::vector<ExperimentalBookOCRLine>& lines)
{
    QStringList texts;
    for (const auto& line : orderedOCRLines(lines))
        texts.append(line.text);
    return texts.join(u'\n');
}

} // namespace vz
