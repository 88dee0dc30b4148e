#include "Vevozozu/app/detail/LiveKokoroVoice.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/speech-service/TTSService.h"
#include "shared-identity/EngineIdentifiers.h"

#include "Vevozozu/shell/ApplicationResourceBundle.h"
#include "shared-identity/AppStoragePaths.h"

#include <QCoreApplication>
#include <QPointer>

namespace vz {
namespace {

// The running service keeps the payload it loaded; the next one loads the new.
Task<void> restartService(std::shared_ptr<TTSService> service)
{
    (void)co_await service->resetInteractiveWorkers(QString(EngineIdentifier::tindrel),
                                                    service->interactiveRuntimeEpochClock().advance());
}

} // namespace

std::unique_ptr<KokoroVoiceInstaller> makeLiveKokoroVoiceInstaller(const AppStoragePaths& paths,
                                                                   QNetworkAccessManager& network)
{
    KokoroVoiceInstaller::Paths folders{
        paths.kokoroWeightsFolder(), paths.kokoroPayloadFolder(),
        KokoroVoiceInstaller::payloadProgramBeside(QCoreApplication::applicationDirPath())};
    auto disk = std::make_shared<SystemDiskSpace>();
    return std::make_unique<KokoroVoiceInstaller>(
        std::move(folders), [&network, disk]() -> Result<std::unique_ptr<KokoroModelDownloader>, QString> {
            auto settings = KokoroModelDownloadSettings::fromRecord(
                ApplicationResourceBundle::shared().folder() + QStringLiteral("/kokoro-weights.json"));
            if (!settings)
                return fail(settings.error());
            return std::make_unique<KokoroModelDownloader>(std::move(*settings), network, *disk);
        });
}

void connectKokoroVoiceInstaller(KokoroVoiceInstaller& installer, AppState& state,
                                 std::shared_ptr<TTSService> speechService)
{
    QPointer<AppState> weak(&state);
    QObject::connect(&installer, &KokoroVoiceInstaller::stateChanged, &state,
                     [weak](const KokoroVoiceInstall& install) {
                         if (weak)
                             weak->engines().setKokoroVoiceInstall(install);
                     });
    QObject::connect(
        &installer, &KokoroVoiceInstaller::installed, &state, [weak, service = std::weak_ptr(speechService)] {
            if (!weak)
                return;
            StatusTexts& status = weak->status();
            if (status.interactionStatus().contains(EngineSetup::testModelNotice()))
                status.setInteractionStatus(QString(status.interactionStatus())
                                                .replace(EngineSetup::testModelNotice(),
                                                         QStringLiteral("The Kokoro voice is installed.")));
            weak->engines().setSpeaksWithTestModel(false);
            if (auto strong = service.lock())
                spawn(weak->executor(), restartService(std::move(strong)));
        });
    state.engines().setKokoroVoiceInstall(installer.state());
    installer.buildIfNeeded();
}

} // namespace vz
