/*
 * Composes the running desktop application around the state that makeLiveAppState builds. The
 * environment is first filled with callbacks, one of which puts the desktop's services into their
 * slots and creates the floating player while the state is being made. The slots are then checked,
 * and only after that are the shell, the voice download, the player and the conflict chooser tied
 * to the finished state. Callbacks that reach the player hold it weakly, while those that reach
 * the shell hold a plain reference and count on it outliving the state.
 */
#include "Vevozozu/app/detail/DesktopCompositionRoot.h"

#include "Vevozozu/app/detail/LiveKokoroVoice.h"

#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app/detail/ApplicationViews.h"
#include "Vevozozu/app/detail/CaptureDesktopServices.h"
#include "Vevozozu/app/detail/LiveMenuBarReadActions.h"
#include "Vevozozu/app/detail/LiveReadingWindowViews.h"
#include "Vevozozu/app/detail/QtShellPlatform.h"
#include "Vevozozu/playback-core/LiveTransportNeighbors.h"
#include "Vevozozu/playback-core/PlaybackCore.h"
#include "Vevozozu/player-chrome/ReadNowOverlayRootView.h"
#include "Vevozozu/player-chrome/ReadNowPlaybackConflictApplication.h"
#include "Vevozozu/player-chrome/ReadNowPlayerHiddenNoticeQtWindow.h"
#include "Vevozozu/player-presenter/ReadNowOverlayApplication.h"
#include "Vevozozu/read-start/ReadStartPlaybackConflictChoices.h"
#include "Vevozozu/shell/ApplicationResourceBundle.h"
#include "platform/desktop-selection/WaylandToplevelWindows.h"
#include "platform/dialogs/SaveFilePanel.h"
#include "platform/distributed-notifications/DistributedNotificationCenter.h"
#include "platform/windowing/WindowDesktopHints.h"

#include <optional>

