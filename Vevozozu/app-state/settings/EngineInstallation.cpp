/*
 * Decides whether the selected engine needs setting up and carries one installation through. The
 * install action passes three early exits (nothing to install, one already running, assets already
 * there) before it raises the installing flag. From then on each way out lowers the flag again,
 * and a finished attempt, good or bad, also refreshes the set of ready engines that the notice
 * reads.
 */
#include "Vevozozu/app-state/settings/EngineInstallation.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/EngineSetup.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/app-state/settings/ReadinessAndPermissions.h"
#include "platform/async/Errors.h"
#include "shared-identity/EngineIdentifiers.h"

namespace vz::EngineInstallation {

namespace {

// An identifier not named here counts as not ready, so the install action goes on to ask the
// speech service for it. Chatterbox answers with a status of which only `ready` will do.
bool alreadyReady(const SpeechSynthesizing& speech, const QString& backendID)
{
    if (backendID == EngineIdentifier::tindrel)
        return true;
    if (backendID == EngineIdentifier::pocketTTS)
        return speech.nativePocketAssetsAreReady();
    if (backendID == EngineIdentifier::chatterboxTurbo4Bit)
        return speech.nativeChatterboxAssetsAreReady() == NativeChatterboxAssetStatus::ready;
    return false;
}

// Puts the same text in the status line and the setup feedback, so the two cannot disagree.
void report(AppState& state, const QString& name, BackendSetupFeedbackState feedback, const QString& text)
{
    state.status().setPlaybackStatus(text);
    state.engines().setBackendSetupFeedback(BackendSetupFeedback{name, feedback, text});
}

} // namespace

std::optional<QString> selectedBackendSetupNotice(const AppState& state)
{
    const QString& selected = state.voices().selectedBackendID();
    if (selected == EngineIdentifier::tindrel)
        return kokoroSetupNotice;
    // An unknown engine gets no notice. The ready set is the stored one, so the answer is as fresh
    // as its last refresh.
    const BackendDefinition* backend = state.engines().backend(selected);
    if (!backend || backend->assetAccessPolicy != BackendAssetAccessPolicy::installedLocalPackage)
        return std::nullopt;
    if (state.engines().readyBackendIDs().contains(selected))
        return std::nullopt;
    return installNotice;
}

Task<void> installSelectedBackend(AppState& state, std::shared_ptr<SpeechSynthesizing> service,
                                  std::function<void()> warmIdleWorker)
{
    EngineSetup& engines = state.engines();
    const QString backendID = state.voices().selectedBackendID();
    const QString name = engines.backendDisplayName(backendID);
    // An engine missing from the list is treated like a bundled one: there is nothing to install
    // for it.
    const BackendDefinition* backend = engines.backend(backendID);
    if (!backend || backend->assetAccessPolicy == BackendAssetAccessPolicy::directBundled) {
        state.status().setPlaybackStatus(
            name + QStringLiteral(" is included with the app and does not require setup."));
        co_return;
    }
    if (engines.isInstallingBackend())
        co_return;
    SpeechSynthesizing& speech = *service;
    if (alreadyReady(speech, backendID)) {
        // The assets may have become ready since the set was last built; without this the notice
        // could go on asking for an installation.
        ReadinessAndPermissions::refreshReadyBackendIDs(state, speech);
        report(state, name, BackendSetupFeedbackState::alreadyReady,
               name + QStringLiteral(" is already ready. No installation was needed."));
        co_return;
    }
    // Set before the first suspension: a second request arriving meanwhile finds it.
    engines.setIsInstallingBackend(true);
    engines.setBackendSetupFeedback(
        BackendSetupFeedback{name, BackendSetupFeedbackState::installing,
                             QStringLiteral("Setting up ") + name + QStringLiteral(" on this computer.")});
    state.status().setPlaybackStatus(QStringLiteral("Installing the ") + name +
                                     QStringLiteral(" runtime and model assets..."));
    try {
        // Gives way once before backendReadiness, which is a plain call that is not awaited and
        // holds this coroutine until it returns.
        co_await yieldNow();
    } catch (...) {
        // Left set, the flag would turn away each later installation at the check above.
        engines.setIsInstallingBackend(false);
        throw;
    }
    try {
        // The returned text is the success message; a failure arrives as an exception and is
        // reported below.
        const QString message = speech.backendReadiness(backendID);
        report(state, name, BackendSetupFeedbackState::ready, message);
        if (warmIdleWorker)
            warmIdleWorker();
    } catch (const std::exception&) {
        report(state, name, BackendSetupFeedbackState::failed,
               name + QStringLiteral(" install failed: ") + errorDescription(std::current_exception()));
    }
    // Reached after success and failure alike.
    engines.setIsInstallingBackend(false);
    ReadinessAndPermissions::refreshReadyBackendIDs(state, speech);
}

} // namespace vz::EngineInstallation
