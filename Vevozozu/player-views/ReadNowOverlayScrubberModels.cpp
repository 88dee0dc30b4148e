/*
 * Turns pointer positions into playback values and back for two scrubbers. Each model keeps the
 * incoming value apart from the slider value, so playback updates do not move the thumb during a
 * drag. A gesture runs pressed(), moved(), released() and emits began, changed and committed;
 * adjust() emits the same sequence in one call. Setters store the new value before they signal,
 * and unchanged values emit nothing.
 */
#include "Vevozozu/player-views/ReadNowOverlayScrubberModels.h"

#include <algorithm>
#include <cmath>

namespace vz {

// MiniOverlayScrubberBarModel

void MiniOverlayScrubberBarModel::setValue(double value)
{
    if (value == m_value)
        return;
    m_value = value;
    emit valueChanged();
    // During a drag the new value is stored but the thumb stays with the pointer. After release it
    // stays at the committed place until a different value arrives.
    if (!m_isEditing)
        setSliderValue(clamped(value));
}

void MiniOverlayScrubberBarModel::setTotal(double total)
{
    if (total == m_total)
        return;
    m_total = total;
    emit totalChanged();
    // A shrinking total pulls the thumb along, during a drag too.
    setSliderValue(clamped(m_sliderValue));
}

void MiniOverlayScrubberBarModel::setThumbSize(double size)
{
    if (size == m_thumbSize)
        return;
    m_thumbSize = size;
    emit thumbSizeChanged();
}

bool MiniOverlayScrubberBarModel::isEnabled() const { return std::isfinite(m_total) && m_total > 0; }

double MiniOverlayScrubberBarModel::clamped(double v) const
{
    // Written as a negation so that a NaN total also gives 0.
    if (!(m_total > 0))
        return 0;
    return std::min(std::max(v, 0.0), m_total);
}

double MiniOverlayScrubberBarModel::valueAt(double x, double width) const
{
    if (!(m_total > 0))
        return 0;
    // The thumb's centre can travel only the width less one thumb, and at least 1 to avoid
    // dividing by zero. With total 100, width 210 and thumb 10, travel is 200; x = 105 gives
    // offset 100 and value 50.
    const double travel = std::max(width - m_thumbSize, 1.0);
    const double offset = x - m_thumbSize / 2;
    const double position = offset <= 0 ? 0 : std::min(offset, travel);
    return clamped(m_total * position / travel);
}

double MiniOverlayScrubberBarModel::fillWidth(double width) const
{
    if (!(m_total > 0))
        return 0;
    double travel = width - m_thumbSize;
    if (travel < 1)
        travel = 1;
    // This is the reverse of valueAt() without the half-thumb offset: value 50 of 100 fills 100 of
    // a travel of 200. Bounding the fraction keeps the fill inside the track.
    const double fraction = m_sliderValue <= 0 ? 0 : std::min(std::min(m_sliderValue, m_total) / m_total, 1.0);
    return fraction * travel;
}

int MiniOverlayScrubberBarModel::accessibilityPercent() const
{
    if (!(m_total > 0))
        return 0;
    // The divisor is at least 0.01, so for a tiny total the percentage may stay below 100 even at
    // the end: 0.005 of 0.005 reads 50.
    const double s = m_total > 0.01 ? m_total : 0.01;
    double fraction = m_sliderValue / s;
    fraction = fraction > 0 ? std::min(fraction, 1.0) : 0;
    return int(std::lround(fraction * 100));
}

QString MiniOverlayScrubberBarModel::accessibilityValue() const
{
    return QStringLiteral("%1 percent").arg(accessibilityPercent());
}

void MiniOverlayScrubberBarModel::pressed(double x, double width)
{
    // A second press during a drag only moves the thumb, so listeners get one began for each
    // committed.
    if (!m_isEditing) {
        setEditing(true);
        emit began();
    }
    moved(x, width);
}

void MiniOverlayScrubberBarModel::moved(double x, double width)
{
    const double v = valueAt(x, width);
    setSliderValue(v);
    emit changed(v);
}

void MiniOverlayScrubberBarModel::released(double x, double width)
{
    const double v = valueAt(x, width);
    setSliderValue(v);
    // Editing ends before committed is emitted, so a listener that answers with setValue() can
    // move the thumb straight away.
    setEditing(false);
    emit committed(v);
}

void MiniOverlayScrubberBarModel::adjust(int direction)
{
    if (!isEnabled())
        return;
    // One step is a hundredth of the total but at least 1: a total of 300 moves by 3, a total of
    // 40 by 1.
    const double step = std::max(m_total / 100, 1.0);
    const double v = clamped(m_sliderValue + direction * step);
    setSliderValue(v);
    // Listeners can treat an adjustment as a complete short drag. The editing flag stays false
    // throughout, so value updates made in between still reach the thumb.
    emit began();
    emit changed(v);
    emit committed(v);
}

void MiniOverlayScrubberBarModel::setSliderValue(double v)
{
    if (v == m_sliderValue)
        return;
    m_sliderValue = v;
    emit sliderValueChanged();
}

void MiniOverlayScrubberBarModel::setEditing(bool editing)
{
    if (editing == m_isEditing)
        return;
    m_isEditing = editing;
    emit isEditingChanged();
}

// OverlayScrubberRowModel

void OverlayScrubberRowModel::setValue(double value)
{
    if (value == m_value)
        return;
    m_value = value;
    emit valueChanged();
    // Unlike the mini bar, this row stores the value unclamped; fraction() limits it when
    // positions are worked out.
    if (!m_isEditing)
        setSliderValue(value);
}

void OverlayScrubberRowModel::setTotal(double total)
{
    if (total == m_total)
        return;
    m_total = total;
    emit totalChanged();
    // The split depends on the total, the actual value, the slider value and the editing flag, so
    // each of their setters has to send this signal.
    emit previewSplitChanged();
}

void OverlayScrubberRowModel::setActualValue(double value)
{
    // NaN stands for no actual value. It never equals itself, so without the second test repeated
    // NaN updates would signal each time.
    if (value == m_actualValue || (std::isnan(value) && std::isnan(m_actualValue)))
        return;
    m_actualValue = value;
    emit actualValueChanged();
    emit previewSplitChanged();
}

bool OverlayScrubberRowModel::showsPreviewSplit() const
{
    // The split shows only during a drag and once the thumb is at least splitThreshold from the
    // actual position, so tiny movements do not bring it up.
    return m_isEditing && !std::isnan(m_actualValue) && std::abs(m_sliderValue - m_actualValue) >= splitThreshold &&
           m_total > 0;
}

double OverlayScrubberRowModel::fraction(double v) const
{
    if (v <= 0)
        return 0;
    return std::min(v, safeTotal()) / safeTotal();
}

static double rowTravel(double width)
{
    const double travel = width - OverlayScrubberRowModel::thumbDiameter;
    return travel >= 1 ? travel : 1;
}

double OverlayScrubberRowModel::valueAt(double x, double width) const
{
    // Half a thumb is taken off so that the thumb's centre follows the pointer. Positions beyond
    // either end are held at 0 or the full total.
    return std::min(std::max((x - thumbDiameter / 2) / rowTravel(width), 0.0), 1.0) * safeTotal();
}

double OverlayScrubberRowModel::thumbX(double width) const
{
    // Adds back the half thumb that valueAt() removes, so a value set from a pointer position is
    // drawn under that pointer.
    return fraction(m_sliderValue) * rowTravel(width) + thumbDiameter / 2;
}

double OverlayScrubberRowModel::markerX(double v, double width) const
{
    // Leaves 4 for the marker at the right end: at width 104 the middle value gives x = 50 and the
    // end gives 100. Below width 4 the travel is negative, and the outer max holds the marker at
    // 0.
    const double travel = width - 4;
    const double x = travel * fraction(v);
    return std::max(std::min(x, travel), 0.0);
}

double OverlayScrubberRowModel::bandWidth(double width) const
{
    // The distance is absolute because the preview may lie on either side of the actual position;
    // the minimum of 4 keeps the band visible when the markers meet.
    return std::max(std::abs(previewMarkerX(width) - actualMarkerX(width)), 4.0);
}

void OverlayScrubberRowModel::pressed(double x, double width)
{
    if (!m_isEditing) {
        setEditing(true);
        emit began();
    }
    moved(x, width);
}

void OverlayScrubberRowModel::moved(double x, double width)
{
    const double v = valueAt(x, width);
    setSliderValue(v);
    emit changed(v);
}

void OverlayScrubberRowModel::released(double x, double width)
{
    const double v = valueAt(x, width);
    setSliderValue(v);
    setEditing(false);
    emit committed(v);
}

double OverlayScrubberRowModel::adjustmentStep() const
{
    // A twentieth of the total, held between 1 and 15: a total of 10 steps by 1, 200 by 10 and 600
    // by 15.
    return m_total / 20 < 1 ? 1 : std::min(m_total / 20, 15.0);
}

void OverlayScrubberRowModel::adjust(int direction)
{
    // There is no enabled test here, so the three signals go out even when the value is already at
    // a limit and the thumb does not move.
    const double v = std::clamp(m_sliderValue + direction * adjustmentStep(), 0.0, safeTotal());
    setSliderValue(v);
    emit began();
    emit changed(v);
    emit committed(v);
}

void OverlayScrubberRowModel::setSliderValue(double v)
{
    if (v == m_sliderValue)
        return;
    m_sliderValue = v;
    emit sliderValueChanged();
    emit previewSplitChanged();
}

void OverlayScrubberRowModel::setEditing(bool editing)
{
    if (editing == m_isEditing)
        return;
    m_isEditing = editing;
    emit isEditingChanged();
    emit previewSplitChanged();
}

} // namespace vz
