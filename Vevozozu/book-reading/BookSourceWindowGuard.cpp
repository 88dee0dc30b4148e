/*
 * Compares the source program's current windows with those recorded for a page region, so that a
 * reading can follow its page window or end when that no longer works. The first check for a
 * region picks the windows that cover enough of the reading area and stores them in m_baselines.
 * Later checks leave that record alone, so offsets count from the first capture and not from the
 * previous one. verifyPageWindowInFront reads the same record and lets everything through until
 * check has stored windows for the region. The static helpers turn window snapshots into the frame
 * lists compared here.
 */
#include "Vevozozu/book-reading/BookSourceWindowGuard.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace vz {

namespace {

double overlapArea(const QRectF& a, const QRectF& b)
{
    const double w = std::min(a.right(), b.right()) - std::max(a.left(), b.left());
    const double h = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
    // Each extent is tested on its own, because two negative ones, from rectangles lying
    // diagonally apart, would multiply to a positive area. Rectangles that only share an edge give
    // 0.
    return w > 0 && h > 0 ? w * h : 0;
}

bool isLarge(const QRectF& frame)
{
    // Both sides must reach the limit: a strip of 300 by 80 is not large.
    return frame.width() >= BookSourceWindowGuard::largeWindowSide &&
           frame.height() >= BookSourceWindowGuard::largeWindowSide;
}

} // namespace

std::vector<BookSourceWindowFrame>
BookSourceWindowGuard::selectPageWindows(const std::vector<BookSourceWindowFrame>& windows,
                                         const QRectF& readingArea, bool frontToBackOrdered)
{
    const double area = readingArea.width() * readingArea.height();
    std::vector<BookSourceWindowFrame> qualifying;
    for (const auto& window : windows) {
        const double overlap = overlapArea(window.frame, readingArea);
        // Exactly half is enough: for a reading area of 400 by 300 (120000), a window covering 200
        // by 300 of it (60000) qualifies. Without the overlap > 0 test an empty reading area would
        // let every window qualify.
        if (overlap > 0 && 2 * overlap >= area) {
            qualifying.push_back(window);
            // With a known order the first match is the front-most one and hides those behind it.
            // Without an order every match is kept, since any of them may be showing the page.
            if (frontToBackOrdered)
                return qualifying;
        }
    }
    if (!qualifying.empty())
        return qualifying;
    // Nothing holds half the area: the one window that holds most of it.
    const BookSourceWindowFrame* best = nullptr;
    double bestArea = 0;
    for (const auto& window : windows) {
        const double overlap = overlapArea(window.frame, readingArea);
        if (overlap <= 0)
            continue;
        // Equal overlaps go to the lower window ID, so the choice does not depend on the order of
        // the list.
        if (!best || overlap > bestArea || (overlap == bestArea && window.windowID < best->windowID)) {
            best = &window;
            bestArea = overlap;
        }
    }
    return best ? std::vector<BookSourceWindowFrame>{*best} : std::vector<BookSourceWindowFrame>{};
}

