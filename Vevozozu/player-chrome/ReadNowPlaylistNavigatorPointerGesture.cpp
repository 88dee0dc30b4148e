/*
 * Tracks one press with a few flags, turns pointer positions into item indices through the
 * geometry functions, and reports through callbacks that may be unset. mouseDown resets the state,
 * mouseDragged previews, and mouseUp commits or cancels. A press that was cancelled stays inert
 * until its release.
 */
#include "Vevozozu/player-chrome/ReadNowPlaylistNavigatorPointerGesture.h"

#include <Qt>
#include <cmath>

namespace vz {

ReadNowPlaylistNavigatorPointerGesture::Phase ReadNowPlaylistNavigatorPointerGesture::phase() const
{
    if (!m_pressed)
        return Phase::idle;
    if (m_isCancelled)
        return Phase::cancelled;
    return m_hasMoved ? Phase::dragging : Phase::pressed;
}

void ReadNowPlaylistNavigatorPointerGesture::mouseDown(double x)
{
    m_downX = x;
    m_hasMoved = false;
    m_isCancelled = false;
    m_previewedIndex.reset();
    m_pressed = true;
    m_watchingEscape = true;
}

void ReadNowPlaylistNavigatorPointerGesture::mouseDragged(double x, double width)
{
    if (!m_pressed || m_isCancelled)
        return;
    if (!m_hasMoved) {
        // Strictly less than, so after a press at 100 a move to 103 is ignored and one to 104
        // starts the drag. From then on the zone no longer applies, even if the pointer returns to
        // 100.
        if (std::abs(x - m_downX) < deadZone)
            return;
        m_hasMoved = true;
    }
    const auto index = readNowPlaylistNavigator::itemIndex(x, itemCount, width);
    if (!index || index == m_previewedIndex)
        return;
    m_previewedIndex = index;
    if (onPreviewItem)
        onPreviewItem(*index);
}

void ReadNowPlaylistNavigatorPointerGesture::mouseUp(double x, double width)
{
    m_watchingEscape = false;
    const bool wasPressed = m_pressed;
    m_pressed = false;
    if (wasPressed && !m_isCancelled) {
        std::optional<qsizetype> chosen;
        if (m_hasMoved)
            chosen = readNowPlaylistNavigator::itemIndex(x, itemCount, width);
        // Reached by a click, and by a drag for which itemIndex gave nothing.
        if (!chosen)
            chosen = readNowPlaylistNavigator::labelIndex(x, itemCount, currentIndex, width,
                                                          badgeHorizontalPadding, labelHitSlop, metrics);
        if (chosen) {
            if (onCommitItem)
                onCommitItem(*chosen);
        } else if (onCancelInteraction) {
            onCancelInteraction();
        }
    }
    m_previewedIndex.reset();
}

bool ReadNowPlaylistNavigatorPointerGesture::keyPressed(int key)
{
    if (key != Qt::Key_Escape || !m_watchingEscape)
        return false;
    if (!m_isCancelled)
        cancel();
    return true;
}

void ReadNowPlaylistNavigatorPointerGesture::cancel()
{
    // m_pressed stays set, so phase() reports cancelled and the coming mouseUp neither commits nor
    // calls onCancelInteraction a second time.
    m_isCancelled = true;
    m_hasMoved = false;
    m_previewedIndex.reset();
    m_watchingEscape = false;
    if (onCancelInteraction)
        onCancelInteraction();
}

void ReadNowPlaylistNavigatorPointerGesture::leftWindow()
{
    m_watchingEscape = false;
    m_pressed = false;
    // A press without a drag has previewed nothing, and a cancelled one was already reported, so
    // neither calls back here.
    if (!m_hasMoved && !m_previewedIndex)
        return;
    m_hasMoved = false;
    m_previewedIndex.reset();
    if (onCancelInteraction)
        onCancelInteraction();
}

} // namespace vz
