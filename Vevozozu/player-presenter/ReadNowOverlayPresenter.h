#pragma once
// The floating player's presenter: it owns the player's one window (the large reading view in a titled
// window, or the mini strip and the icon pill in a floating panel), creates it when a read starts,
// re-presents it for a new read, re-synchronises it after every change of the application state, hides it
// when the user closes it (reading pauses), dismisses it when the read ends and moves it between the three
// presentations. It also answers the window's events and writes the window geometry log. Main thread only.
//
// The application state is reached through ReadNowOverlayPresenterHost, handed in by every entry point and
// kept until forgetHost(); the windows come from a factory, so the presenter runs headless in tests.

#include "Vevozozu/diagnostics/FlightRecorderEvent.h"
#include "Vevozozu/player-presenter/ReadNowOverlayChromeState.h"
#include "Vevozozu/player-presenter/ReadNowOverlayWindow.h"
#include "Vevozozu/player-presenter/detail/ReadNowOverlayCompactDrag.h"
#include "Vevozozu/player-presenter/detail/ReadNowOverlayCompactFrames.h"
#include "Vevozozu/player-presenter/detail/ReadNowOverlayIdleTimers.h"
#include "Vevozozu/player-presenter/detail/ReadNowOverlayOrdering.h"
#include "Vevozozu/player-views/ReadNowOverlayProductionView.h"

#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

namespace vz {

// What the presenter reads of the application state when it decides.
struct ReadNowOverlayPresenterSettings {
    ReadNowOverlayDefaultSize defaultSize = ReadNowOverlayDefaultSize::miniStrip;
    std::optional<ReadNowOverlayIdlePresentation> startupPresentationOverride;
    bool informationExpanded = false;
    bool stopConfirmationPending = false;
    ReadNowOverlayExpansionMode expansionMode = ReadNowOverlayExpansionMode::hover;
    bool autoMiniEnabled = false;
    double autoMiniDelaySeconds = 10;
    ReadNowOverlaySizeTransitionEffect sizeTransitionEffect = ReadNowOverlaySizeTransitionEffect::standard;
    bool themePinsLightColorScheme = false;
    std::optional<QUuid> playbackTimelineID;
    // A read plays, is being prepared or is paused: closing the player leaves something to resume.
    bool hasReadToResume = false;
};

// The application state as the presenter uses it.
class ReadNowOverlayPresenterHost {
public:
    virtual ~ReadNowOverlayPresenterHost() = default;
    virtual ReadNowOverlayPresenterSettings settings() const = 0;
    virtual void togglePlayPause() = 0;
    virtual void confirmStopConfirmation() = 0;
    virtual void cancelStopConfirmation() = 0;
    virtual void pausePlaybackForHiddenPlayer() = 0;
    // A flight-recorder event of the player ("player_presented" …); the host records it when recording is on.
    virtual void recordPlayerEvent(const QString& kind, FlightRecorderEvent::PlayerLifecycle lifecycle,
                                   const std::optional<QString>& requestedPresentation) = 0;
    // The "Player hidden" reminder near the hidden panel's frame, and its removal.
    virtual void presentHiddenNotice(const QRectF& near, bool ordersFront) = 0;
    virtual void dismissHiddenNotice() = 0;
};

// What a new panel is built with: its presentation, frame and the player's actions on the presenter.
struct ReadNowOverlayPanelRequest {
    ReadNowOverlayIdlePresentation presentation = ReadNowOverlayIdlePresentation::miniStrip;
    QRectF frame;
    ReadNowOverlayProductionCallbacks callbacks;
};

struct ReadNowOverlayPresenterDependencies {
    Executor* executor = nullptr;                   // required: the main loop
    std::shared_ptr<PreferenceStore> frameDefaults; // required: where frames persist
    std::function<std::unique_ptr<ReadNowOverlayWindow>(const ReadNowOverlayPanelRequest&)>
        makeWindow;                           // required
    ReadNowOverlayPointer* pointer = nullptr; // required
    ReadNowOverlayWindowOrderingPolicy windowOrdering = ReadNowOverlayWindowOrderingPolicy::foreground;
    // The screens, primary first, in the bottom-left space; the visible frames drive all frame arithmetic.
    std::function<QList<ReadNowOverlayScreen>()> screens = [] { return QList<ReadNowOverlayScreen>(); };
    std::function<bool()> reduceMotion = [] { return false; };
    // Brings the application forward before an activating show.
    std::function<void()> activateApplication = [] {};
    // One line per window event; the default writes it on "read-now.windowing".
    std::function<void(const QString&)> windowLog;
};

class ReadNowOverlayPresenter final : private ReadNowOverlayIdleHost, private ReadNowOverlayCompactDragHost {
public:
    explicit ReadNowOverlayPresenter(ReadNowOverlayPresenterDependencies dependencies);
    ~ReadNowOverlayPresenter() override;
    ReadNowOverlayPresenter(const ReadNowOverlayPresenter&) = delete;
    ReadNowOverlayPresenter& operator=(const ReadNowOverlayPresenter&) = delete;

    static QString hugeReadingFrameAutosaveName();

    // ----- for the rest of the program
    void present(ReadNowOverlayPresenterHost& host,
                 std::optional<ReadNowOverlayIdlePresentation> presentation, bool timelineOnly);
    void update(ReadNowOverlayPresenterHost& host);
    void showPlayer(ReadNowOverlayPresenterHost& host, std::optional<HugeReadingSidePane> sidePane);
    void showPlayer(ReadNowOverlayIdlePresentation presentation, ReadNowOverlayPresenterHost& host);
    void dismiss();
    // The close of the player or of its window: hides the panel and pauses reading; true only while
    // dismiss() closes it.
    bool hidePlayer(ReadNowOverlayWindow* closing);
    FlightRecorderPlayerSnapshot playerSnapshot() const;
    // The application state has gone: actions and timers do nothing from now on.
    void forgetHost() { host_ = nullptr; }

