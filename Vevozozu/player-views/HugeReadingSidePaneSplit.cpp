/*
 * Turns a stored or dragged width into one the split can hold, and publishes it to the view. The
 * free functions do the arithmetic; the controller feeds them from layout and from drags, both of
 * which end in setSidePaneWidth. The last resolved split width links the two paths: layout skips a
 * width already resolved, reset forgets it, and a saved drag marks the current one as resolved.
 */
#include "Vevozozu/player-views/HugeReadingSidePaneSplit.h"

#include "platform/preferences/PreferenceStore.h"

#include <algorithm>
#include <cmath>

namespace vz {

namespace {

// A width below the minimum, or no number at all, is the minimum.
double atLeastMinimum(double width)
{
    // The finite check also turns infinity into 720, not only NaN.
    return std::isfinite(width) && width > hugeReadingSidePane::minimumWidth
               ? width
               : hugeReadingSidePane::minimumWidth;
}

} // namespace

double hugeReadingPaneWidthsPreference(PreferenceStore& defaults)
{
    using namespace hugeReadingSidePane;
    if (defaults.contains(widthKey))
        return atLeastMinimum(defaults.doubleValue(widthKey).value_or(minimumWidth));
    if (defaults.contains(legacyWidthKey)) {
        const double width = atLeastMinimum(defaults.doubleValue(legacyWidthKey).value_or(minimumWidth));
        defaults.setDouble(widthKey, width);
        return width;
    }
    return minimumWidth;
}

double clampedSidePaneWidth(double width, double splitWidth, double dividerThickness)
{
    using namespace hugeReadingSidePane;
    // In a split of 1300 the pane may take 1300 - 380 - 1 = 919. In one of 1000 that would be 619,
    // so the limit is held at 720, and the minimum below can't return less.
    const double upper = std::max(splitWidth - readerKeptWidth - dividerThickness, minimumWidth);
    return std::min(atLeastMinimum(width), upper);
}

std::optional<double> fittedSidePaneWidth(double width, double splitWidth, double dividerThickness)
{
    using namespace hugeReadingSidePane;
    const double room = splitWidth - readerMinimumWidth - dividerThickness;
    // Written as a negation so that a NaN room also counts as no fit.
    if (!(room >= narrowestWidth))
        return std::nullopt;
    // A split of 900 leaves 900 - 320 - 1 = 579, which is used whatever width was asked for. At
    // 1050 the room is 729, so the pane gets 720 and the reader 329.
    if (room < minimumWidth)
        return room;
    return std::min(clampedSidePaneWidth(width, splitWidth, dividerThickness), room);
}

HugeReadingSidePaneSplitController::HugeReadingSidePaneSplitController(PreferenceStore* defaults,
                                                                       QObject* parent)
    : QObject(parent), m_defaults(defaults)
{
}

void HugeReadingSidePaneSplitController::reset()
{
    // Without this, layout would return early for an unchanged split width and the stored width
    // would not be applied again.
    m_lastResolvedLayoutWidth.reset();
    if (m_splitWidth > 0)
        layout(m_splitWidth);
}

void HugeReadingSidePaneSplitController::layout(double splitWidth)
{
    // Recorded even when the rest is skipped, so a drag under way works with the newest split
    // width.
    m_splitWidth = splitWidth;
    if (!(splitWidth > 0) || m_lastResolvedLayoutWidth == splitWidth || dragging())
        return;
    const double stored =
        m_defaults ? hugeReadingPaneWidthsPreference(*m_defaults) : hugeReadingSidePane::minimumWidth;
    const std::optional<double> width = fittedSidePaneWidth(stored, splitWidth, dividerThickness());
    m_lastResolvedLayoutWidth = splitWidth;
    if (m_sidePaneFits != width.has_value()) {
        m_sidePaneFits = width.has_value();
        emit sidePaneFitsChanged();
    }
    // When the pane does not fit, its last width stays, and constrainedPosition falls back on it.
    if (width)
        setSidePaneWidth(*width);
}

double HugeReadingSidePaneSplitController::constrainedPosition(double proposed) const
{
    // In a split of 1300, a divider proposed at 700 asks for a pane of 599; that is raised to 720,
    // so the divider stops at 579.
    const double width =
        fittedSidePaneWidth(m_splitWidth - proposed - dividerThickness(), m_splitWidth, dividerThickness())
            .value_or(m_sidePaneWidth);
    return m_splitWidth - dividerThickness() - width;
}

void HugeReadingSidePaneSplitController::beginDrag()
{
    // Doubles as the dragging flag and as the width that endDrag compares against.
    m_dragWidth = m_sidePaneWidth;
    emit draggingChanged();
}

void HugeReadingSidePaneSplitController::dragTo(double proposedPosition)
{
    if (!dragging() || !(m_splitWidth > 0))
        return;
    setSidePaneWidth(m_splitWidth - dividerThickness() - constrainedPosition(proposedPosition));
}

void HugeReadingSidePaneSplitController::endDrag()
{
    if (!m_dragWidth)
        return;
    const double began = *m_dragWidth;
    // Cleared before the signal, so listeners already read dragging() as false.
    m_dragWidth.reset();
    emit draggingChanged();
    if (std::abs(m_sidePaneWidth - began) > hugeReadingSidePane::dragThreshold)
        persistSidePaneWidth();
}

void HugeReadingSidePaneSplitController::persistSidePaneWidth()
{
    // A pane squeezed to 579 by a narrow split is stored as 720, keeping the stored value within
    // its minimum.
    if (m_defaults)
        m_defaults->setDouble(hugeReadingSidePane::widthKey, atLeastMinimum(m_sidePaneWidth));
    // The dragged width is now the stored one: the next layout at this width has nothing to apply.
    m_lastResolvedLayoutWidth = m_splitWidth;
}

void HugeReadingSidePaneSplitController::setSidePaneWidth(double width)
{
    if (width == m_sidePaneWidth)
        return;
    m_sidePaneWidth = width;
    emit sidePaneWidthChanged();
}

} // namespace vz
