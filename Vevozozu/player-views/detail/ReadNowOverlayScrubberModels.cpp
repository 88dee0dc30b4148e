/*
 * Turns pointer positions and accessibility steps into seconds for the compact bar and the message
 * row. The base class runs the drag and asks the subclass what a position, an outside value or a
 * step stands for. Slider and editing changes go through two setters that report only real changes
 * and then call the subclass hook.
 */
#include "Vevozozu/player-views/detail/ReadNowOverlayScrubberModels.h"

#include <cmath>

namespace vz {

// ReadNowScrubberModel

void ReadNowScrubberModel::setValue(double value)
{
    if (value == m_value)
        return;
    m_value = value;
    emit valueChanged();
    // During a drag the outside value is only stored, so the thumb stays under the pointer.
    if (!m_isEditing)
        setSliderValue(shown(value));
}

void ReadNowScrubberModel::setTotal(double total)
{
    if (total == m_total)
        return;
    m_total = total;
    emit totalChanged();
    // Runs after the new total is stored, so the compact bar clamps against it: slider 50 with a
    // total cut to 30 becomes 30.
    totalDidChange();
}

void ReadNowScrubberModel::pressed(double x, double width)
{
    // A second press during a drag moves the thumb without repeating began. Editing is set first,
    // so listeners to began already see isEditing as true.
    if (!m_isEditing) {
        setEditing(true);
        emit began();
    }
    moved(x, width);
}

void ReadNowScrubberModel::moved(double x, double width)
{
    const double v = valueAt(x, width);
    setSliderValue(v);
    emit changed(v);
}

void ReadNowScrubberModel::released(double x, double width)
{
    const double v = valueAt(x, width);
    setSliderValue(v);
    // Editing ends before committed goes out, so an outside value set in answer to the commit
    // reaches the slider.
    setEditing(false);
    emit committed(v);
}

void ReadNowScrubberModel::adjust(int direction)
{
    const auto v = adjusted(direction);
    if (!v)
        return;
    setSliderValue(*v);
    // A step reports itself as a complete drag but never enters the editing state. At either end
    // the slider may stay put, yet all three signals are still sent.
    emit began();
    emit changed(*v);
    emit committed(*v);
}

void ReadNowScrubberModel::setSliderValue(double v)
{
    if (v == m_sliderValue)
        return;
    m_sliderValue = v;
    emit sliderValueChanged();
    stateDidChange();
}

void ReadNowScrubberModel::setEditing(bool editing)
{
    if (editing == m_isEditing)
        return;
    m_isEditing = editing;
    emit isEditingChanged();
    stateDidChange();
}

// MiniOverlayScrubberBarModel

void MiniOverlayScrubberBarModel::setThumbSize(double size)
{
    if (size == m_thumbSize)
        return;
    m_thumbSize = size;
    emit thumbSizeChanged();
}

bool MiniOverlayScrubberBarModel::isEnabled() const
{
    return std::isfinite(total()) && total() > 0;
}

double MiniOverlayScrubberBarModel::clamped(double v) const
{
    // Written as a negation so that a NaN total, for which each comparison is false, also gives 0.
    if (!(total() > 0))
        return 0;
    return std::min(std::max(v, 0.0), total());
}

double MiniOverlayScrubberBarModel::valueAt(double x, double width) const
{
    if (!(total() > 0))
        return 0;
    // The thumb's centre travels from half a thumb to width minus half a thumb. With width 211,
    // thumb 11 and total 100, travel is 200; x = 105.5 gives offset 100 and so 50 seconds.
    const double travel = std::max(width - m_thumbSize, 1.0);
    const double offset = x - m_thumbSize / 2;
    const double position = offset <= 0 ? 0 : std::min(offset, travel);
    return clamped(total() * position / travel);
}

double MiniOverlayScrubberBarModel::fillWidth(double width) const
{
    if (!(total() > 0))
        return 0;
    double travel = width - m_thumbSize;
    if (travel < 1)
        travel = 1;
    const double v = sliderValue();
    // The inverse of valueAt: 50 of 100 seconds on a travel of 200 gives 100, to which thumbX adds
    // half a thumb.
    const double fraction = v <= 0 ? 0 : std::min(std::min(v, total()) / total(), 1.0);
    return fraction * travel;
}

int MiniOverlayScrubberBarModel::accessibilityPercent() const
{
    if (!(total() > 0))
        return 0;
    const double s = total() > 0.01 ? total() : 0.01;
    double fraction = sliderValue() / s;
    fraction = fraction > 0 ? std::min(fraction, 1.0) : 0;
    return int(std::lround(fraction * 100));
}

QString MiniOverlayScrubberBarModel::accessibilityValue() const
{
    return QStringLiteral("%1 percent").arg(accessibilityPercent());
}

std::optional<double> MiniOverlayScrubberBarModel::adjusted(int direction) const
{
    if (!isEnabled())
        return std::nullopt;
    // One percent of the total, but at least a second: 60 seconds steps by 1, 300 by 3.
    return clamped(sliderValue() + direction * std::max(total() / 100, 1.0));
}

// OverlayScrubberRowModel

void OverlayScrubberRowModel::setActualValue(double value)
{
    // NaN is unequal to itself, so without the second test setting NaN again would emit both
    // signals.
    if (value == m_actualValue || (std::isnan(value) && std::isnan(m_actualValue)))
        return;
    m_actualValue = value;
    emit actualValueChanged();
    emit previewSplitChanged();
}

bool OverlayScrubberRowModel::showsPreviewSplit() const
{
    // With playback at 10, a drag to 10.3 shows no split and one to 10.5 does.
    return isEditing() && !std::isnan(m_actualValue) &&
           std::abs(sliderValue() - m_actualValue) >= splitThreshold && total() > 0;
}

double OverlayScrubberRowModel::fraction(double v) const
{
    if (v <= 0)
        return 0;
    return std::min(v, safeTotal()) / safeTotal();
}

// Shared by valueAt and thumbX so that they stay inverses; the floor of 1 keeps the division valid
// on tracks narrower than the thumb.
static double rowTravel(double width)
{
    const double travel = width - OverlayScrubberRowModel::thumbDiameter;
    return travel >= 1 ? travel : 1;
}

double OverlayScrubberRowModel::valueAt(double x, double width) const
{
    // With width 218 and total 60, x = 109 gives (109 - 9) / 200 = 0.5, so 30 seconds.
    return std::min(std::max((x - thumbDiameter / 2) / rowTravel(width), 0.0), 1.0) * safeTotal();
}

double OverlayScrubberRowModel::thumbX(double width) const
{
    return fraction(sliderValue()) * rowTravel(width) + thumbDiameter / 2;
}

double OverlayScrubberRowModel::markerX(double v, double width) const
{
    // Markers run from 0 to width - 4. Below a width of 4 travel is negative, and the outer max
    // returns 0.
    const double travel = width - 4;
    const double x = travel * fraction(v);
    return std::max(std::min(x, travel), 0.0);
}

double OverlayScrubberRowModel::bandWidth(double width) const
{
    return std::max(std::abs(previewMarkerX(width) - actualMarkerX(width)), 4.0);
}

double OverlayScrubberRowModel::adjustmentStep() const
{
    // A twentieth of the total, kept between 1 and 15 seconds: 10 gives 1, 100 gives 5, 600 gives
    // 15.
    return total() / 20 < 1 ? 1 : std::min(total() / 20, 15.0);
}

std::optional<double> OverlayScrubberRowModel::adjusted(int direction) const
{
    return std::clamp(sliderValue() + direction * adjustmentStep(), 0.0, safeTotal());
}

} // namespace vz
