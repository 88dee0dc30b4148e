#pragma once
// Remembers, per page region of one book reading session, which windows of the source program showed the
// page when the region was first captured, and compares later window lists with that record: a page
// window that changed size, went missing or moved unlike the others ends the reading; windows that all
// moved together give the offset by which the reading area follows them.

#include "Vevozozu/app-state/records/OCRCaptureRecords.h"
#include "shared-identity/Result.h"

#include <QHash>
#include <QPointF>
#include <QRectF>
#include <QSet>

#include <optional>
#include <vector>

namespace vz {

// One window of the source program as the window system lists it (frame in global points, y down).
struct BookSourceWindowSnapshot {
    quint32 windowID = 0;
    QRectF frame;
    int windowLayer = 0; // 0 for ordinary document windows
    bool operator==(const BookSourceWindowSnapshot&) const = default;
};

// A window reduced to what the guard compares; the frame relative to the region's display.
struct BookSourceWindowFrame {
    quint32 windowID = 0;
    QRectF frame;
    bool operator==(const BookSourceWindowFrame&) const = default;
};

// Main thread only; one per reading session.
class BookSourceWindowGuard {
public:
    // Windows smaller than this either way (palettes, toolbars) never count as covering the page.
    static constexpr double largeWindowSide = 100;
    // Moves and size changes up to this many points are jitter, not changes.
    static constexpr double tolerance = 1;

    // Records the region's baseline on its first call and answers (0, 0); afterwards the offset of the
    // page windows since then, or sourceWindowResized / readingAreaUnavailable.
    Result<QPointF, OCRCaptureError> check(const OCRSelectionRegion& region,
                                           const std::vector<BookSourceWindowFrame>& windows,
                                           bool frontToBackOrdered);
    // pageWindowNotInFront when the order is known, the region is guarded and the front-most large
    // window (global frames) is not one of its page windows.
    Status<OCRCaptureError> verifyPageWindowInFront(const OCRSelectionRegion& region,
                                                    const std::vector<BookSourceWindowFrame>& windows,
                                                    bool frontToBackOrdered) const;
    // Nothing when the region has no baseline or its baseline holds no window.
    std::optional<QSet<quint32>> baselineWindowIDs(const OCRSelectionRegion& region) const;

    // Layer-0 snapshots, in order, with frames moved from global into the display's coordinates.
    static std::vector<BookSourceWindowFrame>
    pageWindowFrames(const std::vector<BookSourceWindowSnapshot>& snapshots, QPointF displayOrigin);
    // By position (0 is front-most); windows without one last; equal positions keep their input order.
    static std::vector<BookSourceWindowFrame> sortedFrontToBack(std::vector<BookSourceWindowFrame> frames,
                                                                const QHash<quint32, int>& positions);

private:
    static std::vector<BookSourceWindowFrame>
    selectPageWindows(const std::vector<BookSourceWindowFrame>& windows, const QRectF& readingArea,
                      bool frontToBackOrdered);
    QHash<OCRSelectionRegion, std::vector<BookSourceWindowFrame>> m_baselines;
};

} // namespace vz
