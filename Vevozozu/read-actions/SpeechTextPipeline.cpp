/*
 * Turns text into what the voice reads and tells the state what was done to it. Plain text takes
 * the normalisation route, either at once or with its passes in a job whose outcome is recorded
 * back on the loop; text captured from another program goes through the Reader Helper engine. Both
 * report through the state's ReaderHelper, the first only when a normaliser ran. The selection
 * capture sits in front of the engine route: it deals with permission and the source program
 * first, and hands text on only when a capture succeeded.
 */
#include "Vevozozu/read-actions/SpeechTextPipeline.h"

#include "Vevozozu/app-state/groups/Permissions.h"
#include "Vevozozu/app-state/groups/ReaderHelper.h"
#include "Vevozozu/app-state/groups/SpeechSettings.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/services/NoService.h"
#include "Vevozozu/read-actions/ReaderHelperBehaviors.h"
#include "Vevozozu/read-actions/ReaderHelperEngine.h"
#include "Vevozozu/read-actions/detail/FrontmostApplicationResolver.h"
#include "Vevozozu/read-actions/detail/TextRepresentationDiagnostics.h"
#include "Vevozozu/text-preparation/SpeechTextNormalizer.h"
#include "platform/async/Errors.h"
#include "platform/async/Threads.h"
#include "platform/log/Log.h"

#include <utility>

