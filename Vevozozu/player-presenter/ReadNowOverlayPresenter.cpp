/*
 * Keeps one floating player window alive through its three presentations and connects it to the
 * host, the timers and the drag handling. present() builds the window through makePanel(), and
 * later changes go through applyPresentation(), which resizes the window or replaces it. Window
 * events come back through handlers that note and save frames, and isSnappingFrame_ and
 * isProgrammaticClose_ tell them which events the presenter caused itself. Hiding keeps the window
 * for reuse while dismiss() destroys it and resets the state. Frames must be noted and persisted
 * before the window or the presentation state changes.
 */
#include "Vevozozu/player-presenter/ReadNowOverlayPresenter.h"

#include "Vevozozu/player-presenter/detail/ReadNowOverlayWindowLog.h"
#include "platform/log/Log.h"
#include "platform/preferences/PreferenceStore.h"
#include "shared-identity/ProductIdentity.h"

namespace vz {

namespace {

using P = ReadNowOverlayIdlePresentation;
using Lifecycle = FlightRecorderEvent::PlayerLifecycle;

// These four keys are only removed here, never read or written: removeLegacyHugeReadingKeys()
// drops them when the large view is created or entered. Current frames live under autosaveKeys().
const QStringList& legacyHugeReadingKeys()
{
    static const QStringList keys{
        QStringLiteral("hugeReadingFrame.originX"), QStringLiteral("hugeReadingFrame.originY"),
        QStringLiteral("hugeReadingFrame.width"), QStringLiteral("hugeReadingFrame.height")};
    return keys;
}

// Saving and restoring the large frame must build their keys here, so that the four suffixes
// cannot drift apart.
ReadNowOverlayFrameKeys autosaveKeys()
{
    const QString name = ReadNowOverlayPresenter::hugeReadingFrameAutosaveName();
    return {name + QStringLiteral(".originX"), name + QStringLiteral(".originY"),
            name + QStringLiteral(".width"), name + QStringLiteral(".height")};
}

// Tells whether one window can serve both presentations. Mini strip and pill are both compact, so
// that change reconfigures the window in place; a change to or from the large view replaces it.
bool sameKind(P a, P b)
{
    return isCompact(a) == isCompact(b);
}

P presentationOf(ReadNowOverlayDefaultSize size)
{
    return idlePresentation(size);
}

} // namespace

// The pill leaves the switch by break, so 16 is also the answer for a value outside the enum.
double readNowOverlayShellCornerRadius(P presentation)
{
    switch (presentation) {
    case P::hugeReading:
        return 22;
    case P::miniStrip:
        return 18;
    case P::iconPill:
        break;
    }
    return 16;
}

// These texts go into recorded events and player snapshots, so changing one changes what readers
// of those records see.
QString readNowOverlayPresentationName(P presentation)
{
    switch (presentation) {
    case P::hugeReading:
        return QStringLiteral("hugeReading");
    case P::miniStrip:
        return QStringLiteral("miniStrip");
    case P::iconPill:
        break;
    }
    return QStringLiteral("iconPill");
}

QString ReadNowOverlayPresenter::hugeReadingFrameAutosaveName()
{
    return QString(ProductIdentity::identifierToken) + QStringLiteral(".hugeReading");
}

ReadNowOverlayPresenter::ReadNowOverlayPresenter(ReadNowOverlayPresenterDependencies dependencies)
    : deps_(std::move(dependencies)), compactFrames_(*deps_.frameDefaults), timers_(*deps_.executor, *this),
      drag_(*deps_.executor, compactFrames_, *this)
{
    Q_ASSERT(deps_.executor && deps_.frameDefaults && deps_.makeWindow && deps_.pointer);
    // A sink supplied by the caller wins; the log category is the fallback, so logWindowGeometry()
    // can call windowLog without testing it.
    if (!deps_.windowLog)
        deps_.windowLog = [](const QString& line) {
            qCInfo(logCategory("read-now.windowing")).noquote() << line;
        };
}

ReadNowOverlayPresenter::~ReadNowOverlayPresenter()
{
    *alive_ = false;
    // The window's event handlers capture a plain this pointer, so they are detached before the
    // members they use are destroyed.
    if (panel_)
        panel_->clearEventHandlers();
}

// Without a host the default settings are returned, which lets callers read them without a null
// check.
ReadNowOverlayPresenterSettings ReadNowOverlayPresenter::settings() const
{
    return host_ ? host_->settings() : ReadNowOverlayPresenterSettings{};
}

bool ReadNowOverlayPresenter::informationExpanded() const
{
    return host_ && host_->settings().informationExpanded;
}

// The visible frames used by all placement here, in system order. With no screens reported, the
// panel's own screen stands in, then the panel's own frame, which makes clamping leave it where it
// is. The list is empty only when there are neither screens nor a panel.
QList<QRectF> ReadNowOverlayPresenter::screensForFrameMath() const
{
    QList<QRectF> frames;
    for (const ReadNowOverlayScreen& s : deps_.screens())
        frames << s.visibleFrame;
    if (!frames.isEmpty())
        return frames;
    if (panel_)
        return {panel_->screenVisibleFrame().value_or(panel_->frame())};
    return {};
}

int ReadNowOverlayPresenter::pressedMouseButtons() const
{
    return deps_.pointer->pressedMouseButtons();
}

// Remembers the frame, rounded outward, so anchorFrame() can still answer once the window is
// hidden or gone. It has to run before the panel is released; without a panel the earlier value
// stays.
void ReadNowOverlayPresenter::noteLastKnownPlayerFrame()
{
    if (panel_)
        lastKnownPlayerFrame_ = readNowIntegralRect(panel_->frame());
}

bool ReadNowOverlayPresenter::pointerIsOverPanel() const
{
    return panel_ && panel_->frame().contains(deps_.pointer->mouseLocation());
}

// Samples the mouse position directly, because a window placed or resized under a resting pointer
// need not produce an enter or leave event.
void ReadNowOverlayPresenter::notePointerInside()
{
    timers_.setPointerInside(pointerIsOverPanel());
}

// Gathers everything the timers weigh into one value, taken at the moment of asking. A panel
// counts as shown when it exists, was not hidden by the user and is not miniaturised.
ReadNowOverlayIdleConditions ReadNowOverlayPresenter::idleConditions() const
{
    const ReadNowOverlayPresenterSettings s = settings();
    ReadNowOverlayIdleConditions c;
    c.appStateLives = host_ != nullptr;
    c.panelShown = panel_ && !isExplicitlyHidden_ && !panel_->isMiniaturized();
    c.stopConfirmationPending = s.stopConfirmationPending;
    c.autoMiniEnabled = s.autoMiniEnabled;
    c.autoMiniDelaySeconds = s.autoMiniDelaySeconds;
    c.expansionMode = s.expansionMode;
    c.sessionDefaultSize = sessionDefaultSize_;
    c.presentation = chromeState_.presentation();
    c.origin = presentationOrigin_;
    return c;
}

void ReadNowOverlayPresenter::recordEvent(const QString& kind, Lifecycle lifecycle,
                                          const std::optional<QString>& requested)
{
    if (host_)
        host_->recordPlayerEvent(kind, lifecycle, requested);
}

// Prefers the live frame of a visible panel, then the last noted one, then the backing mini-strip
// frame. The result is empty when none of them exists, for instance before the first presentation.
std::optional<QRectF> ReadNowOverlayPresenter::anchorFrame() const
{
    if (panel_ && panel_->isVisible())
        return panel_->frame();
    if (lastKnownPlayerFrame_)
        return lastKnownPlayerFrame_;
    return compactFrames_.backingMiniStripFrame();
}

// ----- the window log

void ReadNowOverlayPresenter::logWindowGeometry(const QString& event, const std::optional<QRectF>& target,
                                                const std::optional<bool>& animated)
{
    if (!panel_)
        return;
    const QList<ReadNowOverlayScreen> screens = deps_.screens();
    ReadNowOverlayWindowLogEntry e;
    e.event = event;
    e.panelFrame = readNowIntegralRect(panel_->frame());
    // The panel's own screen, else the one that best matches its frame.
    if (const auto visible = panel_->screenVisibleFrame()) {
        // Screens are matched by exactly equal visible frames, and the loop runs to the end, so
        // the last of several equal ones is kept.
        for (const ReadNowOverlayScreen& s : screens)
            if (s.visibleFrame == *visible)
                e.screen = s;
    }
    if (!e.screen)
        e.screen = readNowOverlayScreen(e.panelFrame, screens);
    e.target = target;
    e.animated = animated;
    e.presentation = chromeState_.presentation();
    e.snapping = isSnappingFrame_;
    e.pendingSnap = drag_.hasPendingSnap();
    e.mouseButtons = deps_.pointer->pressedMouseButtons();
    e.topology = readNowOverlayScreenTopologyDescription(screens);
    deps_.windowLog(readNowOverlayWindowLogLine(e));
}

// A drag delivers many move events; comparing signatures writes a line only when the described
// geometry differs from the last one logged. The caller must have checked that a panel exists.
void ReadNowOverlayPresenter::logMoveGeometryIfChanged()
{
    const QString signature = readNowOverlayMoveSignature(panel_->frame(), panel_->screenVisibleFrame(),
                                                          chromeState_.presentation());
    if (signature == lastLoggedMoveGeometrySignature_)
        return;
    lastLoggedMoveGeometrySignature_ = signature;
    logWindowGeometry(QStringLiteral("move-geometry-changed"), std::nullopt, std::nullopt);
}

// ----- panels

void ReadNowOverlayPresenter::configurePanel(ReadNowOverlayWindow& panel, P presentation)
{
    panel.configure(readNowOverlayPanelConfiguration(presentation));
    applySizeConstraints(presentation, panel);
}

// The limits depend on the information row as well as the presentation: the mini strip is 116
// points high without it and 146 with it. They therefore have to be applied again when the row is
// toggled, which syncCompactFrame() does.
void ReadNowOverlayPresenter::applySizeConstraints(P presentation, ReadNowOverlayWindow& panel)
{
    panel.setSizeLimits(readNowOverlaySizeLimits(presentation, informationExpanded()));
}

void ReadNowOverlayPresenter::applyShellCornerRadius(P presentation, ReadNowOverlayWindow& panel)
{
    panel.setShellCornerRadius(readNowOverlayShellCornerRadius(presentation));
}

// Builds and wires a window but does not store it. Until the caller moves the result into panel_,
// the handlers made by forPanel see a different pointer and drop their events, so setup cannot be
// mistaken for a user's move or resize.
std::unique_ptr<ReadNowOverlayWindow> ReadNowOverlayPresenter::makePanel(P presentation, const QRectF& frame)
{
    // The callbacks hold a weak reference, so they expire with the presenter's alive_ and do not
    // prolong its life.
    std::weak_ptr<bool> alive = alive_;
    // The player's actions hold the presenter weakly and do nothing once it or the state is gone.
    auto guarded = [this, alive](auto body) {
        return [this, alive, body](auto... args) {
            if (alive.lock())
                body(args...);
        };
    };
    ReadNowOverlayPanelRequest request;
    request.presentation = presentation;
    request.frame = frame;
    ReadNowOverlayProductionCallbacks& c = request.callbacks;
    c.onTogglePause = guarded([this] {
        if (host_)
            host_->togglePlayPause();
    });
    // The player's close control only hides the window; dismiss() is the path that destroys it.
    c.onClose = guarded([this] {
        if (panel_)
            hidePlayer(panel_.get());
    });
    // The frame is noted first, while the window still has its normal place, since both ways of
    // minimising change what is on screen.
    c.onMinimize = guarded([this] {
        noteLastKnownPlayerFrame();
        if (!panel_)
            return;
        // Where the desktop has no minimised windows the player gets as small as it goes instead.
        if (!panel_->canMiniaturize()) {
            if (chromeState_.presentation() != P::iconPill)
                changePresentationFromPlayer(P::iconPill);
            return;
        }
        panel_->miniaturize();
    });
    c.onConfirmStopConfirmation = guarded([this] {
        if (host_)
            host_->confirmStopConfirmation();
    });
    // The confirmation is cancelled on the host before the restore, because the restore may
    // schedule the auto-minimise timer, whose conditions include a pending confirmation.
    c.onCancelStopConfirmation = guarded([this] {
        if (!host_)
            return;
        host_->cancelStopConfirmation();
        restoreAfterStopConfirmationCancel();
    });
    // The text names why; the presenter does not use it.
    c.onChangePresentation = guarded([this](P p, const QString&) { changePresentationFromPlayer(p); });
    c.onInteractionBegan = guarded([this] { timers_.overlayInteractionBegan(); });
    c.onInteractionEnded = guarded([this] { timers_.overlayInteractionEnded(); });
    c.onMiniScrubberHoverChanged = guarded([this](bool over) { timers_.setPointerOverMiniScrubber(over); });
    c.onMiniScrubberInteractionBegan = guarded([this] { timers_.miniScrubberInteractionBegan(); });
    c.onMiniScrubberInteractionEnded = guarded([this] { timers_.miniScrubberInteractionEnded(); });

    std::unique_ptr<ReadNowOverlayWindow> panel = deps_.makeWindow(request);
    // Configuration and size limits go on before the frame, so the frame is set on a window
    // already prepared for this presentation.
    configurePanel(*panel, presentation);
    panel->setLightColorSchemePinned(settings().themePinsLightColorScheme);
    applyShellCornerRadius(presentation, *panel);
    panel->setFrame(frame, false);

    // This pointer serves for identity checks in the handlers; ownership stays with the unique_ptr
    // that is returned.
    ReadNowOverlayWindow* raw = panel.get();
    // Events of a replaced panel are dropped: its handlers are cleared before it goes.
    auto forPanel = [this, raw](void (ReadNowOverlayPresenter::*handler)()) {
        return [this, raw, handler] {
            if (panel_.get() == raw)
                (this->*handler)();
        };
    };
    panel->onPointerInsideChanged = [this](bool inside) { timers_.setPointerInside(inside); };
    panel->onWillMove = forPanel(&ReadNowOverlayPresenter::windowWillMove);
    panel->onDidMove = forPanel(&ReadNowOverlayPresenter::windowDidMove);
    panel->onDidResize = forPanel(&ReadNowOverlayPresenter::windowDidResize);
    panel->onDidEndLiveResize = forPanel(&ReadNowOverlayPresenter::windowDidEndLiveResize);
    panel->onWillClose = forPanel(&ReadNowOverlayPresenter::windowWillClose);
    panel->onDidMiniaturize = forPanel(&ReadNowOverlayPresenter::windowDidMiniaturize);
    panel->onDidDeminiaturize = forPanel(&ReadNowOverlayPresenter::windowDidDeminiaturize);
    // hidePlayer() answers false in ordinary use, so closing the window turns into hiding it. It
    // answers true only while dismiss() is closing the window itself.
    panel->onShouldClose = [this, raw] { return hidePlayer(raw); };
    return panel;
}

void ReadNowOverlayPresenter::showPanel(ReadNowOverlayWindow& panel, bool activating)
{
    // The ordering policy decides first; `activating` matters only in the foreground case. The
    // other two neither activate the application nor ask for keyboard focus.
    switch (deps_.windowOrdering) {
    case ReadNowOverlayWindowOrderingPolicy::foreground:
        if (!activating) {
            panel.orderFront(false);
            return;
        }
        deps_.activateApplication();
        panel.orderFront(true);
        if (chromeState_.presentation() == P::hugeReading) {
            // The large view takes keyboard focus once the window is key.
            deps_.executor->post([this, alive = std::weak_ptr<bool>(alive_), raw = &panel] {
                // The posted task runs later, when the panel may have been replaced or the
                // presentation changed, so everything is checked again. The raw pointer is
                // compared with the current panel before it is dereferenced.
                if (alive.lock() && panel_.get() == raw && raw->isKeyWindow() &&
                    chromeState_.presentation() == P::hugeReading)
                    chromeState_.hugeReadingSession().requestFocus();
            });
        }
        return;
    case ReadNowOverlayWindowOrderingPolicy::background:
        // Starts from the presentation's normal configuration and overrides the level and the
        // floating flag. configurePanel() would undo this, so showing has to come after
        // configuring.
        panel.configure([&] {
            auto c = readNowOverlayPanelConfiguration(chromeState_.presentation());
            c.windowLevel = 0;
            c.floatingPanel = false;
            return c;
        }());
        panel.orderBack();
        return;
    case ReadNowOverlayWindowOrderingPolicy::suppressed:
        return;
    }
}

void ReadNowOverlayPresenter::orderWithoutActivation(ReadNowOverlayWindow& panel)
{
    showPanel(panel, false);
}

// ----- frames

std::optional<QRectF> ReadNowOverlayPresenter::restoredHugeReadingFrame() const
{
    // Nothing is returned when any of the four numbers is missing or a size is zero, and the
    // caller then keeps its default frame. A stored frame from a screen no longer attached is
    // moved onto one that is.
    const auto stored = readNowOverlayFramePreference(autosaveKeys(), *deps_.frameDefaults);
    if (!stored)
        return std::nullopt;
    return readNowIntegralRect(readNowOverlayFrameClampedToVisibleScreen(*stored, screensForFrameMath()));
}

void ReadNowOverlayPresenter::saveHugeReadingFrame()
{
    if (panel_)
        storeReadNowOverlayFrame(readNowIntegralRect(panel_->frame()), autosaveKeys(), *deps_.frameDefaults);
}

void ReadNowOverlayPresenter::removeLegacyHugeReadingKeys()
{
    for (const QString& key : legacyHugeReadingKeys())
        deps_.frameDefaults->remove(key);
}

void ReadNowOverlayPresenter::storeCompactFrame()
{
    if (panel_)
        compactFrames_.storeCompactFrame(panel_->frame(), informationExpanded(), screensForFrameMath());
}

// The branch follows the presentation in chromeState_, so this must run before that state is
// changed; otherwise a compact frame could be saved as the large one, or the reverse.
void ReadNowOverlayPresenter::persistFrame()
{
    if (chromeState_.isCompactPresentation())
        storeCompactFrame();
    else
        saveHugeReadingFrame();
}

// Brings a compact window to the frame its backing mini strip implies, for instance after the
// information row was toggled. It does nothing while a mouse button is down, so it does not pull
// the window away from a drag.
void ReadNowOverlayPresenter::syncCompactFrame()
{
    if (!panel_ || !chromeState_.isCompactPresentation() || !compactFrames_.backingMiniStripFrame() ||
        deps_.pointer->pressedMouseButtons() != 0)
        return;
    const auto target =
        compactFrames_.syncTarget(chromeState_.presentation(), informationExpanded(), screensForFrameMath());
    if (!target)
        return;
    // Marks the coming move as the presenter's own, so windowDidMove() logs it as programmatic and
    // does not hand it to the drag handling.
    isSnappingFrame_ = true;
    applySizeConstraints(chromeState_.presentation(), *panel_);
    // update() calls this often, so an already matching frame is left alone and no needless
    // animation starts. The limits above are applied in either case, and before the resize they
    // have to permit.
    if (readNowIntegralRect(panel_->frame()) != *target) {
        panel_->setFrame(*target, true);
        noteLastKnownPlayerFrame();
    }
    isSnappingFrame_ = false;
}

void ReadNowOverlayPresenter::cancelTimers()
{
    timers_.cancelBoth();
    drag_.cancelSnap();
}

// ----- entry points

void ReadNowOverlayPresenter::present(ReadNowOverlayPresenterHost& host, std::optional<P> presentation,
                                      bool timelineOnly)
{
    host_ = &host;
    const ReadNowOverlayPresenterSettings s = host.settings();
    // A timeline-only call never creates or reveals a window: it records the timeline and
    // refreshes whatever panel exists.
    if (timelineOnly) {
        presentedTimelineID_ = s.playbackTimelineID;
        update(host);
        return;
    }
    // With a panel present, the `presentation` argument is not used; callers wanting a particular
    // one follow up with requestPresentation().
    if (panel_) {
        const bool timelineChanged = s.playbackTimelineID != presentedTimelineID_;
        if (timelineChanged)
            presentedTimelineID_ = s.playbackTimelineID;
        noteLastKnownPlayerFrame();
        logWindowGeometry(QStringLiteral("present-existing"), std::nullopt, std::nullopt);
        // A hidden player comes back by itself only for a different timeline. Presenting the same
        // timeline again leaves it hidden.
        if (timelineChanged && isExplicitlyHidden_) {
            isExplicitlyHidden_ = false;
            host.dismissHiddenNotice();
            sessionDefaultSize_ = s.defaultSize;
            const P target = s.startupPresentationOverride.value_or(presentationOf(sessionDefaultSize_));
            if (target == chromeState_.presentation()) {
                showPanel(*panel_, target == P::hugeReading);
            } else {
                applyPresentation(target, ReadNowOverlayPresentationOrigin::sessionDefault, false);
                // A change between compact presentations does not order the window, so one that
                // was hidden still has to be shown here.
                if (panel_ && !panel_->isVisible())
                    showPanel(*panel_, target == P::hugeReading);
            }
            update(host);
            return;
        }
        // Only a compact panel is brought forward again, and without activation; the large window
        // keeps its place among other windows.
        if (chromeState_.isCompactPresentation() && !isExplicitlyHidden_)
            orderWithoutActivation(*panel_);
        update(host);
        recordEvent(QStringLiteral("player_represented"), Lifecycle::represented);
        return;
    }

    sessionDefaultSize_ = s.defaultSize;
    presentationOrigin_ = ReadNowOverlayPresentationOrigin::sessionDefault;
    // The caller's choice comes first, then the startup override, then the session's default size.
    const P shown =
        presentation.value_or(s.startupPresentationOverride.value_or(presentationOf(sessionDefaultSize_)));
    const QList<QRectF> screens = screensForFrameMath();
    const QRectF miniStrip = compactFrames_.defaultMiniStripFrame(s.informationExpanded, screens);
    chromeState_.setPresentation(shown);
    const QRectF first = readNowOverlayFirstFrame(shown, miniStrip, s.informationExpanded, screens);
    // The backing frame is derived from the frame really shown, keeping any screen edge it
    // touches. With a right screen edge at 1440, a pill at x 1168 (1168 + 272 = 1440) gives a
    // 504-point strip at x 936, still flush with that edge.
    if (isCompact(shown))
        compactFrames_.setBackingMiniStripFrame(
            anchoredReadNowOverlayFrame(first, readNowMiniStripSize(s.informationExpanded), screens));
    else
        compactFrames_.setBackingMiniStripFrame(miniStrip);

    std::unique_ptr<ReadNowOverlayWindow> panel = makePanel(shown, first);
    if (shown == P::hugeReading) {
        removeLegacyHugeReadingKeys();
        panel_ = std::move(panel); // the restored frame is clamped with the panel's own screen
        if (const auto restored = restoredHugeReadingFrame())
            panel_->setFrame(*restored, false);
    } else {
        panel_ = std::move(panel);
    }
    isExplicitlyHidden_ = false;
    presentedTimelineID_ = s.playbackTimelineID;
    recordEvent(QStringLiteral("player_presented"), Lifecycle::created);
    // The backing frame was persisted when it was set.
    notePointerInside();
    logWindowGeometry(QStringLiteral("present-created"), panel_->frame(), std::nullopt);
    showPanel(*panel_, shown == P::hugeReading);
    noteLastKnownPlayerFrame();
    update(host);
    // A playlist opening begun by showPlayer() before the window existed ends here, since a newly
    // created large window goes through no transition that would complete it.
    if (shown == P::hugeReading)
        chromeState_.hugeReadingSession().completePlaylistOpen();
    timers_.scheduleAutoMiniIfNeeded(false);
}

void ReadNowOverlayPresenter::update(ReadNowOverlayPresenterHost& host)
{
    host_ = &host;
    if (!panel_)
        return;
    // Timers of a hidden player must not resize it or change its presentation out of sight.
    if (isExplicitlyHidden_)
        timers_.cancelBoth();
    panel_->setLightColorSchemePinned(host.settings().themePinsLightColorScheme);
    if (chromeState_.isCompactPresentation())
        syncCompactFrame();
    // Both timers decide for themselves; hidden, miniaturised or confirming a stop, they stay off.
    timers_.scheduleHoverRestoreIfNeeded();
    timers_.scheduleAutoMiniIfNeeded(false);
    if (panel_)
        panel_->refreshContent();
}

void ReadNowOverlayPresenter::showPlayer(ReadNowOverlayPresenterHost& host,
                                         std::optional<HugeReadingSidePane> sidePane)
{
    host_ = &host;
    host.dismissHiddenNotice();
    // While a stop confirmation is pending the window is only brought forward; its presentation
    // and side pane stay as they are.
    if (host.settings().stopConfirmationPending) {
        if (panel_)
            showPanel(*panel_, true);
        return;
    }
    // The playlist is held back when the large view is not up yet: the opening is only begun, and
    // completePlaylistOpen() follows once the window has its target frame. Other panes are set at
    // once.
    if (sidePane) {
        if (*sidePane == HugeReadingSidePane::playlist && chromeState_.presentation() != P::hugeReading)
            chromeState_.hugeReadingSession().beginPlaylistOpen();
        else
            chromeState_.hugeReadingSession().showSidePane(*sidePane);
    }
    if (!panel_) {
        present(host, P::hugeReading, false);
        return;
    }
    if (panel_->isMiniaturized())
        panel_->deminiaturize();
    present(host, std::nullopt, false);
    // Cleared after present(), which needs the old value to recognise a hidden player that has
    // received a new timeline.
    isExplicitlyHidden_ = false;
    if (chromeState_.presentation() != P::hugeReading) {
        requestPresentation(P::hugeReading);
        return;
    }
    showPanel(*panel_, true);
}

void ReadNowOverlayPresenter::showPlayer(P presentation, ReadNowOverlayPresenterHost& host)
{
    host_ = &host;
    if (host.settings().stopConfirmationPending) {
        if (panel_)
            showPanel(*panel_, true);
        return;
    }
    host.dismissHiddenNotice();
    if (!panel_) {
        present(host, presentation, false);
        return;
    }
    if (panel_->isMiniaturized())
        panel_->deminiaturize();
    present(host, std::nullopt, false);
    isExplicitlyHidden_ = false;
    if (chromeState_.presentation() != presentation) {
        requestPresentation(presentation);
        // A change between compact presentations leaves a hidden window hidden, so it is ordered
        // in here; a change to the other kind has already shown its new window.
        if (panel_ && !panel_->isVisible())
            orderWithoutActivation(*panel_);
        return;
    }
    showPanel(*panel_, presentation == P::hugeReading);
}

// The result answers whether the window may really close. A user's close yields false and the
// window is kept, ordered out, for the next showing.
bool ReadNowOverlayPresenter::hidePlayer(ReadNowOverlayWindow* closing)
{
    if (isProgrammaticClose_)
        return true;
    // A request from a window that is no longer the current panel is refused without touching any
    // state.
    if (!host_ || !panel_ || closing != panel_.get())
        return false;
    noteLastKnownPlayerFrame();
    persistFrame();
    cancelTimers();
    // With nothing to resume there is nothing to remind of.
    const bool reminds = host_->settings().hasReadToResume;
    // Whether there is a read to resume was determined before this call, so pausing cannot
    // influence the answer.
    host_->pausePlaybackForHiddenPlayer();
    isExplicitlyHidden_ = true;
    panel_->orderOut();
    if (reminds)
        host_->presentHiddenNotice(panel_->frame(),
                                   deps_.windowOrdering == ReadNowOverlayWindowOrderingPolicy::foreground);
    return false;
}

void ReadNowOverlayPresenter::dismiss()
{
    if (!panel_)
        return;
    if (host_)
        host_->dismissHiddenNotice();
    isExplicitlyHidden_ = false;
    noteLastKnownPlayerFrame();
    recordEvent(QStringLiteral("player_dismissed"), Lifecycle::dismissed);
    // From here on the move, resize and close handlers stand back, so tearing down saves no frames
    // of its own.
    isProgrammaticClose_ = true;
    logWindowGeometry(QStringLiteral("dismiss"), std::nullopt, std::nullopt);
    persistFrame();
    cancelTimers();
    // The panel leaves panel_ before it is closed, so anything that runs during the close finds no
    // current panel.
    std::unique_ptr<ReadNowOverlayWindow> panel = std::move(panel_);
    panel->clearEventHandlers();
    panel->orderOut();
    panel->close();
    isProgrammaticClose_ = false;
    panel.reset();
    presentedTimelineID_.reset();
    // Only valid after persistFrame() above, which still needs the compact frames and the old
    // presentation.
    compactFrames_.clear();
    HugeReadingSession& session = chromeState_.hugeReadingSession();
    session.syncTimelineID(std::nullopt);
    session.closeSidePane();
    chromeState_.setPresentation(P::miniStrip);
    timers_.clearScrubberState();
    sessionDefaultSize_ = ReadNowOverlayDefaultSize::miniStrip;
    presentationOrigin_ = ReadNowOverlayPresentationOrigin::sessionDefault;
}

FlightRecorderPlayerSnapshot ReadNowOverlayPresenter::playerSnapshot() const
{
    FlightRecorderPlayerSnapshot snapshot;
    if (!panel_)
        return snapshot;
    snapshot.presentation = readNowOverlayPresentationName(chromeState_.presentation());
    // Qt reports no occlusion: a shown window counts as visible.
    snapshot.visibility = panel_->isVisible() ? FlightRecorderPlayerSnapshot::Visibility::visible
                                              : FlightRecorderPlayerSnapshot::Visibility::hidden;
    snapshot.isKeyWindow = panel_->isKeyWindow();
    // Any overlap of positive area with a visible frame counts; a window that merely touches a
    // screen's edge does not.
    for (const ReadNowOverlayScreen& s : deps_.screens())
        if (readNowIntersectionArea(panel_->frame(), s.visibleFrame) > 0)
            snapshot.isWithinUsableDisplay = true;
    return snapshot;
}

// ----- presentation changes

void ReadNowOverlayPresenter::applyPresentation(P target, ReadNowOverlayPresentationOrigin origin,
                                                bool animated)
{
    if (!panel_)
        return;
    const P current = chromeState_.presentation();
    const QList<QRectF> screens = screensForFrameMath();
    const bool expanded = informationExpanded();
    // Refreshes the backing mini-strip frame from where the compact window stands now, before the
    // transition frames are computed from it.
    if (isCompact(current))
        storeCompactFrame();
    const QRectF startingMiniStrip = compactFrames_.backingMiniStripFrame()
                                         ? *compactFrames_.backingMiniStripFrame()
                                         : compactFrames_.defaultMiniStripFrame(expanded, screens);
    const ReadNowOverlayTransitionFrames frames = readNowOverlayTransitionFrames(
        current, target, panel_->frame(), startingMiniStrip, expanded, screens);
    QRectF frame = frames.target;

    // Forgets the target of an earlier transition, so a resize belonging to this one cannot
    // complete a playlist opening meant for the last.
    playlistRevealTargetFrame_.reset();
    isSnappingFrame_ = true;
    const bool replaced = !sameKind(current, target);
    if (replaced) {
        // Without a host the old window is kept and the presentation is unchanged; the flag is
        // lowered so later moves count as the user's again.
        if (!host_) {
            isSnappingFrame_ = false;
            return;
        }
        // The new window starts at the old one's frame, so the change to the target continues from
        // the same place on screen.
        const QRectF oldFrame = panel_->frame();
        std::unique_ptr<ReadNowOverlayWindow> old = std::move(panel_);
        old->clearEventHandlers();
        old->orderOut();
        old->close();
        old.reset();
        // Set before makePanel() and showPanel(), because showing reads the presentation from the
        // chrome state.
        chromeState_.setPresentation(target);
        panel_ = makePanel(target, oldFrame);
    } else {
        chromeState_.setPresentation(target);
        configurePanel(*panel_, target);
    }

    if (target == P::hugeReading) {
        showPanel(*panel_, true);
        removeLegacyHugeReadingKeys();
        // A saved frame is taken at once, as the window restores it; the default is animated to.
        if (const auto restored = restoredHugeReadingFrame()) {
            panel_->setFrame(*restored, false);
            // The window may settle on a different frame than the one requested, so the target is
            // read back. The comparison below then finds it reached.
            frame = readNowIntegralRect(panel_->frame());
        }
        playlistRevealTargetFrame_ = frame;
    } else if (replaced) {
        orderWithoutActivation(*panel_);
    }

    const ReadNowOverlayPresenterSettings s = settings();
    chromeState_.setPresentationTransitionEffect(
        readNowOverlayTransitionEffect(deps_.reduceMotion(), host_ != nullptr, s.sizeTransitionEffect));
    chromeState_.incrementPresentationTransitionID();
    presentationOrigin_ = origin;
    timers_.clearScrubberState();
    // Present only after a change to a compact presentation; going large leaves the backing frame
    // untouched, ready for the way back.
    if (frames.backing)
        compactFrames_.setBackingMiniStripFrame(*frames.backing);

    // At the target already, no resize event need follow, so the playlist opening is completed
    // directly and the corner radius set without animation.
    if (readNowIntegralRect(panel_->frame()) == frame) {
        completePlaylistRevealIfReached();
        applyShellCornerRadius(target, *panel_);
    } else {
        logWindowGeometry(QStringLiteral("presentation-transition"), frame, animated);
        const double from = readNowOverlayShellCornerRadius(current);
        const double to = readNowOverlayShellCornerRadius(target);
        // Mini strip to pill animates from 18 to 16 when the change is animated; otherwise the
        // final radius is set at once.
        if (!animated || from == to)
            panel_->setShellCornerRadius(to);
        else
            panel_->animateShellCornerRadius(from, to, panel_->animationResizeTime(frame));
        panel_->setFrame(frame, animated);
        noteLastKnownPlayerFrame();
        // Takes effect now when the frame was set immediately. For an animated change the
        // comparison fails until windowDidResize() reports the final frame.
        completePlaylistRevealIfReached();
    }
    notePointerInside();
    if (!timers_.isPointerInside())
        timers_.scheduleAutoMiniIfNeeded(true);
    recordEvent(QStringLiteral("player_presentation_applied"), Lifecycle::presentationApplied,
                readNowOverlayPresentationName(target));
    isSnappingFrame_ = false;
    // The views draw the chrome state's new presentation and transition.
    if (panel_)
        panel_->refreshContent();
}

void ReadNowOverlayPresenter::requestPresentation(P presentation)
{
    // Requests are ignored without a host or panel, during a pending stop confirmation, and for
    // the presentation already shown, so repeating one restarts nothing.
    if (!host_ || !panel_ || host_->settings().stopConfirmationPending ||
        presentation == chromeState_.presentation())
        return;
    // A pending automatic change must not follow and override the one the user has just asked for.
    timers_.cancelBoth();
    applyPresentation(presentation, ReadNowOverlayPresentationOrigin::manual, true);
}

void ReadNowOverlayPresenter::changePresentationFromPlayer(P presentation)
{
    // The request is recorded before the checks in requestPresentation(), so a record exists even
    // when the change is then refused.
    recordEvent(QStringLiteral("player_presentation_requested"), Lifecycle::presentationRequested,
                readNowOverlayPresentationName(presentation));
    requestPresentation(presentation);
}

void ReadNowOverlayPresenter::restoreAfterStopConfirmationCancel()
{
    // Returns to the session's default with the default origin, not a manual one. It calls
    // applyPresentation() directly, so the transition runs even if that presentation is already
    // shown.
    applyPresentation(presentationOf(sessionDefaultSize_), ReadNowOverlayPresentationOrigin::sessionDefault,
                      true);
    if (!pointerIsOverPanel())
        timers_.scheduleAutoMiniIfNeeded(true);
}

// Compares frames rounded outward to whole points, so the in-between sizes of an animation do not
// count as arrival. Clearing the target makes the completion happen once per transition.
void ReadNowOverlayPresenter::completePlaylistRevealIfReached()
{
    if (!panel_ || !playlistRevealTargetFrame_ ||
        readNowIntegralRect(panel_->frame()) != *playlistRevealTargetFrame_)
        return;
    playlistRevealTargetFrame_.reset();
    chromeState_.hugeReadingSession().completePlaylistOpen();
}

// ----- window events

void ReadNowOverlayPresenter::windowWillMove()
{
    if (!isProgrammaticClose_)
        drag_.windowWillMove();
}

void ReadNowOverlayPresenter::windowDidMove()
{
    if (isProgrammaticClose_ || !panel_)
        return;
    // Noted before the programmatic case returns, so the last known frame follows the presenter's
    // own moves too.
    noteLastKnownPlayerFrame();
    if (isSnappingFrame_) {
        logWindowGeometry(QStringLiteral("move-programmatic"), std::nullopt, std::nullopt);
        return;
    }
    logMoveGeometryIfChanged();
    // The large window is saved where it is dropped and never enters the drag handling, which is
    // left to the compact presentations.
    if (chromeState_.presentation() == P::hugeReading) {
        saveHugeReadingFrame();
        return;
    }
    drag_.windowDidMove();
}

void ReadNowOverlayPresenter::windowDidResize()
{
    if (isProgrammaticClose_)
        return;
    noteLastKnownPlayerFrame();
    // Resizes made by the presenter are skipped, so a transition's starting or passing size does
    // not replace the saved large frame.
    if (chromeState_.presentation() == P::hugeReading && !isSnappingFrame_)
        saveHugeReadingFrame();
    completePlaylistRevealIfReached();
}

void ReadNowOverlayPresenter::windowDidEndLiveResize()
{
    // Saves the frame the user settled on, whatever isSnappingFrame_ says at that moment.
    if (!isProgrammaticClose_ && chromeState_.presentation() == P::hugeReading)
        saveHugeReadingFrame();
}

void ReadNowOverlayPresenter::windowWillClose()
{
    // The last chance to read the frame; the large one is also saved unless dismiss() is closing
    // the window and has persisted it already.
    noteLastKnownPlayerFrame();
    if (!isProgrammaticClose_ && chromeState_.presentation() == P::hugeReading)
        saveHugeReadingFrame();
}

void ReadNowOverlayPresenter::windowDidMiniaturize()
{
    // Neither automatic change may act on a miniaturised window; update() schedules them again
    // after it returns.
    timers_.cancelBoth();
}

void ReadNowOverlayPresenter::windowDidDeminiaturize()
{
    // Under the background policy the window is put back behind the others, at normal level, after
    // being restored. The panel exists here because forPanel runs this handler only for the
    // current one.
    if (deps_.windowOrdering == ReadNowOverlayWindowOrderingPolicy::background)
        showPanel(*panel_, false);
    noteLastKnownPlayerFrame();
    if (host_)
        update(*host_);
}

} // namespace vz