Result<QPointF, OCRCaptureError>
BookSourceWindowGuard::check(const OCRSelectionRegion& region,
                             const std::vector<BookSourceWindowFrame>& windows, bool frontToBackOrdered)
{
    using Kind = OCRCaptureError::Kind;
    const auto found = m_baselines.constFind(region);
    if (found == m_baselines.cend()) {
        // An empty selection is stored as well. The region then counts as recorded, and later
        // checks answer (0, 0) instead of picking windows again.
        m_baselines.insert(region,
                           selectPageWindows(windows, region.localRect.normalized(), frontToBackOrdered));
        return QPointF();
    }
    std::vector<BookSourceWindowFrame> baseline = *found;
    if (baseline.empty())
        return QPointF();

    QHash<quint32, QRectF> current;
    for (const auto& window : windows)
        if (!current.contains(window.windowID))
            current.insert(window.windowID, window.frame);

    // Windows that are gone are reported by the movement check below, not as resized.
    for (const auto& page : baseline) {
        // Sizes get a pass of their own before positions, so a resized window is reported as such
        // even when another page window is gone.
        const auto now = current.constFind(page.windowID);
        if (now == current.cend())
            continue;
        if (std::abs(now->width() - page.frame.width()) > tolerance ||
            std::abs(now->height() - page.frame.height()) > tolerance)
            return fail(OCRCaptureError(Kind::sourceWindowResized));
    }

    std::stable_sort(baseline.begin(), baseline.end(),
                     [](const auto& a, const auto& b) { return a.windowID < b.windowID; });
    std::optional<QPointF> movement;
    for (const auto& page : baseline) {
        const auto now = current.constFind(page.windowID);
        if (now == current.cend())
            return fail(OCRCaptureError(Kind::readingAreaUnavailable));
        // The window with the lowest ID sets the reference and the others must match it on both
        // axes. Moves of (40, 0) and (40.5, 0) agree and give (40, 0); (40, 0) and (42, 0) end in
        // readingAreaUnavailable.
        const QPointF moved = now->topLeft() - page.frame.topLeft();
        if (!movement)
            movement = moved;
        else if (std::abs(moved.x() - movement->x()) > tolerance ||
                 std::abs(moved.y() - movement->y()) > tolerance)
            return fail(OCRCaptureError(Kind::readingAreaUnavailable));
    }
    // The baseline is not empty here, so movement has been set by the loop. A larger move is
    // returned in full, without taking the tolerance off.
    if (std::abs(movement->x()) <= tolerance && std::abs(movement->y()) <= tolerance)
        return QPointF();
    return *movement;
}

Status<OCRCaptureError>
BookSourceWindowGuard::verifyPageWindowInFront(const OCRSelectionRegion& region,
                                               const std::vector<BookSourceWindowFrame>& windows,
                                               bool frontToBackOrdered) const
{
    if (!frontToBackOrdered)
        return Unit{};
    const auto ids = baselineWindowIDs(region);
    if (!ids)
        return Unit{};
    const auto front = std::find_if(windows.begin(), windows.end(),
                                    [](const auto& window) { return isLarge(window.frame); });
    // A list without any large window passes too, as nothing is then known to cover the page.
    if (front == windows.end() || ids->contains(front->windowID))
        return Unit{};
    return fail(OCRCaptureError(OCRCaptureError::Kind::pageWindowNotInFront));
}

std::optional<QSet<quint32>> BookSourceWindowGuard::baselineWindowIDs(const OCRSelectionRegion& region) const
{
    const auto found = m_baselines.constFind(region);
    if (found == m_baselines.cend() || found->empty())
        return std::nullopt;
    QSet<quint32> ids;
    for (const auto& window : *found)
        ids.insert(window.windowID);
    return ids;
}

std::vector<BookSourceWindowFrame>
BookSourceWindowGuard::pageWindowFrames(const std::vector<BookSourceWindowSnapshot>& snapshots,
                                        QPointF displayOrigin)
{
    std::vector<BookSourceWindowFrame> frames;
    for (const auto& snapshot : snapshots)
        if (snapshot.windowLayer == 0)
            frames.push_back({snapshot.windowID, snapshot.frame.translated(-displayOrigin)});
    return frames;
}

std::vector<BookSourceWindowFrame>
BookSourceWindowGuard::sortedFrontToBack(std::vector<BookSourceWindowFrame> frames,
                                         const QHash<quint32, int>& positions)
{
    const auto position = [&](const BookSourceWindowFrame& frame) {
        return positions.value(frame.windowID, std::numeric_limits<int>::max());
    };
    std::stable_sort(frames.begin(), frames.end(),
                     [&](const auto& a, const auto& b) { return position(a) < position(b); });
    return frames;
}

} // namespace vz
