/*
 * Answers the setup pages' property reads from the application state, the step controller and the
 * page texts, and passes their button presses on to those. Next to nothing is cached: a getter
 * works its value out at each read, and two signals, stepChanged for the step and changed for the
 * rest, tell the view when to read again. The constructor ties the state's own signals to these
 * two, so a setter here emits nothing and relies on the state to announce the new value. The
 * shortcut editors differ, as they hold input of their own that has to be cleared.
 */
#include "Vevozozu/onboarding/views/OnboardingWindowModel.h"

#include "Vevozozu/app-shortcuts/DesktopShortcutGuidance.h"
#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/app-state/groups/Shortcuts.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/app-state/settings/AppearanceSettings.h"
#include "Vevozozu/onboarding/detail/OnboardingPageTexts.h"
#include "Vevozozu/onboarding/detail/OnboardingVoiceChoices.h"
#include "Vevozozu/voices/selection/SpokenNameActions.h"
#include "Vevozozu/voices/selection/VoicePreviews.h"
#include "Vevozozu/voices/selection/VoiceSelection.h"
#include "shared-identity/EngineIdentifiers.h"

namespace vz {

namespace {

// Puts the concept and note lists under the same three keys, in the order given. The view can
// reach the fields only by these keys, so renaming one here means renaming it there too.
QVariantList captions(const QList<OnboardingCaption>& list)
{
    QVariantList out;
    for (const OnboardingCaption& c : list)
        out.append(QVariantMap{{QStringLiteral("symbol"), c.symbolName},
                               {QStringLiteral("title"), c.title},
                               {QStringLiteral("detail"), c.detail}});
    return out;
}

// The key under which the preview browser names a voice's preview.
QString previewKey(const BackendVoiceOption& voice)
{
    // Has to match the form in which the browser gives activeVoiceID: voice "a" of backend "b"
    // becomes "b::a". With another separator no row would be marked as previewing.
    return voice.backendID + QStringLiteral("::") + voice.id;
}

} // namespace

// m_deps is declared before m_previews in the class, so it is filled before the executor is read
// through it; keep that order. The state, the controller and the shortcuts are held as plain
// pointers and used by later calls, so they must outlive the model.
OnboardingWindowModel::OnboardingWindowModel(Dependencies dependencies, QObject* parent)
    : QObject(parent), m_deps(std::move(dependencies)), m_previews(m_deps.state->executor())
{
    Q_ASSERT(m_deps.state && m_deps.onboarding && m_deps.shortcuts);
    AppState& state = *m_deps.state;
    // Each editor gets a list of one kind, so the two panels of the shortcut page record and show
    // their assignments independently of each other.
    m_readSelectionEditor = std::make_unique<KeyboardShortcutAssignmentEditorModel>(
        *m_deps.shortcuts, state.shortcuts(), QList<AppShortcutKind>{AppShortcutKind::readSelection}, false);
    m_ocrCaptureEditor = std::make_unique<KeyboardShortcutAssignmentEditorModel>(
        *m_deps.shortcuts, state.shortcuts(), QList<AppShortcutKind>{AppShortcutKind::ocrCapture}, false);
    for (KeyboardShortcutAssignmentEditorModel* editor :
         {m_readSelectionEditor.get(), m_ocrCaptureEditor.get()})
        editor->setHidesUndeliveredShortcuts(true);

    m_shortcutGuidance = std::make_unique<DesktopShortcutGuidanceModel>(state.shortcuts());
    // The last page's sentence says what works on this desktop.
    connect(m_shortcutGuidance.get(), &DesktopShortcutGuidanceModel::changed, this,
            &OnboardingWindowModel::changed);
    // isRecordingShortcut is read from both editors and announced by changed, so the start and end
    // of a recording must be passed on here.
    for (KeyboardShortcutAssignmentEditorModel* editor :
         {m_readSelectionEditor.get(), m_ocrCaptureEditor.get()})
        connect(editor, &KeyboardShortcutAssignmentEditorModel::changed, this,
                &OnboardingWindowModel::changed);

    OnboardingController* onboarding = m_deps.onboarding;
    // Counts on currentStep already giving the new page: moving from the shortcut page to another
    // one clears both editors, while arriving on it leaves them alone.
    connect(onboarding, &OnboardingController::currentStepIndexChanged, this, [this] {
        // The shortcut page's editors start empty each time the page is shown.
        if (m_deps.onboarding->currentStep() != OnboardingStep::shortcut) {
            m_readSelectionEditor->viewDisappeared();
            m_ocrCaptureEditor->viewDisappeared();
        }
        // Both are needed: the step's own properties listen to stepChanged, while
        // isRecordingShortcut listens to changed and the editors may just have been cleared.
        emit stepChanged();
        emit changed();
    });
    // Each source connected below feeds a property announced by changed. A getter that reads a
    // further state value needs its connection here as well, or the page keeps the old value until
    // something else changes.
    const auto relay = [this] { emit changed(); };
    PlayerLook& look = state.look();
    connect(&look, &PlayerLook::readNowOverlayBarThemeChanged, this, relay);
    connect(&look, &PlayerLook::readNowOverlayDefaultSizeChanged, this, relay);
    connect(&look, &PlayerLook::menuBarStatusIconChanged, this, relay);
    connect(&look, &PlayerLook::menuBarStatusIconColorChanged, this, relay);
    connect(&state.shortcuts(), &Shortcuts::keyboardShortcutConfigurationChanged, this, relay);
    Voices& voices = state.voices();
    connect(&voices, &Voices::selectedBackendIDChanged, this, relay);
    connect(&voices, &Voices::selectedVoiceIDChanged, this, relay);
    // The voice page's detail names the engine differently while the test model speaks, so this
    // switch has to refresh the frames.
    connect(&state.engines(), &EngineSetup::speaksWithTestModelChanged, this, relay);
    connect(&voices, &Voices::pocketCustomVoicesChanged, this, relay);
    connect(&voices, &Voices::chatterboxClonedVoicesChanged, this, relay);
    // The browser itself can be replaced, so the connections move to the new one before the view
    // is told to read its rows again.
    connect(&voices, &Voices::voicePreviewBrowserChanged, this, [this] {
        watchPreviewBrowser();
        emit changed();
    });
    watchPreviewBrowser();
}

OnboardingWindowModel::~OnboardingWindowModel() = default;

// Run once by the constructor and again whenever the state gets another browser. std::exchange
// empties the list as it hands out the old connections, so the list is right even when there is no
// browser and the function ends early. Without the disconnect, getting the same browser twice
// would make one change emit twice.
void OnboardingWindowModel::watchPreviewBrowser()
{
    for (const QMetaObject::Connection& c : std::exchange(m_previewConnections, {}))
        disconnect(c);
    VoicePreviewBrowserState* browser = m_deps.state->voices().voicePreviewBrowser().get();
    if (!browser)
        return;
    // Captures the model only; voiceRows fetches the browser from the state again at each read.
    const auto relay = [this] { emit changed(); };
    m_previewConnections << connect(browser, &VoicePreviewBrowserState::activeVoiceIDChanged, this, relay)
                         << connect(browser, &VoicePreviewBrowserState::spokenNameOverridesChanged, this,
                                    relay);
}

int OnboardingWindowModel::stepIndex() const
{
    return m_deps.onboarding->currentStepIndex();
}

QString OnboardingWindowModel::step() const
{
    return rawValue(m_deps.onboarding->currentStep());
}

// The index counts from zero and the text from one, so index 0 reads as step 1.
QString OnboardingWindowModel::counterText() const
{
    return QStringLiteral("Step %1 of %2").arg(stepIndex() + 1).arg(stepCount());
}

QString OnboardingWindowModel::primaryButtonTitle() const
{
    return m_deps.onboarding->primaryButtonTitle();
}

// The same raw names are the keys of the frames map, so a name from this list finds its frame
// there.
QStringList OnboardingWindowModel::steps()
{
    QStringList names;
    for (OnboardingStep step : OnboardingSteps::allCases)
        names << rawValue(step);
    return names;
}

// Makes the frames of all steps, so a page's texts can be read whichever step is current. The
// whole map is made anew at each read.
QVariantMap OnboardingWindowModel::frames() const
{
    QVariantMap frames;
    for (OnboardingStep step : OnboardingSteps::allCases)
        frames.insert(rawValue(step), frame(step));
    return frames;
}

// Starts from the step's standard title and detail, then replaces them on the pages whose words
// depend on the state: the detail of the voice page and of the last page, and both texts of the
// shortcut page. The argument decides which page is meant, not the controller's current step.
QVariantMap OnboardingWindowModel::frame(OnboardingStep current) const
{
    const OnboardingPhaseHeader header = OnboardingSteps::phaseHeader(current);
    QString title = OnboardingPageTexts::title(current);
    QString detail = OnboardingPageTexts::detail(current);
    if (current == OnboardingStep::voice) {
        const EngineSetup& engines = m_deps.state->engines();
        const QString& backendID = m_deps.state->voices().selectedBackendID();
        // Needs both conditions: with the test model on but another backend selected, the page
        // keeps its ordinary sentence.
        const bool tones = engines.speaksWithTestModel() && backendID == EngineIdentifier::tindrel;
        // The shown name carries " test tones" then, which reads as an engine of that name.
        const BackendDefinition* backend = engines.backend(backendID);
        // The plain display name is taken only when tones is set and the backend is known. A null
        // backend falls back to the name VoiceSelection gives, so the pointer is not followed
        // then.
        detail = OnboardingPageTexts::voicePageDetail(
            tones && backend ? backend->displayName
                             : VoiceSelection::backendDisplayName(*m_deps.state, backendID),
            tones);
    } else if (current == OnboardingStep::shortcut) {
        // Read once for both texts, so that title and detail cannot disagree about the desktop.
        const bool delivered = DesktopShortcutGuidance::of(m_deps.state->shortcuts()).globalShortcutsWork();
        title = OnboardingPageTexts::shortcutPageTitle(delivered);
        detail = OnboardingPageTexts::shortcutPageDetail(delivered);
    } else if (current == OnboardingStep::ready)
        detail =
            DesktopShortcutGuidance::of(m_deps.state->shortcuts())
                .readSelectionSentence(m_deps.state->shortcuts().keyboardShortcutConfiguration().shortcut(
                    AppShortcutKind::readSelection));
    // A step without an expectation gets an empty string, not a missing key, so each frame has the
    // same four entries.
    return {{QStringLiteral("headerLabel"), header.label()},
            {QStringLiteral("expectation"),
             header.expectation ? OnboardingSteps::expectationText(*header.expectation) : QString()},
            {QStringLiteral("title"), title},
            {QStringLiteral("detail"), detail}};
}

QString OnboardingWindowModel::theme() const
{
    return rawValue(m_deps.state->look().readNowOverlayBarTheme());
}

QString OnboardingWindowModel::statusIcon() const
{
    return rawValue(m_deps.state->look().menuBarStatusIcon());
}

QString OnboardingWindowModel::statusIconColor() const
{
    return rawValue(m_deps.state->look().menuBarStatusIconColor());
}

QVariantList OnboardingWindowModel::welcomeConcepts() const
{
    return captions(OnboardingPageTexts::welcomeConcepts());
}

QVariantList OnboardingWindowModel::playlistSamples() const
{
    QVariantList out;
    for (const OnboardingPlaylistSample& s : OnboardingPageTexts::playlistSamples())
        out.append(QVariantMap{{QStringLiteral("symbol"), s.symbolName},
                               {QStringLiteral("title"), s.title},
                               {QStringLiteral("status"), s.status},
                               {QStringLiteral("duration"), s.duration}});
    return out;
}

QVariantList OnboardingWindowModel::playlistNotes() const
{
    return captions(OnboardingPageTexts::playlistNotes());
}

QVariantList OnboardingWindowModel::shortcutNotes() const
{
    return captions(OnboardingPageTexts::shortcutNotes(m_deps.guidance));
}

QString OnboardingWindowModel::readSelectionPanelDetail() const
{
    return OnboardingPageTexts::readSelectionPanelDetail(
        DesktopShortcutGuidance::of(m_deps.state->shortcuts()).globalShortcutsWork());
}

QVariantList OnboardingWindowModel::readyNotes() const
{
    return captions(OnboardingPageTexts::readyNotes(m_deps.guidance));
}

QVariantList OnboardingWindowModel::sizeChoices() const
{
    QVariantList out;
    for (const OnboardingPlayerSizeChoice& c : OnboardingPageTexts::playerSizeChoices())
        out.append(QVariantMap{{QStringLiteral("name"), rawValue(c.size)},
                               {QStringLiteral("label"), c.label},
                               {QStringLiteral("description"), c.description}});
    return out;
}

// The property is constant, so the view may read it just once: desktopMinimizesWindows has to be
// right when the model is made.
QVariantList OnboardingWindowModel::controlLegend() const
{
    QVariantList out;
    for (const OnboardingControlLegend& row :
         OnboardingPageTexts::controlLegend(m_deps.desktopMinimizesWindows))
        out.append(QVariantMap{{QStringLiteral("symbols"), row.symbols},
                               {QStringLiteral("title"), row.title},
                               {QStringLiteral("detail"), row.detail}});
    return out;
}

QString OnboardingWindowModel::defaultSize() const
{
    return rawValue(m_deps.state->look().readNowOverlayDefaultSize());
}

QString OnboardingWindowModel::defaultSizeDescription() const
{
    return OnboardingPageTexts::playerSizeDescription(m_deps.state->look().readNowOverlayDefaultSize());
}

QString OnboardingWindowModel::defaultSizePreviewDescription() const
{
    return OnboardingPageTexts::playerSizePreviewDescription(
        m_deps.state->look().readNowOverlayDefaultSize());
}

// Works from the selected backend's voices and the selected voice at the moment of the call.
// Nothing is stored, so the rows, a preview and a selection each see the list as it is then.
QList<BackendVoiceOption> OnboardingWindowModel::offeredVoices() const
{
    const Voices& voices = m_deps.state->voices();
    return onboardingVoiceChoices(VoiceSelection::voiceOptions(*m_deps.state, voices.selectedBackendID()),
                                  voices.selectedVoiceID());
}

// Turns an ID from the view back into a voice, looking among the offered ones only. An ID from
// rows drawn before the backend changed may find nothing, and the callers then do nothing.
std::optional<BackendVoiceOption> OnboardingWindowModel::offeredVoice(const QString& voiceID) const
{
    for (const BackendVoiceOption& voice : offeredVoices())
        if (voice.id == voiceID)
            return voice;
    return std::nullopt;
}

QVariantList OnboardingWindowModel::voiceRows() const
{
    const QString selected = m_deps.state->voices().selectedVoiceID();
    const VoicePreviewBrowserHandle& browser = m_deps.state->voices().voicePreviewBrowser();
    // Without a browser this stays empty, and an empty optional equals no key, so no row is marked
    // as previewing.
    const std::optional<QString> active = browser ? browser->activeVoiceID() : std::nullopt;
    QVariantList rows;
    // The selected mark compares the voice ID alone, as the list is asked for the selected
    // backend; the previewing mark compares the key with the backend in it, since the browser's
    // active voice may belong to another one.
    for (const BackendVoiceOption& voice : offeredVoices())
        rows.append(QVariantMap{
            {QStringLiteral("id"), voice.id},
            {QStringLiteral("backendID"), voice.backendID},
            {QStringLiteral("name"), VoiceSelection::voicePreviewSpokenName(*m_deps.state, voice)},
            {QStringLiteral("selected"), voice.id == selected},
            {QStringLiteral("previewing"), active == previewKey(voice)}});
    return rows;
}

// Any kind but readSelection gets the OCR editor, so a further kind on the shortcut page would
// need a case of its own.
KeyboardShortcutAssignmentEditorModel& OnboardingWindowModel::editor(AppShortcutKind kind) const
{
    return kind == AppShortcutKind::readSelection ? *m_readSelectionEditor : *m_ocrCaptureEditor;
}

// Tests only whether a kind is set in either editor, not which one it is.
bool OnboardingWindowModel::isRecordingShortcut() const
{
    return m_readSelectionEditor->recordingKind() || m_ocrCaptureEditor->recordingKind();
}

void OnboardingWindowModel::goBack()
{
    m_deps.onboarding->goBack();
}

// On the last step the controller stays where it is and finish runs in place of advance. Without a
// finish callback the press does nothing.
void OnboardingWindowModel::performPrimaryAction()
{
    if (m_deps.onboarding->currentStepIndex() == OnboardingSteps::lastIndex) {
        if (m_deps.finish)
            m_deps.finish();
        return;
    }
    m_deps.onboarding->advance();
}

// Takes the raw names that sizeChoices gives out. A name that matches no size is dropped and the
// setting stays as it was.
void OnboardingWindowModel::setDefaultSize(const QString& size)
{
    if (const auto chosen = fromRawValue<ReadNowOverlayDefaultSize>(size))
        AppearanceSettings::setReadNowOverlayDefaultSize(*m_deps.state, *chosen);
}

void OnboardingWindowModel::setTheme(const QString& theme)
{
    if (const auto chosen = fromRawValue<ReadNowBarTheme>(theme))
        AppearanceSettings::setReadNowOverlayBarTheme(*m_deps.state, *chosen);
}

// The request is handed to m_previews because the view's call returns at once and the running task
// needs an owner. An ID that is not on offer starts nothing.
void OnboardingWindowModel::previewVoice(const QString& voiceID)
{
    const auto voice = offeredVoice(voiceID);
    if (!voice)
        return;
    m_previews.spawn(m_deps.voicePreviews->request(*voice, false));
}

// Passes the whole option on, so the selection is made with the voice's backend and not with a
// bare ID.
void OnboardingWindowModel::selectVoice(const QString& voiceID)
{
    if (const auto voice = offeredVoice(voiceID))
        VoiceSelection::selectUnifiedPickerVoice(*m_deps.state, *voice);
}

// Needed beside the step handler in the constructor: hiding the window on the shortcut page
// changes no step, so that handler would not run and a recording would go on.
void OnboardingWindowModel::viewDisappeared()
{
    m_readSelectionEditor->viewDisappeared();
    m_ocrCaptureEditor->viewDisappeared();
}

} // namespace vz
