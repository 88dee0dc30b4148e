#pragma once
// A playback core over a state, for the tests and benchmarks of its parts (read start, or a transport of
// their own over its parts): a headless speech service in a folder of its own, and a player of the core's
// own transport that draws nothing, so only a transport under test reaches the state's player.

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/services/ReadNowOverlayPresenting.h"
#include "Vevozozu/playback-core/PlaybackCore.h"
#include "Vevozozu/player-presenter/transport/ReadNowTransport.h"
#include "Vevozozu/read-policies/SupportCaptureRegistry.h"
#include "Vevozozu/speech-service/TTSService.h"
#include "platform/audio/AudioOutputHeadless.h"

#include <QTemporaryDir>
#include <memory>

namespace vz::test {

class UndrawnPlayer final : public ReadNowOverlayPresenting {
public:
    void update(AppState&) override {}
};

class HeadlessPlaybackCore {
public:
    // Read start registers its reads with `supportCapture` (none: an in-memory registry) and waits for
    // `workerReset`, which outlives this (none: there is none).
    HeadlessPlaybackCore(AppState& state, Executor& executor,
                         std::shared_ptr<SupportCaptureRegistering> supportCapture = nullptr,
                         VoiceWorkerResetting* workerReset = nullptr)
    {
        TTSService::Dependencies speech;
        speech.executor = &executor;
        speech.audioOutput = std::make_unique<AudioOutputHeadless>();
        speech.previewOutputFactory = [] { return std::make_unique<AudioOutputHeadless>(); };
        speech.storage.emplace();
        speech.storage->nativeGeneratedAudioRoot = m_folder.filePath(QStringLiteral("generated"));
        speech.storage->voicePreviewRoot = m_folder.filePath(QStringLiteral("previews"));
        m_speech = std::make_shared<TTSService>(std::move(speech));
        m_services = std::make_unique<AppStateServices>(state.services());
        m_services->readNowOverlayPresenter = std::make_shared<UndrawnPlayer>();
        if (!supportCapture)
            supportCapture = std::make_shared<InMemorySupportCaptureRegistry>();
        m_core = std::make_unique<PlaybackCore>(state, *m_services, m_speech, std::move(supportCapture),
                                                nullptr, workerReset);
    }
    ~HeadlessPlaybackCore()
    {
        m_core.reset();
        m_services.reset();
        m_speech.reset();
    }

    PlaybackCore& core() { return *m_core; }
    const std::shared_ptr<TTSService>& speech() const { return m_speech; }
    ReadNowTransport::Parts parts()
    {
        return {m_core->timeline(),       m_core->lookahead(),        m_core->playlistOperations(),
                m_core->textInspection(), m_core->readActionTiming(), *m_core->pausedChange()};
    }

private:
    QTemporaryDir m_folder;
    std::shared_ptr<TTSService> m_speech;
    std::unique_ptr<AppStateServices> m_services;
    std::unique_ptr<PlaybackCore> m_core;
};

} // namespace vz::test