namespace vz {

namespace {

// The diagnostics of a long text cost a pass over it: only when the line is kept, and once for a text that
// a phase left as it was (the engine-safe text is mostly the captured one).
void logPhase(const char* phase, const QString& text)
{
    if (!logCategory("speech-text-pipeline").isInfoEnabled())
        return;
    thread_local QString lastText;
    thread_local QString lastDescription;
    // Size is compared first, then the data pointer, so a full comparison runs only for equally
    // long texts in different buffers. lastText shares the buffer it was given and keeps it alive,
    // so an equal pointer cannot come from a freed buffer used again.
    if (text.size() != lastText.size() || (text.constData() != lastText.constData() && text != lastText)) {
        lastDescription = TextRepresentationDiagnostics(text).logDescription();
        lastText = text;
    }
    logInfo(logCategory("speech-text-pipeline"), QStringLiteral("speech_text representation phase=") +
                                                     QLatin1String(phase) + u' ' + lastDescription);
}

void markInProgress(ReaderHelper& helper)
{
    if (helper.readerHelperLatestProcessingResult() != ReaderHelperLatestProcessingResult::inProgress)
        helper.setReaderHelperLatestProcessingResult(ReaderHelperLatestProcessingResult::inProgress);
}

} // namespace

namespace {

// The capture calls isTrusted without testing it, and an empty std::function throws when called,
// so both constructors pass their dependencies through here.
SpeechTextPipeline::Dependencies trustingByDefault(SpeechTextPipeline::Dependencies d)
{
    if (!d.isTrusted)
        d.isTrusted = [](bool) { return true; };
    return d;
}

// Runs in the member initialiser, so an empty collaborator is reported before the object exists.
// Normaliser and engine are not in the list because normalizer() and engine() can make their own.
SpeechTextPipeline::Dependencies required(SpeechTextPipeline::Dependencies d)
{
    requireCollaborators("SpeechTextPipeline::Dependencies",
                         {{"selectionCapture", bool(d.selectionCapture)},
                          {"sourceApplications", bool(d.sourceApplications)},
                          {"appIdentity", bool(d.appIdentity)},
                          {"permissionGuidance", bool(d.permissionGuidance)}});
    return trustingByDefault(std::move(d));
}

} // namespace

SpeechTextPipeline::Dependencies
SpeechTextPipeline::Dependencies::fromServices(const AppStateServices& services)
{
    Dependencies d;
    d.selectionCapture = services.selectionCaptureService;
    d.sourceApplications = services.sourceApplicationResolver;
    d.appIdentity = services.appIdentityDiagnostics;
    d.permissionGuidance = services.permissionGuidancePresenter;
    d.normalizer = services.speechTextNormalizer;
    d.readerHelperEngine = services.readerHelperEngine;
    // With no privacy access isTrusted stays empty and the constructor fills it in. The lambda
    // holds its own shared pointer, so the access object lives as long as the function does,
    // whatever becomes of services.
    if (const auto& access = services.privacyAccess)
        d.isTrusted = [access](bool prompt) { return access->isAccessibilityTrusted(prompt); };
    return d;
}

// Here capture, resolver and guidance are null. captureSelectedTextForSpeech stays clear of the
// null guidance because the filled-in check answers true, and then ends with unsupportedSelection.
SpeechTextPipeline::SpeechTextPipeline(AppState& state)
    : m_state(&state), d(trustingByDefault({})), m_timing(state)
{
}

SpeechTextPipeline::SpeechTextPipeline(AppState& state, Dependencies dependencies)
    : m_state(&state), d(required(std::move(dependencies))), m_timing(state)
{
}

SpeechTextNormalizer& SpeechTextPipeline::normalizer()
{
    if (const auto& installed = d.normalizer)
        return *installed;
    if (!m_ownNormalizer)
        m_ownNormalizer = std::make_shared<SpeechTextNormalizer>();
    return *m_ownNormalizer;
}

const ReaderHelperEngine& SpeechTextPipeline::engine()
{
    if (const auto& installed = d.readerHelperEngine)
        return *installed;
    if (!m_ownEngine)
        m_ownEngine = std::make_shared<ReaderHelperEngine>(std::make_shared<SpeechTextNormalizer>());
    return *m_ownEngine;
}

ReaderHelperConfiguration SpeechTextPipeline::currentReaderHelperConfiguration() const
{
    const ReaderHelper& helper = m_state->readerHelper();
    return {helper.readerHelperProfiles(),
            helper.readerHelperAssignments(),
            {},
            helper.readerHelperDiscordVesktopEnabled()};
}

ReaderHelperProcessingResult
SpeechTextPipeline::prepareReaderHelperSpeechText(const QString& capturedText,
                                                  const std::optional<ReaderHelperSourceApplication>& source)
{
    ReaderHelper& helper = m_state->readerHelper();
    markInProgress(helper);
    const QString engineSafe = SpeechTextNormalizer::normalizeScalars(capturedText);
    logPhase("captured", capturedText);
    logPhase("engine-safe", engineSafe);
    const ReaderHelperConfiguration configuration = currentReaderHelperConfiguration();
    auto result =
        engine().process(engineSafe, source, configuration.assignments, configuration.discordVesktopEnabled,
                         m_state->speech().speechTextNormalizationEnabled(), d.languageCode(*m_state));
    // The engine saw only the engine-safe text. The raw capture is put back before
    // recordReaderHelperRun, so the state and the caller both get what was really captured.
    result.originalText = capturedText;
    logPhase("reader-helper-output", result.text);
    recordReaderHelperRun(result);
    return result;
}

// Static and free of the state, so a worker can run it as well as the loop. A null normalizer
// means normalisation is off: normalized stays empty, which recordNormalization reads as not run,
// unlike a normalised text that came out equal.
SpeechTextPipeline::NormalizationPasses
SpeechTextPipeline::normalizationPasses(const QString& text, SpeechTextNormalizer* normalizer,
                                        const QString& languageCode)
{
    NormalizationPasses passes{SpeechTextNormalizer::normalizeScalars(text), std::nullopt};
    if (normalizer)
        passes.normalized = normalizer->normalize(passes.engineSafe, languageCode);
    return passes;
}

// The half that touches the state, so it runs on the loop once the passes are done. It returns the
// engine-safe text unless normalisation changed it; when normalisation did not run, the
// ReaderHelper is left as it was.
QString SpeechTextPipeline::recordNormalization(const QString& text, NormalizationPasses passes,
                                                const QString& sourceLabel)
{
    logPhase("captured", text);
    logPhase("engine-safe", passes.engineSafe);
    if (!passes.normalized)
        return passes.engineSafe;
    ReaderHelper& helper = m_state->readerHelper();
    // Read before markInProgress overwrites it. If the last result was applied and this text comes
    // out unchanged, the state goes applied, inProgress, applied, and the earlier run's summary
    // stays beside it.
    const auto remembered = helper.readerHelperLatestProcessingResult();
    markInProgress(helper);
    logPhase("normalized", *passes.normalized);
    if (*passes.normalized == passes.engineSafe) {
        helper.setReaderHelperLatestProcessingResult(remembered);
        return passes.engineSafe;
    }
    helper.setReaderHelperLatestProcessingResult(ReaderHelperLatestProcessingResult::applied);
    helper.setReaderHelperLastRunSummary(QStringLiteral("Reader Helper applied Speech normalization for ") +
                                         sourceLabel + u'.');
    return std::move(*passes.normalized);
}

QString SpeechTextPipeline::prepareNormalizedSpeechText(const QString& text, const QString& sourceLabel)
{
    const bool normalizes = m_state->speech().speechTextNormalizationEnabled();
    const QString language = normalizes ? d.languageCode(*m_state).value_or(QString()) : QString();
    return recordNormalization(
        text, normalizationPasses(text, normalizes ? &normalizer() : nullptr, language), sourceLabel);
}

Task<QString> SpeechTextPipeline::prepareNormalizedSpeechTextOffTheLoop(QString text, QString sourceLabel)
{
    auto prepared =
        prepareCleanedSpeechTextOffTheLoop([text = std::move(text)] { return text; }, std::move(sourceLabel));
    co_return (co_await std::move(prepared)).speech;
}

Task<SpeechTextPipeline::CleanedSpeechText>
SpeechTextPipeline::prepareCleanedSpeechTextOffTheLoop(std::function<QString()> clean, QString sourceLabel)
{
    // Switch and language are taken here on the loop, so the job need not read the state. A change
    // made while it runs affects the next text, not this one.
    const bool normalizes = m_state->speech().speechTextNormalizationEnabled();
    const QString language = normalizes ? d.languageCode(*m_state).value_or(QString()) : QString();
    // A normaliser of the job's own: normalize() sets the language it reads in, and the shared one
    // serves the loop meanwhile.
    auto passes = runInOrder(m_state->services().storeLane, [clean = std::move(clean), normalizes, language] {
        CleanedPasses done{clean(), {}};
        SpeechTextNormalizer own;
        done.passes = normalizationPasses(done.cleaned, normalizes ? &own : nullptr, language);
        return done;
    });
    // Taken before the suspension, while the pipeline surely exists. Afterwards it may be gone, so
    // alive is tested before m_state, which is itself a member and could not be read then.
    const WeakLifetime alive = m_lifetime.weak();
    CleanedPasses done = co_await std::move(passes);
    if (!alive || !m_state)
        throw CancellationError();
    // Nothing to read: nothing ran on it.
    QString speech = done.cleaned.isEmpty()
                         ? QString()
                         : recordNormalization(done.cleaned, std::move(done.passes), sourceLabel);
    co_return CleanedSpeechText{std::move(done.cleaned), std::move(speech)};
}

// Names follow the order of appliedBehaviorIDs, with speech normalisation last. An id without a
// definition is dropped, so a run whose only ids are unknown counts as nothing applied in the
// summary and the status text.
QStringList SpeechTextPipeline::appliedNames(const ReaderHelperProcessingResult& result) const
{
    QStringList names;
    for (const QString& id : result.appliedBehaviorIDs)
        if (const auto definition = readerHelperBehaviorDefinition(id))
            names.push_back(definition->title);
    if (result.appliedSpeechTextNormalization)
        names.push_back(QStringLiteral("Speech normalization"));
    return names;
}

void SpeechTextPipeline::recordReaderHelperRun(const ReaderHelperProcessingResult& result)
{
    ReaderHelper& helper = m_state->readerHelper();
    helper.recordReaderHelperResult(result);
    const QStringList applied = appliedNames(result);
    QStringList matched;
    for (const QString& id : result.matchedProfileIDs) {
        for (const auto& profile : helper.readerHelperProfiles()) {
            if (profile.id == id) {
                matched.push_back(profile.name);
                break;
            }
        }
    }
    const QString source =
        result.sourceApplication ? result.sourceApplication->label() : QStringLiteral("captured text");
    QString summary;
    // The strongest statement wins: applied, then matched, then source seen, then skipped. Applied
    // comes first even without a source: normalisation alone on such a text gives "Reader Helper
    // applied Speech normalization for captured text."
    if (!applied.isEmpty())
        summary = QStringLiteral("Reader Helper applied ") + applied.join(QStringLiteral(", ")) +
                  QStringLiteral(" for ") + source + u'.';
    else if (!matched.isEmpty())
        summary = QStringLiteral("Reader Helper matched ") + matched.join(QStringLiteral(", ")) +
                  QStringLiteral(" for ") + source + QStringLiteral(" but left the text unchanged.");
    else if (result.sourceApplication)
        summary =
            QStringLiteral("Reader Helper saw ") + source + QStringLiteral(" but no helper profile matched.");
    else
        summary = QStringLiteral("Reader Helper skipped because no source app was captured.");
    helper.setReaderHelperLastRunSummary(summary);
}

// The status must bring its own full stop, since the addition starts with a space: "Captured
// selected text from another app. Reader Helper applied Speech normalization." With nothing
// applied it comes back unchanged.
QString SpeechTextPipeline::captureStatusText(const QString& status,
                                              const ReaderHelperProcessingResult& result) const
{
    const QStringList applied = appliedNames(result);
    if (applied.isEmpty())
        return status;
    return status + QStringLiteral(" Reader Helper applied ") + applied.join(QStringLiteral(", ")) + u'.';
}

std::optional<ReaderHelperSourceApplication> SpeechTextPipeline::resolveReaderHelperSourceApplication()
{
    // "Unavailable" stands for no identifier. It is kept out of the excluded set, where it would
    // be taken for a program's real id.
    const QString own = d.appIdentity
                            ? d.appIdentity->bundleIdentifier().value_or(QStringLiteral("Unavailable"))
                            : QStringLiteral("Unavailable");
    QSet<QString> excluded;
    if (own != QLatin1String("Unavailable"))
        excluded.insert(own);
    const auto& resolver = d.sourceApplications;
    return resolver ? resolver->resolveSourceApplication(excluded) : std::nullopt;
}

// Makes up to two captures. Untrusted with prompting allowed, it captures once, and if that fails
// for another reason than an empty selection it explains, asks and captures again. Untrusted
// without prompting, it fails with permissionRequired and captures nothing. Trusted, it captures
// once.
Result<ReaderHelperProcessingResult, SelectionCaptureError>
SpeechTextPipeline::captureSelectedTextForSpeech(bool promptForPermission, bool menuBarAfterSourceRestore)
{
    // Only the desktop's resolver knows windows; another one has nothing to remember.
    if (const auto window = std::exchange(m_popoverSourceWindow, std::nullopt);
        window && menuBarAfterSourceRestore)
        if (auto* desktop = dynamic_cast<FrontmostApplicationResolver*>(d.sourceApplications.get()))
            desktop->rememberSourceWindow(*window);
    Permissions& permissions = m_state->permissions();
    const auto recordTrust = [&](bool trusted) {
        permissions.setAccessibilityPermissionState(trusted ? AccessibilityPermissionState::granted
                                                            : AccessibilityPermissionState::notGranted);
    };
    const auto& capture = d.selectionCapture;
    const auto prepared = [&](const QString& text,
                              const std::optional<ReaderHelperSourceApplication>& source) {
        auto result = prepareReaderHelperSpeechText(text, source);
        recordTrust(d.isTrusted(false));
        return result;
    };
    const bool trusted = d.isTrusted(false);
    std::optional<ReaderHelperSourceApplication> source;
    if (promptForPermission && !trusted) {
        // Much of what is selected reaches the application without accessibility (the primary selection,
        // a copy): the user is asked to turn it on only when none of that brought the text.
        recordTrust(false);
        // Resolved before the guidance can come to the front, and used for both captures, so the
        // text is credited to the program the user was reading in.
        source = resolveReaderHelperSourceApplication();
        if (capture) {
            auto captured = capture->captureSelectedText(true, menuBarAfterSourceRestore);
            if (captured)
                return prepared(captured.value(), source);
            // Nothing is selected: access would find nothing either, so it is not asked for.
            if (captured.error().kind == SelectionCaptureError::Kind::emptySelection)
                return fail(captured.error());
        }
        // The application explains what it needs before the desktop is asked for it.
        PermissionGuidancePresenting& guidance = *d.permissionGuidance;
        m_state->status().setCaptureStatus(guidance.explanation(PermissionGuidanceKind::readSelection));
        // The wall clock can be set back while the guidance is open, so a negative span counts as
        // 0. Shown at 10:00:00 and answered at 10:00:04, it leaves out 4000 ms.
        const QDateTime shown = m_state->executor().wallClock();
        const bool agreed = guidance.presentGuidance(PermissionGuidanceKind::readSelection);
        m_timing.excludeFromPendingReadActionTiming(
            qMax<qint64>(0, shown.msecsTo(m_state->executor().wallClock())));
        if (!agreed)
            return fail(SelectionCaptureError::of(SelectionCaptureError::Kind::permissionRequired));
    } else {
        recordTrust(trusted);
        source = resolveReaderHelperSourceApplication();
    }
    // With prompting allowed, this is the call that lets the check ask the desktop. For an
    // untrusted process it comes after the guidance was accepted, and a refusal ends the read
    // before the second capture.
    if (!d.isTrusted(promptForPermission))
        return fail(SelectionCaptureError::of(SelectionCaptureError::Kind::permissionRequired));
    if (!capture)
        return fail(SelectionCaptureError::of(SelectionCaptureError::Kind::unsupportedSelection));
    auto captured = capture->captureSelectedText(true, menuBarAfterSourceRestore);
    if (!captured)
        return fail(captured.error());
    return prepared(captured.value(), source);
}

} // namespace vz
