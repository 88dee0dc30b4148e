#pragma once
// The measured card of an action notice: 360 wide, as high as its title and message need within a cap
// taken from the screen, the message scrolling beyond it.

#include <QSizeF>
#include <QString>
#include <optional>

namespace vz {

struct ReadNowActionNoticeLayout {
    static constexpr double width = 360;
    static constexpr double titleWidth = 308;   // beside the warning symbol and its gap
    static constexpr double messageWidth = 332; // the card less its padding

    QSizeF size;
    double messageHeight = 24;

    // availableHeight: the visible height of the screen the notice goes to; none without a screen.
    // Measures with the desktop's fonts (needs the GUI application).
    ReadNowActionNoticeLayout(const QString& title, const QString& message,
                              std::optional<double> availableHeight);
    // The arithmetic over measured text heights (whole points, before the 6-point allowance).
    static ReadNowActionNoticeLayout fromTextHeights(double titleHeight, double messageHeight,
                                                     std::optional<double> availableHeight);

    bool operator==(const ReadNowActionNoticeLayout&) const = default;

private:
    ReadNowActionNoticeLayout() = default;
};

// The height a text needs at a width, rounded up to a whole point (15 pt semibold for titles, 13 pt for
// messages).
double readNowNoticeTextHeight(const QString& text, double pointSize, bool semibold, double width);

} // namespace vz
