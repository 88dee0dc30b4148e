/*
 * Stands in for the player's window by keeping each setting in a public field and each order in a
 * list that tests compare afterwards. Changes take effect at once: an animated frame or corner
 * change leaves its final value in place and records the request, so no event loop is needed.
 * Tests steer it through the same fields, for example by filling screens before a visible frame is
 * asked for, and imitate the user with userMovedTo, which leaves frameSets alone.
 */
#pragma once
// A player window without a windowing system: it keeps what the presenter set and moves like the user
// moved it.

#include "Vevozozu/player-presenter/ReadNowOverlayGeometry.h"
#include "Vevozozu/player-presenter/ReadNowOverlayWindow.h"

#include <vector>

namespace vz::testing {

class FakeOverlayWindow final : public ReadNowOverlayWindow {
public:
    struct FrameSet {
        QRectF frame;
        bool animate;
        bool operator==(const FrameSet&) const = default;
    };

    QRectF frame() const override { return currentFrame; }
    void setFrame(const QRectF& f, bool animate) override
    {
        currentFrame = f;
        frameSets.push_back({f, animate});
    }
    // Worked out anew from the current frame on each call, so it follows user moves; with screens
    // left empty there is no visible frame.
    std::optional<QRectF> screenVisibleFrame() const override { return visibleFrame(currentFrame, screens); }
    void configure(const ReadNowOverlayPanelConfiguration& c) override { configuration = c; }
    void setSizeLimits(const ReadNowOverlaySizeLimits& l) override { limits = l; }
    void setLightColorSchemePinned(bool p) override { lightPinned = p; }
    void setShellCornerRadius(double r) override { cornerRadius = r; }
    bool isVisible() const override { return visible; }
    bool isMiniaturized() const override { return miniaturized; }
    void orderFront(bool activating) override
    {
        visible = true;
        // Key status depends on the configuration, so configure has to come before an activating
        // order to front. Ordering front without activating takes the status away.
        keyWindow = activating && configuration.allowsMainWindow;
        orders.push_back(activating ? "front-activating" : "front");
    }
    void orderBack() override { orders.push_back("back"); }
    void orderOut() override
    {
        visible = false;
        orders.push_back("out");
    }
    void close() override
    {
        visible = false;
        closed = true;
        orders.push_back("close");
    }
    bool isKeyWindow() const override { return keyWindow; }
    bool canMiniaturize() const override { return miniaturizable; }
    void miniaturize() override
    {
        // The flag changes before the callback, which runs inside this call, so a handler that
        // asks isMiniaturized gets the new state. miniaturizable is not consulted here; it just
        // answers canMiniaturize.
        miniaturized = true;
        if (onDidMiniaturize)
            onDidMiniaturize();
    }
    void deminiaturize() override
    {
        miniaturized = false;
        if (onDidDeminiaturize)
            onDidDeminiaturize();
    }
    double animationResizeTime(const QRectF&) const override { return 0.25; }
    void animateShellCornerRadius(double from, double to, double duration) override
    {
        cornerMorphs.push_back({from, to, duration});
        // The end radius is in force immediately; the start and the duration survive in
        // cornerMorphs.
        cornerRadius = to;
    }
    void refreshContent() override { ++refreshes; }

    // The user dragged the window: no frame set is recorded.
    void userMovedTo(const QRectF& f) { currentFrame = f; }

    QRectF currentFrame;
    QList<QRectF> screens;
    std::vector<FrameSet> frameSets;
    ReadNowOverlayPanelConfiguration configuration;
    ReadNowOverlaySizeLimits limits;
    bool lightPinned = false;
    double cornerRadius = 0;
    bool visible = false;
    bool miniaturized = false;
    bool miniaturizable = true;
    bool keyWindow = false;
    bool closed = false;
    int refreshes = 0;
    struct CornerMorph {
        double from, to, duration;
        bool operator==(const CornerMorph&) const = default;
    };
    std::vector<CornerMorph> cornerMorphs;
    std::vector<std::string> orders;

private:
    static std::optional<QRectF> visibleFrame(const QRectF& f, const QList<QRectF>& s)
    {
        return visibleScreenFrame(f, s);
    }
};

} // namespace vz::testing
