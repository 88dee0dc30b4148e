/*
 * Turns the application state into the texts, flags, colours and rows the popover's view shows,
 * and turns the view's input back into actions. A signal from one of the watched state objects
 * queues a refresh(), which rebuilds the player's snapshot, updates the keyboard navigation and
 * emits changed(), after which the getters compute their values afresh from the state. Row clicks
 * come back as action names through dispatch(). The getters check m_state and fall back to neutral
 * values without it. The book choices are the exception to reading live: they are copies kept in
 * members, loaded by loadBookChoices() and written to the preferences by their setters.
 */
#include "Vevozozu/menu-bar/MenuBarPopoverModel.h"
#include "Vevozozu/voices/selection/UnifiedVoicePickerActions.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/derived/PlaybackActivity.h"
#include "Vevozozu/app-state/derived/PlayerDisplay.h"
#include "Vevozozu/app-state/groups/Capture.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/app-state/groups/PlayerTexts.h"
#include "Vevozozu/app-state/groups/PlayerTransport.h"
#include "Vevozozu/app-state/groups/Playlist.h"
#include "Vevozozu/app-state/groups/Shortcuts.h"
#include "Vevozozu/app-state/groups/SpeechSettings.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/menu-bar/MenuBarStatusItemController.h"
#include "Vevozozu/player-views/ReadNowPlayerViewModel.h"
#include "Vevozozu/player-views/ReadNowThemeColors.h"
#include "Vevozozu/read-policies/PocketVoiceAvailability.h"
#include "Vevozozu/voices/selection/VoiceLanguageFilters.h"
#include "Vevozozu/voices/selection/VoiceSelection.h"
#include "shared-identity/ProductIdentity.h"

#include <QMetaMethod>
#include <QTimer>
#include <cmath>