namespace vz {

namespace {

// The transport's player: the floating player, which the transport outlives, shows itself when the
// transport asks and answers what the transport and the reading window ask of it.
void connectPlayer(LiveAppState& live, const std::shared_ptr<ReadNowOverlayApplicationPresenter>& player)
{
    // The connections and the three answers below hold the player weakly, so none of them keeps it
    // alive. Once it is gone the signals do nothing and each question answers false. The state is
    // held by plain reference and must outlive the connections.
    auto& neighbor = live.playback->neighbors().player;
    AppState& state = *live.state;
    const std::weak_ptr<ReadNowOverlayApplicationPresenter> weak = player;
    ReadNowTransport* transport = &live.playback->transport();
    // The transport is also the context object, so the connection ends with it.
    QObject::connect(transport, &ReadNowTransport::playerOpened, transport, [weak, &state](auto pane) {
        if (const auto p = weak.lock())
            p->showPlayer(state, pane);
    });
    // Carries a presentation where playerOpened carries a pane; the two showPlayer overloads take
    // their arguments in opposite order.
    QObject::connect(transport, &ReadNowTransport::playerOpenedAs, transport,
                     [weak, &state](auto presentation) {
                         if (const auto p = weak.lock())
                             p->showPlayer(presentation, state);
                     });
    QObject::connect(transport, &ReadNowTransport::readSessionStarted, transport,
                     [weak, &state](bool continuesTimeline) {
                         if (const auto p = weak.lock())
                             p->present(state, std::nullopt, continuesTimeline);
                     });
    QObject::connect(transport, &ReadNowTransport::playerClosed, transport, [weak] {
        if (const auto p = weak.lock())
            p->dismiss();
    });
    // A player that exists but has no panel answers false, the same as no player.
    neighbor.hasPanel = [weak] {
        const auto p = weak.lock();
        return p && p->panel() != nullptr;
    };
    neighbor.showsHugeReading = [weak] {
        const auto p = weak.lock();
        return p &&
               p->presenter().chromeState().presentation() == ReadNowOverlayIdlePresentation::hugeReading;
    };
    neighbor.isExplicitlyHidden = [weak] {
        const auto p = weak.lock();
        return p && p->presenter().isExplicitlyHidden();
    };
}

} // namespace

QList<const char*> emptyDesktopSlots(const AppStateServices& services, bool readURLParserMissing)
{
    // Slots are listed in the order they are checked, and that order decides which one start-up
    // names. With sourceApplicationResolver and saveFilePanel both empty the list holds both, and
    // requireDesktopServices reports the first.
    QList<const char*> empty;
    const auto require = [&empty](const char* slot, bool present) {
        if (!present)
            empty.append(slot);
    };
    require("selectionCaptureService", holdsRealService(services.selectionCaptureService));
    require("sourceApplicationResolver", holdsRealService(services.sourceApplicationResolver));
    require("ocrCaptureService", holdsRealService(services.ocrCaptureService));
    require("bookOCRRecognizer", holdsRealService(services.bookOCRRecognizer));
    require("bookPageTurner", holdsRealService(services.bookPageTurner));
    require("saveFilePanel", holdsRealService<NoSaveFilePanel>(services.saveFilePanel));
    // The capture services return before setting the loader when the parser fails. Requiring the
    // slot then would end the program over a problem that is meant to reach the status line.
    if (!readURLParserMissing)
        require("readURLArticleLoader", holdsRealService(services.readURLArticleLoader));
    return empty;
}

void requireDesktopServices(const AppStateServices& services, bool readURLParserMissing)
{
    // qFatal ends the process, so code after this call can count on the slots being filled.
    if (const QList<const char*> empty = emptyDesktopSlots(services, readURLParserMissing); !empty.isEmpty())
        qFatal("desktop application: the composition left its %s empty", empty.front());
}

LiveAppState composeDesktopApplication(const DesktopPlatform& desktop,
                                       std::shared_ptr<ConflictAndFeedbackPresenting> conflictPresenter,
                                       CompositionEnvironment environment)
{
    ApplicationViews& views = *desktop.views;
    QtShellPlatform& shell = *desktop.shell;
    environment.views = &views.engine();
    environment.activateApplication = [&shell] { shell.activate(); };
    environment.makeVoicePickerWindowing = [&shell](std::shared_ptr<VoicePreviews> previews) {
        return shell.makeVoicePickerWindowing(std::move(previews));
    };
    // The install callback writes to these two locals by reference. It therefore has to run before
    // makeLiveAppState returns, and must not be called later: the player is dereferenced below,
    // and the locals end with this function.
    std::shared_ptr<ReadNowOverlayApplicationPresenter> player;
    std::optional<QString> captureProblem;
    environment.installDesktopServices = [&desktop, &views, &player,
                                          &captureProblem](AppStateServices& services) {
        services.privacyAccess = desktop.privacy;
        // Read URL is the last step of this install, so a problem here still leaves OCR, book
        // recognition and page turns in their slots.
        captureProblem = desktop.capture->install(services, ApplicationResourceBundle::shared().folder());
        player = installReadNowOverlayPresenter(services, *desktop.mainLoop, desktop.standardPreferences,
                                                views.engine(), views.colorScheme(), views.compositing());
        services.saveFilePanel = std::make_shared<DesktopSaveFilePanel>();
        // The empty deleter leaves the notification centre to the program that owns it; the
        // default one would delete it with the last copy of the pointer. Without a centre the slot
        // keeps what it held.
        if (desktop.notifications)
            services.distributedNotificationCenter = std::shared_ptr<DistributedNotificationCenter>(
                desktop.notifications, [](DistributedNotificationCenter*) {});
    };
    LiveAppState live = makeLiveAppState(std::move(conflictPresenter), std::move(environment));
    requireDesktopServices(live.state->services(), captureProblem.has_value());
    // The problem was found while the state was still being built, so it waits until here for a
    // status line to go to.
    if (captureProblem)
        appendStatusLine(live.state->status(), *captureProblem);
    shell.menuBarReadActions = liveMenuBarReadActions(live);
    shell.nativeBookSource = nativeBookSource(*desktop.capture);
    shell.useServices(desktopShellServices(live));
    // Needs both a storage location and a network; lacking either, no installer is made and the
    // shell's getKokoroVoice is left as it was.
    if (live.storage.paths && desktop.network) {
        live.kokoroVoice = makeLiveKokoroVoiceInstaller(*live.storage.paths, *desktop.network);
        connectKokoroVoiceInstaller(*live.kokoroVoice, *live.state, live.speechService);
        // The raw pointer survives the return of live, since moving a smart pointer leaves its
        // object in place, but it is good only while live keeps this installer.
        shell.getKokoroVoice = [installer = live.kokoroVoice.get()] { installer->getVoice(); };
    }
    // The floating player follows the reads from now on, its controls ending in the transport.
    player->useTransport(live.playback->transport(), live.playback->scrubbing(),
                         live.playback->sentenceSteps());
    player->useFlightRecorder(live.playback->flightRecorder());
    player->attach(*live.state);
    player->setHiddenNotice(makeReadNowPlayerHiddenNoticeApplicationPresenter(views.engine()));
    // The getting-started page asks for its own section before it shows the settings.
    player->usePanelView(makeReadNowOverlayRootView(liveReadingWindowViews(
        live, *desktop.standardPreferences, ApplicationResourceBundle::shared().folder(),
        [&shell] { shell.showSettingsWindow(); })));
    // Connected once the player has its transport, state and panel view, so the first signal finds
    // it set up.
    connectPlayer(live, player);
    desktop.conflictChooser->attach(*live.state, player,
                                    std::make_shared<ReadStartPlaybackConflictChoices>(live.readStart));
    // Answers false when the player is gone, as well as when restoreMinimizedPanel itself does.
    shell.restoreMinimizedPlayer = [weak = std::weak_ptr(player)] {
        const auto p = weak.lock();
        return p && p->restoreMinimizedPanel();
    };
    return live;
}

std::function<std::optional<MenuBarFocusTarget>()> nativeBookSource(const CaptureDesktopServices& capture)
{
    // Without a window list the result is an empty function, not one that answers nothing, so a
    // caller can test whether the source exists at all.
    WaylandToplevelWindows* windows = capture.waylandWindows();
    if (!windows)
        return {};
    // Each native window stands for its program, as the page capture and the page turns know it.
    return [windows, own = ownWaylandAppID()]() -> std::optional<MenuBarFocusTarget> {
        // Our own windows are passed over: with one of them in front, the answer is still the
        // program that was active before it.
        const auto before = windows->lastActivatedOtherThan(own);
        if (!before)
            return std::nullopt;
        // The window's id fills both the window and the process field, so id 7 gives window 7 and
        // process 7. The page turner in the capture services fills its fields the same way; keep
        // the two alike.
        return MenuBarFocusTarget{before->id, qint64(before->id), before->appID};
    };
}

QtShellPlatform::Services desktopShellServices(LiveAppState& live)
{
    auto services = QtShellPlatform::Services::fromServices(live.state->services());
    // Playback may be absent here; the flush then stays as fromServices left it.
    if (live.playback)
        services.flushSupportCaptureWrites = live.playback->flushSupportCaptureWrites();
    services.supportCaptureSwitch = live.supportCaptureSwitch;
    return services;
}

} // namespace vz
