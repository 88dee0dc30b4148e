/*
 * Maps playlist items to horizontal positions along a track and back, and picks which item numbers
 * are labelled there. landmarks() chooses the labels from the width and the digit sizes,
 * labelIndex() finds the one nearest a point, and targetPlacement() tries to keep the target's
 * badge clear of the current item's. Indices count from 0 while the numbers shown count from 1, so
 * label widths are taken from index + 1. The shared metrics and the step ladder are built on first
 * use and then kept.
 */
#include "Vevozozu/player-chrome/ReadNowPlaylistNavigatorGeometry.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>

#include <algorithm>
#include <cmath>

namespace vz {

namespace nav = readNowPlaylistNavigator;

namespace {

// Needs at least one item: with none the upper bound would be -1, below the lower one, which
// std::clamp does not allow.
qsizetype clampIndex(qsizetype index, qsizetype itemCount)
{
    return std::clamp<qsizetype>(index, 0, itemCount - 1);
}

double badgeHalfWidth(double digitWidth, qsizetype index)
{
    return (digitWidth * nav::digits(index + 1) + 2 * nav::badgeHorizontalPadding) / 2;
}

} // namespace

ReadNowPlaylistNavigatorMetrics ReadNowPlaylistNavigatorMetrics::measured(const QFont& base)
{
    ReadNowPlaylistNavigatorMetrics m;
    const auto width = [&](QFont::Weight weight) {
        QFont font = base;
        font.setPixelSize(int(m.caption2PointSize)); // views are laid out in logical pixels
        font.setWeight(weight);
        // The width of 0 stands for each digit, so a label's width is its digit count times this.
        return QFontMetricsF(font).horizontalAdvance(QStringLiteral("0"));
    };
    m.regularDigitWidth = width(QFont::Normal);
    m.semiboldDigitWidth = width(QFont::DemiBold);
    m.boldDigitWidth = width(QFont::Bold);
    return m;
}

// The first call fixes the values, so the application's font counts only if the GUI application
// exists by then.
const ReadNowPlaylistNavigatorMetrics& ReadNowPlaylistNavigatorMetrics::shared()
{
    // Without a GUI application (headless tools) the defaults stand in.
    static const ReadNowPlaylistNavigatorMetrics metrics =
        qGuiApp ? measured(QGuiApplication::font()) : ReadNowPlaylistNavigatorMetrics{};
    return metrics;
}

int nav::digits(qint64 value)
{
    int count = 1;
    // Zero and negative values count as one digit.
    for (qint64 v = std::max<qint64>(value, 1); v >= 10; v /= 10)
        ++count;
    return count;
}

const QList<qint64>& nav::labelStepLadder()
{
    static const QList<qint64> ladder = [] {
        QList<qint64> values;
        // Gives 1, 2, 5, 25, then 10, 20, 50, 250 and so on; the order matters because landmarks()
        // takes the first step that fits.
        for (qint64 p = 1; p <= 10'000'000; p *= 10)
            values << p << 2 * p << 5 * p << 25 * p;
        std::sort(values.begin(), values.end());
        values.erase(std::unique(values.begin(), values.end()), values.end());
        return values;
    }();
    return ladder;
}

double nav::trackX(qsizetype index, qsizetype itemCount, double width)
{
    if (itemCount < 2)
        return width / 2;
    const double c = double(clampIndex(index, itemCount));
    // The first and last items sit on the insets and the rest are spread evenly: of 5 items, index
    // 1 is a quarter of the way along. The floor of 1 keeps a very narrow track from reversing.
    return trackInset + std::max(width - 2 * trackInset, 1.0) * c / double(itemCount - 1);
}

std::optional<qsizetype> nav::itemIndex(double x, qsizetype itemCount, double width)
{
    if (itemCount <= 0)
        return std::nullopt;
    if (itemCount == 1)
        return 0;
    // Reverses trackX(): a point 0.3 along a track of 5 items gives 1.2, so index 1. Points beyond
    // the ends give the end items.
    const double f = std::clamp((x - trackInset) / std::max(width - 2 * trackInset, 1.0), 0.0, 1.0);
    return clampIndex(qsizetype(std::round(f * double(itemCount - 1))), itemCount);
}

QList<ReadNowPlaylistNavigatorLandmark>
ReadNowPlaylistNavigatorLandmark::landmarks(qsizetype n, std::optional<qsizetype> currentIndex, double width,
                                            const ReadNowPlaylistNavigatorMetrics& metrics)
{
    if (n <= 0)
        return {};
    if (n == 1)
        return {{0, true}};
    const qint64 budget = std::max<qint64>(3, qint64(width / 52));
    const std::optional<qsizetype> c =
        currentIndex ? std::optional(clampIndex(*currentIndex, n)) : std::nullopt;

    QList<qsizetype> ticks{0, n - 1};
    if (c && *c != 0 && *c != n - 1)
        ticks << *c;
    QList<qsizetype> endpointLabels;
    // An empty c differs from any index, so both ends are listed when nothing is current; an end
    // that is current is left out.
    if (c != 0)
        endpointLabels << 0;
    if (c != n - 1)
        endpointLabels << n - 1;

    std::optional<qint64> step;
    for (qint64 s : nav::labelStepLadder()) {
        // Counts the multiples plus both ends. For 100 items at width 520 the budget is 10: step
        // 10 gives 9 + 2 = 11, too many, and step 20 gives 4 + 2 = 6, so the numbers 20, 40, 60
        // and 80 are tried.
        if ((n - 1) / s + 2 <= budget) {
            step = s;
            break;
        }
    }
    if (step && *step < n) {
        for (qint64 h = *step; h < n; h += *step) {
            const qsizetype l = qsizetype(h - 1);
            if (ticks.contains(l))
                continue;
            const double xl = nav::trackX(l, n, width);
            const bool collides = std::any_of(endpointLabels.begin(), endpointLabels.end(), [&](qsizetype e) {
                // Half of each label's width, plus 4 between them.
                const double gap = (nav::digits(h) + nav::digits(e + 1)) * metrics.regularDigitWidth / 2 + 4;
                return std::abs(nav::trackX(e, n, width) - xl) < gap;
            });
            if (!collides)
                ticks << l;
        }
    }
    std::sort(ticks.begin(), ticks.end());
    QList<ReadNowPlaylistNavigatorLandmark> result;
    result.reserve(ticks.size());
    for (qsizetype index : ticks)
        result.append({index, c == index});
    return result;
}

std::optional<qsizetype> nav::labelIndex(double x, qsizetype n, std::optional<qsizetype> currentIndex,
                                         double width, double badgePadding, double hitSlop,
                                         const ReadNowPlaylistNavigatorMetrics& metrics)
{
    std::optional<qsizetype> best;
    double bestDistance = 0;
    for (const ReadNowPlaylistNavigatorLandmark& landmark :
         ReadNowPlaylistNavigatorLandmark::landmarks(n, currentIndex, width, metrics)) {
        const int count = digits(clampIndex(landmark.index, n) + 1);
        const double labelWidth = landmark.isCurrent ? 2 * badgePadding + metrics.boldDigitWidth * count
                                                     : metrics.regularDigitWidth * count;
        const double distance = std::abs(trackX(landmark.index, n, width) - x);
        if (distance > hitSlop + labelWidth / 2)
            continue;
        // On equal distance the lower index stays, as the landmarks come sorted.
        if (!best || distance < bestDistance) {
            best = landmark.index;
            bestDistance = distance;
        }
    }
    return best;
}

std::optional<ReadNowPlaylistNavigatorTargetPlacement>
nav::targetPlacement(const ReadNowOverlayPlaylistNavigatorPresentation& navigator, double width,
                     const ReadNowPlaylistNavigatorMetrics& metrics)
{
    const qsizetype n = navigator.itemCount;
    if (!navigator.targetIndex || *navigator.targetIndex < 0 || *navigator.targetIndex >= n)
        return std::nullopt;
    const qsizetype t = *navigator.targetIndex;
    const double tx = trackX(t, n, width);
    const double half = badgeHalfWidth(metrics.semiboldDigitWidth, t);
    const auto clamped = [&](double centre) {
        // Keeps the badge 2 inside the edges; the inner max keeps the bounds in order when the
        // width is too small for that.
        return std::clamp(centre, half + 2, std::max(half + 2, width - half - 2));
    };
    double centre = clamped(tx);

    const auto landmarks =
        ReadNowPlaylistNavigatorLandmark::landmarks(n, navigator.currentIndex, width, metrics);
    const auto current =
        std::find_if(landmarks.begin(), landmarks.end(), [](const auto& l) { return l.isCurrent; });
    if (current != landmarks.end()) {
        const double cx = trackX(current->index, n, width);
        const double ch = badgeHalfWidth(metrics.boldDigitWidth, current->index);
        const auto overlaps = [&](double at) { return std::abs(at - cx) < ch + half - 0.001; };
        const double before = clamped(cx - ch - 6 - half);
        const double after = clamped(cx + ch + 6 + half);
        // Tries the target's own side first. With the current badge at 200 and half widths of 10
        // and 8, a target at 205 overlaps, since 5 is under 18, and goes to 224. If the track's
        // edge pushes it back into an overlap, the other side is taken.
        if (overlaps(centre)) {
            centre = tx < cx ? before : after;
            if (overlaps(centre))
                centre = tx < cx ? after : before;
        }
    }
    return ReadNowPlaylistNavigatorTargetPlacement{t, tx, centre};
}

bool nav::targetCountsAsCurrent(const ReadNowOverlayPlaylistNavigatorPresentation& navigator,
                                const std::optional<ReadNowPlaylistNavigatorTargetPlacement>& placement)
{
    // Having no target counts as current when no item is current either.
    if (!placement)
        return !navigator.currentIndex.has_value();
    return navigator.currentIndex == placement->index;
}

QString nav::accessibilityValue(const ReadNowOverlayPlaylistNavigatorPresentation& navigator)
{
    if (navigator.targetIndex)
        return QStringLiteral("Go to item %1 of %2").arg(*navigator.targetIndex + 1).arg(navigator.itemCount);
    if (navigator.currentIndex)
        return QStringLiteral("Item %1 of %2").arg(*navigator.currentIndex + 1).arg(navigator.itemCount);
    return QStringLiteral("%1 items").arg(navigator.itemCount);
}

std::optional<qsizetype> nav::adjustedIndex(const ReadNowOverlayPlaylistNavigatorPresentation& navigator,
                                            int direction)
{
    if (!navigator.currentIndex || navigator.itemCount <= 0 || (direction != 1 && direction != -1))
        return std::nullopt;
    const qsizetype k = *navigator.currentIndex;
    // At either end the clamp gives back the same index, and the empty result says there is
    // nowhere to go.
    const qsizetype next = clampIndex(k + direction, navigator.itemCount);
    return next == k ? std::nullopt : std::optional(next);
}

} // namespace vz