namespace vz {

using namespace PlaybackActivity;
using namespace VoiceSelection;

namespace {

using A = MenuBarPopoverAction;

// The same raw name that dispatch() parses back into an action, so a row's "action" entry makes
// the round trip unchanged.
QString actionName(A action)
{
    return rawValue(action);
}

} // namespace

// Gathers the flags in one pass, so the rows and the keyboard navigation judge an action by the
// same rules. Without read actions the four step flags keep their default, false, and no stepping
// is offered.
MenuBarPopoverConditions menuBarPopoverConditions(const AppState& state, const MenuBarReadActions* actions)
{
    MenuBarPopoverConditions c;
    c.isInstallingBackend = state.engines().isInstallingBackend();
    c.isPocketSelectedWithoutVoices = isPocketSelectedWithoutVoices(state);
    c.isPerformingOCR = state.capture().isPerformingOCR();
    // Any one of the three is enough. With OCR running and no read in progress this is true while
    // hasActiveReadWork below stays false.
    c.isBusyForBookReading = c.isInstallingBackend || c.isPerformingOCR || hasActiveReadWork(state);
    c.isExplicitPlaybackStopPending = state.playback().isExplicitPlaybackStopPending();
    c.hasLiveReadSession = hasLiveReadSession(state);
    c.hasActiveReadWork = hasActiveReadWork(state);
    c.displayedItemDurationSeconds = state.display().displayedItemDurationSeconds();
    if (actions) {
        c.canStepSentenceBackward = actions->canApplySentenceStep(state, -1);
        c.canStepSentenceForward = actions->canApplySentenceStep(state, 1);
        c.canStepPlaylistItemBackward = actions->canStepReadNowQueueItem(state, -1);
        c.canStepPlaylistItemForward = actions->canStepReadNowQueueItem(state, 1);
    }
    return c;
}

// An empty result means that the player has text of its own to show and needs no replacement.
// Otherwise the choice falls to the detail of the read, and last to the status line, which is also
// reached when a read exists but has neither text nor detail yet.
std::optional<QString> menuBarMiniStripFallbackText(const AppState& state)
{
    const PlayerTransport& transport = state.playerTransport();
    const bool hasReadWork = transport.idleReadNowTransport().has_value() ||
                             transport.idleHugeReadingRequest() || hasActiveReadWork(state);
    if (hasReadWork) {
        // Text of nothing but white space counts as none, and so does such a detail below.
        if (!state.display().readNowOverlayDisplayedText().trimmed().isEmpty())
            return std::nullopt;
        // While the user scrubs, the preview's detail stands in for the current one.
        const auto& preview = transport.displayedOverlayScrubPreview();
        const QString detail =
            (preview ? preview->previewDetail : state.player().readNowOverlayDetail()).trimmed();
        if (!detail.isEmpty())
            return detail;
    }
    return DesktopShortcutGuidance::of(state.shortcuts()).shownStatus(state.status().playbackStatus());
}

// Builds one sentence for a screen reader and leaves out an empty language or speed together with
// its comma. Voice "A", no language, engine "E" and speed "1.5x" give "Voice A, engine E, ", then
// the words of the rating, then ", speed 1.5x".
QString menuBarVoiceAccessibilityText(const QString& voiceName, const QString& languageText,
                                      const QString& engineName, VoiceFavoriteRating rating,
                                      const QString& speedText)
{
    QString text = QStringLiteral("Voice ") + voiceName;
    if (!languageText.isEmpty())
        text += QStringLiteral(", ") + languageText;
    text += QStringLiteral(", engine ") + engineName + QStringLiteral(", ") + ratingWords(rating);
    if (!speedText.isEmpty())
        text += QStringLiteral(", speed ") + speedText;
    return text;
}

// The controller, the state and the system appearance must outlive the model's use of them: the
// player's actions below keep plain pointers and references to them.
MenuBarPopoverModel::MenuBarPopoverModel(MenuBarStatusItemController& controller, AppState& state,
                                         ReadNowSystemAppearance& system, QObject* parent)
    : QObject(parent), m_controller(controller), m_state(&state), m_system(system),
      m_player(std::make_unique<ReadNowPlayerViewModel>(system)),
      m_shortcutGuidance(std::make_unique<DesktopShortcutGuidanceModel>(state.shortcuts()))
{
    // Any change of what the popover reads redraws it, once per turn of the loop.
    const QMetaMethod refreshSlot = metaObject()->method(metaObject()->indexOfSlot("scheduleRefresh()"));
    // Every signal of these objects leads to a refresh, so a state group the popover starts to
    // read has to be added here, or its changes will not show until something else triggers a
    // redraw.
    const QList<QObject*> sources{&state.status(),
                                  &state.capture(),
                                  &state.engines(),
                                  &state.voices(),
                                  &state.look(),
                                  &state.playback(),
                                  &state.shortcuts(),
                                  &state.display(),
                                  &state.player(),
                                  &state.playerTransport(),
                                  &state.speech(),
                                  &controller.keyboardNavigation(),
                                  &controller.readURLState(),
                                  &controller.bookSetupState(),
                                  &system};
    for (QObject* source : sources) {
        const QMetaObject* meta = source->metaObject();
        // Method indices count inherited methods first, so starting at QObject's own count skips
        // destroyed() and objectNameChanged() and still takes in signals declared by any class in
        // between. The slot takes no arguments, which lets signals of any signature connect to it.
        for (int i = QObject::staticMetaObject.methodCount(); i < meta->methodCount(); ++i)
            if (meta->method(i).methodType() == QMetaMethod::Signal)
                connect(source, meta->method(i), this, refreshSlot);
    }
    // Of the Playlist only this: its items change far more often than the popover shows any of them.
    connect(&state.playlist(), &Playlist::playlistNotSavingNoticeChanged, this,
            &MenuBarPopoverModel::scheduleRefresh);

    // These callbacks are what the strip's controls run. Those that go through the dispatcher
    // share the path of the rows and the keyboard.
    ReadNowOverlayPresentationActions actions;
    const MenuBarPopoverActionDispatcher* dispatcher = &controller.dispatcher();
    actions.onTogglePause = [dispatcher] { dispatcher->dispatch(A::pausePlayback); };
    actions.onStop = [dispatcher] { dispatcher->dispatch(A::stopPlayback); };
    actions.onOpenPlaylist = [dispatcher] { dispatcher->dispatch(A::playlistPosition); };
    actions.onToggleMiniStripInformation = [dispatcher] {
        dispatcher->dispatch(A::toggleMiniStripInformation);
    };
    // The steps, the scrubber and the lane width go to the read actions directly, as the floating strip's
    // do; only the controls the keyboard can also choose go through the dispatcher.
    AppState* app = &state;
    // Asked for at each use and not stored, because the controller may have no read actions; each
    // callback below then does nothing.
    const auto readActions = [&controller] { return controller.readActions(); };
    actions.onStepCurrentMessage = [app, readActions](int step) {
        if (const auto* a = readActions())
            a->applySentenceStep(*app, step);
    };
    actions.onStepQueueItem = [app, readActions](int step) {
        if (const auto* a = readActions())
            a->stepReadNowQueueItem(*app, step);
    };
    actions.onBeginScrub = [app, readActions] {
        if (const auto* a = readActions())
            a->beginOverlayScrub(*app);
    };
    // A scrub runs through three callbacks: begin, any number of previews with a position in
    // seconds, then the commit with the final one.
    actions.onChangeScrub = [app, readActions](double seconds) {
        if (const auto* a = readActions())
            a->previewOverlayScrub(*app, seconds);
    };
    actions.onCommitScrub = [app, readActions](double seconds) {
        if (const auto* a = readActions())
            a->commitOverlayScrub(*app, seconds);
    };
    actions.onMiniStripTextLaneWidthChanged = [app, readActions](double width) {
        if (const auto* a = readActions())
            a->updateMiniStripTextLaneWidth(*app, width);
    };
    m_player->setActions(std::move(actions));
    // Both run before the constructor returns, so the first draw finds the stored choices, the
    // strip and the navigation items in place without waiting for a signal.
    loadBookChoices();
    refresh();
}

// Defaulted here, where the view models held by unique_ptr are complete types, as deleting them
// requires.
MenuBarPopoverModel::~MenuBarPopoverModel() = default;

// Collapses a burst of signals into one redraw: if five arrive in one turn, the first queues the
// timer and the other four return at the check.
void MenuBarPopoverModel::scheduleRefresh()
{
    if (m_refreshQueued)
        return;
    m_refreshQueued = true;
    // The zero timer fires once control is back in the event loop, when the code that emitted the
    // signals has finished its changes. With this as context, the call is dropped if the model is
    // destroyed first.
    QTimer::singleShot(0, this, [this] { refresh(); });
}

void MenuBarPopoverModel::refresh()
{
    // Cleared before any work, so a change signalled during the refresh queues another one and is
    // not lost.
    m_refreshQueued = false;
    if (!m_state)
        return;
    // The player's snapshot of the read, in its mini-strip form, with the popover's own expansion and, when
    // nothing is read, the status line.
    ReadNowOverlayPresentationRequest request;
    // Always set, which is why the branch without a player can dereference it further down.
    request.miniStripInformationExpanded = m_state->look().menuBarMiniStripInformationExpanded();
    request.displayedText = menuBarMiniStripFallbackText(*m_state);
    const MenuBarReadActions* actions = m_controller.readActions();
    ReadNowOverlayPresentationState strip;
    // Both are needed: read actions may exist while their presentationState callback is empty.
    if (actions && actions->presentationState) {
        strip = actions->presentationState(*m_state, request);
    } else {
        // Read actions without a player: the strip shows the status line alone.
        strip.readNowOverlayMiniStripInformationExpanded = *request.miniStripInformationExpanded;
        // The fallback may be empty when the player's display has text of its own; the strip then
        // shows an empty line here, as there is no player to supply that text.
        strip.readNowOverlayDisplayedText = request.displayedText.value_or(QString());
        strip.readNowOverlayDisplayedAttributedText = AttributedText(strip.readNowOverlayDisplayedText);
    }
    m_player->setState(strip);
    const QString shown = screen();
    // While a panel covers the rows, the navigation keeps the list it last had; the refresh that
    // finds the main screen again brings it up to date.
    if (shown == QLatin1String("main"))
        pushNavigationItems();
    emit changed();
    // Compared with the name kept from the last refresh, so screenChanged() marks a real switch
    // while changed() goes out each time. The member is updated before the signal, so a listener
    // that causes another refresh does not see the same switch twice.
    if (shown != m_screen) {
        m_screen = shown;
        emit screenChanged();
    }
}

// The navigation is itself one of the watched sources, so an itemsChanged() from here comes back
// as another queued refresh. The cycle ends only when setItems() has nothing new to announce, so
// the list must depend on the state alone.
void MenuBarPopoverModel::pushNavigationItems()
{
    if (m_state)
        m_controller.keyboardNavigation().setItems(
            menuBarPopoverNavigationItems(menuBarPopoverConditions(*m_state, m_controller.readActions())));
}

// Without a state the default theme is used, so the colours can still be resolved.
MenuBarPopoverPalette MenuBarPopoverModel::palette() const
{
    return MenuBarPopoverPalette::forTheme(m_state ? m_state->look().readNowOverlayBarTheme()
                                                   : readNowBarTheme::defaultTheme);
}

// The URL panel is asked first, so it wins if both panels are marked as presented. The names
// returned are the ones refresh() compares.
QString MenuBarPopoverModel::screen() const
{
    if (m_controller.readURLState().isPresented())
        return QStringLiteral("readURL");
    if (m_controller.bookSetupState().isPresented())
        return QStringLiteral("bookSetup");
    return QStringLiteral("main");
}

// Resolved on each call against the desktop's current palette; the system appearance is a watched
// source, so a change of it leads to a new read.
QVariantMap MenuBarPopoverModel::colors() const
{
    return MenuBarPopoverColors::resolve(palette(), m_system.palette()).toVariantMap();
}

bool MenuBarPopoverModel::lightScheme() const
{
    const MenuBarPopoverPalette p = palette();
    if (p.isSystemMatched())
        return !m_system.isDark();
    // A theme of fixed colours draws in the light scheme, whatever the desktop's.
    return true;
}

QString MenuBarPopoverModel::title() const
{
    return QString(ProductIdentity::displayName);
}

// Uses the same guidance rule as the strip's fallback text, so the two lines agree when nothing is
// being read.
QString MenuBarPopoverModel::status() const
{
    return m_state ? m_shortcutGuidance->guidance().shownStatus(m_state->status().playbackStatus())
                   : QString();
}

// Packs a row into a map for the view. An empty "shortcutKind" means that no shortcut segment is
// drawn, which differs from "setShortcut", where the row invites the user to assign one.
QVariantMap MenuBarPopoverModel::row(A action, const QString& title, const QString& symbol, bool enabled,
                                     std::optional<MenuBarShortcutPresentation> shortcut,
                                     bool destructive) const
{
    QVariantMap r{{QStringLiteral("action"), actionName(action)},
                  {QStringLiteral("title"), title},
                  {QStringLiteral("symbol"), symbol},
                  {QStringLiteral("enabled"), enabled},
                  {QStringLiteral("destructive"), destructive},
                  {QStringLiteral("shortcutKind"), QString()},
                  {QStringLiteral("shortcutText"), QString()}};
    if (shortcut) {
        const bool assigned = shortcut->kind == MenuBarShortcutPresentation::Kind::assigned;
        r[QStringLiteral("shortcutKind")] =
            assigned ? QStringLiteral("assigned") : QStringLiteral("setShortcut");
        // Empty for "setShortcut" as built by menuBarShortcutPresentation's factories, so the view
        // has to go by the kind and not by the text.
        r[QStringLiteral("shortcutText")] = shortcut->text;
    }
    return r;
}

QVariantList MenuBarPopoverModel::readNowRows() const
{
    if (!m_state)
        return {};
    // Computed once for the whole list, so all the rows reflect the same moment.
    const MenuBarPopoverConditions c = menuBarPopoverConditions(*m_state, m_controller.readActions());
    const auto& shortcuts = m_state->shortcuts().keyboardShortcutConfiguration();
    // A shortcut the desktop never delivers is not advertised.
    const auto shortcut = [&](AppShortcutKind kind) -> std::optional<MenuBarShortcutPresentation> {
        // No presentation at all, not the "Set Shortcut" one: setting a shortcut would not help
        // here either.
        if (!m_state->shortcuts().globalShortcutsAvailable())
            return std::nullopt;
        return menuBarShortcutPresentation(shortcuts, kind);
    };
    // While a capture runs the label reports it; whether the row can be pressed is decided
    // separately by isMenuBarPopoverActionEnabled().
    const bool ocr = c.isPerformingOCR;
    return {row(A::readSelection, QStringLiteral("Read Selection"), QStringLiteral("selection.pin.in.out"),
                isMenuBarPopoverActionEnabled(A::readSelection, c), shortcut(AppShortcutKind::readSelection)),
            row(A::ocrCapture, ocr ? QStringLiteral("Capturing OCR...") : QStringLiteral("OCR Capture"),
                QStringLiteral("viewfinder"), isMenuBarPopoverActionEnabled(A::ocrCapture, c),
                shortcut(AppShortcutKind::ocrCapture)),
            row(A::bookReading, QStringLiteral("Book / Document Reading"), QStringLiteral("book.closed.fill"),
                isMenuBarPopoverActionEnabled(A::bookReading, c)),
            row(A::readURL, QStringLiteral("Read URL…"), QStringLiteral("link"),
                isMenuBarPopoverActionEnabled(A::readURL, c)),
            row(A::readClipboard, QStringLiteral("Read Clipboard"), QStringLiteral("clipboard"),
                isMenuBarPopoverActionEnabled(A::readClipboard, c))};
}

// These rows, like the workspace and footer rows, are passed as enabled without consulting the
// conditions.
QVariantList MenuBarPopoverModel::playerRows() const
{
    return {row(A::showMiniStrip, QStringLiteral("Show Mini Strip"),
                QStringLiteral("rectangle.compress.vertical"), true),
            row(A::showIconPill, QStringLiteral("Show Icon Pill"), QStringLiteral("capsule"), true)};
}

QVariantList MenuBarPopoverModel::workspaceRows() const
{
    return {
        row(A::openWorkspace, QStringLiteral("Open Workspace"), QStringLiteral("rectangle.inset.filled"),
            true),
        row(A::playlist, QStringLiteral("Playlist"), QStringLiteral("list.bullet"), true),
        row(A::playbackStatistics, QStringLiteral("Playback Statistics"), QStringLiteral("chart.bar"), true),
        row(A::experiments, QStringLiteral("Experiments"), QStringLiteral("testtube.2"), true)};
}

// Quit is the row marked destructive, the last argument, so the view can set it apart.
QVariantList MenuBarPopoverModel::footerRows() const
{
    return {row(A::openSettings, QStringLiteral("Settings…"), QStringLiteral("gearshape"), true),
            row(A::quitApplication, QStringLiteral("Quit ") + QString(ProductIdentity::displayName),
                QStringLiteral("power"), true, std::nullopt, true)};
}

QString MenuBarPopoverModel::selectedAction() const
{
    const auto selected = m_controller.keyboardNavigation().selectedAction();
    return selected ? actionName(*selected) : QString();
}

QObject* MenuBarPopoverModel::player() const
{
    return m_player.get();
}

// Translates the keyboard selection into the strip's own control names, which differ from the
// action names: pausePlayback becomes "playPause". Empty means that no strip control has the
// focus, either because nothing is selected or because the selection is a row elsewhere in the
// popover. An action given a control in the strip needs a case here to show its focus.
QString MenuBarPopoverModel::focusedStripControl() const
{
    const auto selected = m_controller.keyboardNavigation().selectedAction();
    if (!selected)
        return {};
    switch (*selected) {
    case A::pausePlayback:
        return QStringLiteral("playPause");
    case A::stopPlayback:
        return QStringLiteral("stop");
    case A::previousSentence:
        return QStringLiteral("previousSentence");
    case A::scrubPlayback:
        return QStringLiteral("scrubber");
    case A::nextSentence:
        return QStringLiteral("nextSentence");
    case A::previousPlaylistItem:
        return QStringLiteral("previousPlaylist");
    case A::playlistPosition:
        return QStringLiteral("playlistPosition");
    case A::nextPlaylistItem:
        return QStringLiteral("nextPlaylist");
    case A::toggleMiniStripInformation:
        return QStringLiteral("informationDisclosure");
    default:
        return {};
    }
}

// An empty engine name, which is also what a missing state gives, hides the selector.
bool MenuBarPopoverModel::hasVoiceSelector() const
{
    return !engineName().isEmpty();
}

// True implies that m_state is set; voiceNotice() and voiceActionTitle() rely on this when they
// use the state without a check of their own.
bool MenuBarPopoverModel::speaksWithTestModel() const
{
    return m_state && m_state->engines().speaksWithTestModel();
}

QString MenuBarPopoverModel::engineName() const
{
    return m_state ? VoiceSelection::speakingEngineName(*m_state) : QString();
}

QString MenuBarPopoverModel::voiceName() const
{
    return m_state ? VoiceSelection::speakingVoiceName(*m_state) : QString();
}

// The rating belongs to the selected voice, which is not the one heard while the test model
// speaks, so nothing is shown then. The language badge and the speed follow the same rule.
QString MenuBarPopoverModel::ratingGlyphs() const
{
    if (speaksWithTestModel())
        return {};
    return m_state ? ratingMark(favoriteRating(*m_state, m_state->voices().selectedVoiceID())) : QString();
}

QString MenuBarPopoverModel::languageBadge() const
{
    if (!m_state || speaksWithTestModel())
        return {};
    const auto indicator = selectedVoiceLanguageIndicator(*m_state);
    return indicator ? indicator->badge : QString();
}

QString MenuBarPopoverModel::speedText() const
{
    if (!m_state || speaksWithTestModel())
        return {};
    const auto indicator = VoiceSelection::selectedVoiceSpeedIndicator(*m_state);
    return indicator ? indicator->text : QString();
}

bool MenuBarPopoverModel::voiceLocked() const
{
    return m_state && isVoiceSelectionLocked(*m_state);
}

QString MenuBarPopoverModel::voiceHelpText() const
{
    return m_state ? voiceSelectionHelpText(*m_state) : QString();
}

// With the test model the text is its notice followed by the title of the action, for example the
// notice and then "Get the Voice…", so a screen reader hears the download's progress as well.
QString MenuBarPopoverModel::voiceAccessibilityText() const
{
    if (!m_state)
        return {};
    if (speaksWithTestModel())
        return EngineSetup::testModelNotice() + u' ' + voiceActionTitle();
    const auto indicator = selectedVoiceLanguageIndicator(*m_state);
    return menuBarVoiceAccessibilityText(
        voiceName(), indicator ? indicator->accessibilityText : QString(), engineName(),
        favoriteRating(*m_state, m_state->voices().selectedVoiceID()), speedText());
}

// Has to describe what pressing the selector does: start the download, explain the lock, or open
// the picker, asked in that order.
QString MenuBarPopoverModel::voiceAccessibilityHint() const
{
    if (speaksWithTestModel())
        return QStringLiteral("Downloads and installs the Kokoro voice.");
    return voiceLocked() ? voiceHelpText() : QStringLiteral("Choose an engine and voice.");
}

QString MenuBarPopoverModel::playlistNotice() const
{
    return m_state ? m_state->playlist().playlistNotSavingNotice() : QString();
}

// Empty when a real voice speaks. Otherwise the install phase decides, and an idle install falls
// through to the plain notice unless the status line carries it already.
QString MenuBarPopoverModel::voiceNotice() const
{
    if (!speaksWithTestModel())
        return {};
    using Phase = KokoroVoiceInstall::Phase;
    const KokoroVoiceInstall& install = m_state->engines().kokoroVoiceInstall();
    switch (install.phase) {
    case Phase::downloading:
        // The fraction runs from 0 to 1 and the cast cuts off the decimals: 0.5 gives 50 and 0.999
        // gives 99, so 100 does not appear before the download is complete.
        return QStringLiteral(
                   "Downloading the Kokoro voice: %1 %. Reads play test tones until it is installed.")
            .arg(int(install.fraction * 100));
    case Phase::preparing:
        return QStringLiteral("Preparing the Kokoro voice for the speech service…");
    case Phase::failed:
        return install.message;
    case Phase::idle:
        break;
    }
    // Said once: not again under a status line that already says it.
    if (status().contains(EngineSetup::testModelNotice()))
        return {};
    return EngineSetup::testModelNotice();
}

// Follows the same phases as voiceNotice() in shorter form, so the button and the notice tell the
// same story. The percentage is cut off in the same way.
QString MenuBarPopoverModel::voiceActionTitle() const
{
    if (!speaksWithTestModel())
        return {};
    using Phase = KokoroVoiceInstall::Phase;
    const KokoroVoiceInstall& install = m_state->engines().kokoroVoiceInstall();
    switch (install.phase) {
    case Phase::downloading:
        return QStringLiteral("%1 %").arg(int(install.fraction * 100));
    case Phase::preparing:
        return QStringLiteral("Preparing…");
    case Phase::failed:
        return QStringLiteral("Try Again");
    case Phase::idle:
        break;
    }
    return QStringLiteral("Get the Voice…");
}

QString MenuBarPopoverModel::address() const
{
    return m_controller.readURLState().address();
}

// The address is kept in the controller's URL state and not in the model, so clearing it there is
// enough to empty the field at the next refresh.
void MenuBarPopoverModel::setAddress(const QString& address)
{
    m_controller.readURLState().setAddress(address);
}

QString MenuBarPopoverModel::readURLBusyText() const
{
    return m_state ? menuBarReadURLBusyText(m_state->status().readURLFeedback()) : QString();
}

// Title and detail are each derived from the current feedback, so they belong together as long as
// the view reads both after the same changed().
QString MenuBarPopoverModel::readURLMessageTitle() const
{
    const auto message =
        m_state ? MenuBarReadURLState::message(m_state->status().readURLFeedback()) : std::nullopt;
    return message ? message->title : QString();
}

QString MenuBarPopoverModel::readURLMessageDetail() const
{
    const auto message =
        m_state ? MenuBarReadURLState::message(m_state->status().readURLFeedback()) : std::nullopt;
    return message ? message->detail : QString();
}

bool MenuBarPopoverModel::canSubmitReadURL() const
{
    return m_state && m_controller.readURLState().canSubmit(m_state->status().readURLFeedback());
}

QString MenuBarPopoverModel::readURLSubmitTitle() const
{
    return m_state ? MenuBarReadURLState::submitTitle(m_state->status().readURLFeedback())
                   : QStringLiteral("Read");
}

// Cancelling is refused in one case, once playback is starting. Without a state it is allowed, so
// the panel can still be left, while canSubmitReadURL() is then false.
bool MenuBarPopoverModel::canCancelReadURL() const
{
    return !m_state || !std::holds_alternative<ReadURLFeedback::StartingPlayback>(
                           m_state->status().readURLFeedback().state);
}

// The check is repeated here, so a call that does not come from the enabled button, or comes after
// the feedback has changed, does nothing.
void MenuBarPopoverModel::submitReadURL()
{
    if (canSubmitReadURL())
        m_controller.submitReadURL(address());
}

void MenuBarPopoverModel::cancelReadURL()
{
    m_controller.cancelReadURLPanel();
}

// A name that matches no action is ignored, so a misspelt name in the view shows up as a control
// that does nothing.
void MenuBarPopoverModel::dispatch(const QString& action)
{
    if (const auto parsed = fromRawValue<MenuBarPopoverAction>(action))
        m_controller.dispatcher().dispatch(*parsed);
}

// Reads the stored choices into the members; the choices are not among the watched sources, so a
// change made elsewhere in the preferences appears only after another call.
void MenuBarPopoverModel::loadBookChoices()
{
    if (!m_state)
        return;
    const MenuBarBookReadingChoices choices =
        MenuBarBookReadingChoices::load(*m_state->preferences().standard);
    // The enums are held as integers and cast back by the getters, so these members must only ever
    // receive values of their own enum.
    m_pageLayout = int(choices.pageLayout);
    m_textOrderMode = int(choices.textOrderMode);
    m_pageTurnKey = int(choices.pageTurnKey);
    emit changed();
}

QString MenuBarPopoverModel::pageLayout() const
{
    return storedText(BookReadingPageLayout(m_pageLayout));
}

QString MenuBarPopoverModel::textOrderMode() const
{
    return storedText(BookReadingTextOrderMode(m_textOrderMode));
}

QString MenuBarPopoverModel::pageTurnKey() const
{
    return storedText(BookPageTurnKey(m_pageTurnKey));
}

QString MenuBarPopoverModel::readingOrderNote() const
{
    return menuBarBookReadingOrderNote(BookReadingTextOrderMode(m_textOrderMode));
}

// Any text other than the stored form of twoPages selects onePage, so unknown input lands on a
// valid layout. The other two setters work alike, falling back to standard order and to pageDown.
void MenuBarPopoverModel::setPageLayout(const QString& text)
{
    const auto layout = text == storedText(BookReadingPageLayout::twoPages) ? BookReadingPageLayout::twoPages
                                                                            : BookReadingPageLayout::onePage;
    // An unchanged choice is neither written nor announced, which keeps a view that writes back
    // what it has just read from going round in circles. Without a state the member stays as it
    // was, so it does not drift from the preferences.
    if (int(layout) == m_pageLayout || !m_state)
        return;
    m_pageLayout = int(layout);
    MenuBarBookReadingChoices::store(layout, *m_state->preferences().standard);
    // Announced directly and not through scheduleRefresh(), because the choices affect neither the
    // strip nor the navigation items.
    emit changed();
}

void MenuBarPopoverModel::setTextOrderMode(const QString& text)
{
    const auto mode = text == storedText(BookReadingTextOrderMode::experimentalAutomaticLayout)
                          ? BookReadingTextOrderMode::experimentalAutomaticLayout
                          : BookReadingTextOrderMode::standard;
    if (int(mode) == m_textOrderMode || !m_state)
        return;
    m_textOrderMode = int(mode);
    MenuBarBookReadingChoices::store(mode, *m_state->preferences().standard);
    emit changed();
}

void MenuBarPopoverModel::setPageTurnKey(const QString& text)
{
    const auto key = text == storedText(BookPageTurnKey::downArrow) ? BookPageTurnKey::downArrow
                                                                    : BookPageTurnKey::pageDown;
    if (int(key) == m_pageTurnKey || !m_state)
        return;
    m_pageTurnKey = int(key);
    MenuBarBookReadingChoices::store(key, *m_state->preferences().standard);
    emit changed();
}

void MenuBarPopoverModel::cancelBookSetup()
{
    m_controller.closeBookSetup();
}

// Starts with the choices held in the members, which the setters keep equal to what they stored.
// The page-turn key comes before the text order in this call, unlike the order in which the
// members are loaded.
void MenuBarPopoverModel::startBookReading()
{
    m_controller.startBookReading(BookReadingPageLayout(m_pageLayout), BookPageTurnKey(m_pageTurnKey),
                                  BookReadingTextOrderMode(m_textOrderMode));
}

} // namespace vz