    // ----- presentation changes
    void applyPresentation(ReadNowOverlayIdlePresentation target, ReadNowOverlayPresentationOrigin origin,
                           bool animated) override;
    void requestPresentation(ReadNowOverlayIdlePresentation presentation);
    void changePresentationFromPlayer(ReadNowOverlayIdlePresentation presentation);
    void restoreAfterStopConfirmationCancel();
    void completePlaylistRevealIfReached();

    // ----- pointer and interactions (from the player's views and the panel)
    ReadNowOverlayIdleTimers& idleTimers() { return timers_; }

    // ----- what others read
    ReadNowOverlayWindow* panel() const override { return panel_.get(); }
    ReadNowOverlayChromeState& chromeState() { return chromeState_; }
    bool isExplicitlyHidden() const { return isExplicitlyHidden_; }
    ReadNowOverlayPresentationOrigin presentationOrigin() const { return presentationOrigin_; }
    ReadNowOverlayDefaultSize sessionDefaultSize() const { return sessionDefaultSize_; }
    const std::optional<QRectF>& backingMiniStripFrame() const
    {
        return compactFrames_.backingMiniStripFrame();
    }
    const std::optional<QRectF>& lastKnownPlayerFrame() const { return lastKnownPlayerFrame_; }
    const std::optional<QRectF>& playlistRevealTargetFrame() const { return playlistRevealTargetFrame_; }
    std::optional<QUuid> presentedTimelineID() const { return presentedTimelineID_; }
    bool hasPendingSnap() const { return drag_.hasPendingSnap(); }
    // Where the "New read is ready" chooser anchors: the visible panel, else the last seen or backing frame.
    std::optional<QRectF> anchorFrame() const;

private:
    // ReadNowOverlayIdleHost
    ReadNowOverlayIdleConditions idleConditions() const override;
    bool pointerIsOverPanel() const override;
    // ReadNowOverlayCompactDragHost
    bool presentationIsCompact() const override { return chromeState_.isCompactPresentation(); }
    bool informationExpanded() const override;
    QList<QRectF> screensForFrameMath() const override;
    int pressedMouseButtons() const override;
    void logWindowGeometry(const QString& event, const std::optional<QRectF>& target,
                           const std::optional<bool>& animated) override;
    void setSnappingFrame(bool snapping) override { isSnappingFrame_ = snapping; }
    void noteLastKnownPlayerFrame() override;

    std::unique_ptr<ReadNowOverlayWindow> makePanel(ReadNowOverlayIdlePresentation presentation,
                                                    const QRectF& frame);
    void configurePanel(ReadNowOverlayWindow& panel, ReadNowOverlayIdlePresentation presentation);
    void applySizeConstraints(ReadNowOverlayIdlePresentation presentation, ReadNowOverlayWindow& panel);
    void applyShellCornerRadius(ReadNowOverlayIdlePresentation presentation, ReadNowOverlayWindow& panel);
    void showPanel(ReadNowOverlayWindow& panel, bool activating);
    void orderWithoutActivation(ReadNowOverlayWindow& panel);
    void syncCompactFrame();
    void storeCompactFrame();
    void persistFrame();
    void cancelTimers();
    void recordEvent(const QString& kind, FlightRecorderEvent::PlayerLifecycle lifecycle,
                     const std::optional<QString>& requested = std::nullopt);
    void logMoveGeometryIfChanged();
    void notePointerInside();
    // The large window's stored frame moved onto the visible screen; absent when none is stored.
    std::optional<QRectF> restoredHugeReadingFrame() const;
    void saveHugeReadingFrame();
    void removeLegacyHugeReadingKeys();
    ReadNowOverlayPresenterSettings settings() const;

    // Window events of the current panel.
    void windowWillMove();
    void windowDidMove();
    void windowDidResize();
    void windowDidEndLiveResize();
    void windowWillClose();
    void windowDidMiniaturize();
    void windowDidDeminiaturize();

    ReadNowOverlayPresenterDependencies deps_;
    ReadNowOverlayChromeState chromeState_;
    ReadNowOverlayPresenterHost* host_ = nullptr;
    std::unique_ptr<ReadNowOverlayWindow> panel_;
    bool isExplicitlyHidden_ = false;
    std::optional<QUuid> presentedTimelineID_;
    bool isProgrammaticClose_ = false;
    ReadNowOverlayCompactFrames compactFrames_;
    std::optional<QRectF> lastKnownPlayerFrame_;
    bool isSnappingFrame_ = false;
    std::optional<QRectF> playlistRevealTargetFrame_;
    ReadNowOverlayDefaultSize sessionDefaultSize_ = ReadNowOverlayDefaultSize::miniStrip;
    ReadNowOverlayPresentationOrigin presentationOrigin_ = ReadNowOverlayPresentationOrigin::sessionDefault;
    std::optional<QString> lastLoggedMoveGeometrySignature_;
    ReadNowOverlayIdleTimers timers_;
    ReadNowOverlayCompactDrag drag_;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// The shell's corner radius of each presentation.
double readNowOverlayShellCornerRadius(ReadNowOverlayIdlePresentation presentation);
QString readNowOverlayPresentationName(ReadNowOverlayIdlePresentation presentation);

} // namespace vz
