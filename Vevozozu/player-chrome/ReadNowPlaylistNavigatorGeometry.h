#pragma once
// The Playlist navigator's track as numbers: where an item sits, which item numbers are labelled, where
// the target badge goes, which item a position or a click on a label means, and the track's accessibility
// value. The row's view and its pointer surface both draw on these; nothing here needs a window.

#include "Vevozozu/app-state/records/PlayerTransportRecords.h"

#include <QList>
#include <QString>
#include <optional>

QT_BEGIN_NAMESPACE
class QFont;
QT_END_NAMESPACE

namespace vz {

// The caption2 size and the width of "0" at three weights, measured once per process.
struct ReadNowPlaylistNavigatorMetrics {
    double caption2PointSize = 11;
    double regularDigitWidth = 7;
    double semiboldDigitWidth = 7;
    double boldDigitWidth = 7;

    static const ReadNowPlaylistNavigatorMetrics& shared();
    static ReadNowPlaylistNavigatorMetrics measured(const QFont& base);
    bool operator==(const ReadNowPlaylistNavigatorMetrics&) const = default;
};

struct ReadNowPlaylistNavigatorLandmark {
    qsizetype index = 0;
    bool isCurrent = false;
    bool operator==(const ReadNowPlaylistNavigatorLandmark&) const = default;

    // At most about one label per 52 points, plus both ends and the current item.
    static QList<ReadNowPlaylistNavigatorLandmark>
    landmarks(qsizetype itemCount, std::optional<qsizetype> currentIndex, double width,
              const ReadNowPlaylistNavigatorMetrics& metrics = ReadNowPlaylistNavigatorMetrics::shared());
};

// Where the target badge goes: beside the current badge when they would overlap.
struct ReadNowPlaylistNavigatorTargetPlacement {
    qsizetype index = 0;
    double tickX = 0;
    double badgeCentreX = 0;
    bool operator==(const ReadNowPlaylistNavigatorTargetPlacement&) const = default;
};

namespace readNowPlaylistNavigator {

inline constexpr double trackHeight = 27;
inline constexpr double trackInset = 18;
inline constexpr double tickLineY = 4;
inline constexpr double labelCentreY = 18.5;
inline constexpr double badgeHorizontalPadding = 6;
inline constexpr double labelHitSlop = 3;

// Decimal digits of max(value, 1).
int digits(qint64 value);
// 1, 2, 5, 10, 20, 25, 50, … up to 250 000 000.
const QList<qint64>& labelStepLadder();

double trackX(qsizetype index, qsizetype itemCount, double width);
// The item nearest a position on the track; none for an empty Playlist.
std::optional<qsizetype> itemIndex(double x, qsizetype itemCount, double width);
// The number label a click at `x` lands on (within its reach), the nearest one winning, lower index on ties.
std::optional<qsizetype>
labelIndex(double x, qsizetype itemCount, std::optional<qsizetype> currentIndex, double width,
           double badgePadding, double hitSlop,
           const ReadNowPlaylistNavigatorMetrics& metrics = ReadNowPlaylistNavigatorMetrics::shared());

std::optional<ReadNowPlaylistNavigatorTargetPlacement>
targetPlacement(const ReadNowOverlayPlaylistNavigatorPresentation& navigator, double width,
                const ReadNowPlaylistNavigatorMetrics& metrics = ReadNowPlaylistNavigatorMetrics::shared());
// Whether the placed target (or its absence) is the current item: the current badge then shows its ring.
bool targetCountsAsCurrent(const ReadNowOverlayPlaylistNavigatorPresentation& navigator,
                           const std::optional<ReadNowPlaylistNavigatorTargetPlacement>& placement);

QString accessibilityValue(const ReadNowOverlayPlaylistNavigatorPresentation& navigator);
// The index an accessibility increment (+1) or decrement (-1) commits; none when nothing changes.
std::optional<qsizetype> adjustedIndex(const ReadNowOverlayPlaylistNavigatorPresentation& navigator,
                                       int direction);

} // namespace readNowPlaylistNavigator

} // namespace vz
