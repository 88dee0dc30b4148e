#pragma once
// One press on the navigator's track, from mouse-down to mouse-up: a drag beyond a 4-point dead zone
// previews each newly crossed item, a release after a drag commits the item under the pointer, a click
// commits the number label it lands on, and anything else cancels. Escape during a press cancels it and
// swallows the key; the pointer surface asks `watchesEscape()` to know when to hold the keyboard.

#include "Vevozozu/player-chrome/ReadNowPlaylistNavigatorGeometry.h"

#include <functional>
#include <optional>

namespace vz {

class ReadNowPlaylistNavigatorPointerGesture {
public:
    enum class Phase { idle, pressed, dragging, cancelled };

    // Copied from the view at every redraw; a press in progress survives.
    qsizetype itemCount = 0;
    std::optional<qsizetype> currentIndex;
    double badgeHorizontalPadding = readNowPlaylistNavigator::badgeHorizontalPadding;
    double labelHitSlop = readNowPlaylistNavigator::labelHitSlop;
    ReadNowPlaylistNavigatorMetrics metrics = ReadNowPlaylistNavigatorMetrics::shared();
    std::function<void(qsizetype)> onPreviewItem;
    std::function<void(qsizetype)> onCommitItem;
    std::function<void()> onCancelInteraction;

    // Positions are x in the track's coordinates; `width` is the track's width at that moment.
    void mouseDown(double x);
    void mouseDragged(double x, double width);
    void mouseUp(double x, double width);
    // True when the key was Escape during a press: it is consumed then, and only then.
    bool keyPressed(int key);
    // The track went away from its window mid-press.
    void leftWindow();

    Phase phase() const;
    bool watchesEscape() const { return m_watchingEscape; }
    double downX() const { return m_downX; }
    bool hasMoved() const { return m_hasMoved; }
    std::optional<qsizetype> previewedIndex() const { return m_previewedIndex; }

    static constexpr double deadZone = 4;

private:
    void cancel();

    double m_downX = 0;
    bool m_hasMoved = false;
    bool m_isCancelled = false;
    bool m_pressed = false;
    bool m_watchingEscape = false;
    std::optional<qsizetype> m_previewedIndex;
};

} // namespace vz
