// Voice and pronunciation previews: finished clips played one at a time on a player of their own.

#include "Vevozozu/speech-service/detail/VoicePreviewPlayback.h"

#include "Vevozozu/speech-service/detail/SpeechServiceLog.h"
#include "Vevozozu/speech-service/detail/TTSServiceErrors.h"
#include "platform/audio/AudioDefaultOutput.h"

#include <QFile>
#include <mutex>

namespace vz {

std::unique_ptr<AudioOutput> defaultOutputLoggingFallback()
{
    auto chosen = makeDefaultAudioOutput();
    if (chosen.fellBackToHeadless) {
        // Once per process: the service and every preview ask for outputs.
        static std::once_flag logged;
        std::call_once(logged, [] { VZ_TTS_INFO("audio output unavailable fallback=headless_realtime"); });
    }
    // output is a member of a local, which a return does not move by itself, and a unique_ptr
    // cannot be copied.
    return std::move(chosen.output);
}

VoicePreviewPlayback::VoicePreviewPlayback(std::shared_ptr<PostGate> loopGate,
                                           std::function<std::unique_ptr<AudioOutput>()> outputFactory)
    : m_loopGate(std::move(loopGate)), m_outputFactory(std::move(outputFactory))
{
}

std::unique_ptr<AudioOutput> VoicePreviewPlayback::makePreviewOutput()
{
    if (m_outputFactory)
        return m_outputFactory();
    return defaultOutputLoggingFallback();
}

// The new player is created and prepared before the current one is touched, so a clip that cannot
// be opened or prepared throws while the earlier preview goes on. Only a refused play() comes too
// late for that: the earlier preview is then already stopped.
void VoicePreviewPlayback::playVoicePreview(const QString& path, const QString& displayName,
                                            const QString& backendID, bool deletingFileAfterPlayback)
{
    auto created = AudioClipPlayer::create(path, makePreviewOutput());
    if (!created)
        throw DomainError(QStringLiteral("Vevozozu.AudioFile"), 1, created.error().message);
    std::unique_ptr<AudioClipPlayer> player = std::move(created.value());

    auto weak = m_lifetime.weak();
    auto gate = m_loopGate;
    // Callbacks recognise their player by serial, not address: a new player may reuse an old one's.
    auto serial = std::make_shared<std::uint64_t>(0);
    AudioClipPlayer::Delegate delegate;
    // The callback only posts; the lifetime and the serial are checked when the posted closure
    // runs. If player 1 finishes but player 2 has started by then, 1 no longer equals
    // m_previewSerial and the event is dropped.
    delegate.finishedPlaying = [this, weak, gate, serial](const AudioClipPlayer*, bool successfully) {
        gate->post([this, weak, serial, successfully] {
            if (weak && *serial == m_previewSerial)
                audioPlayerDidFinishPlaying(previewPlayer.get(), successfully);
        });
    };
    delegate.decodeErrorOccurred = [this, weak, gate, serial](const AudioClipPlayer*) {
        gate->post([this, weak, serial] {
            if (weak && *serial == m_previewSerial)
                audioPlayerDecodeErrorDidOccur(previewPlayer.get());
        });
    };
    player->setDelegate(std::move(delegate));

    if (!player->prepareToPlay())
        throw ttsServiceError(TTSServiceError::previewPlaybackNotPrepared, {displayName});
    // A clean-up file of an earlier preview is forgotten here, not deleted.
    previewCleanupURL = deletingFileAfterPlayback ? std::optional(path) : std::nullopt;
    if (previewPlayer)
        previewPlayer->stop();
    previewPlayer = std::move(player);
    *serial = ++m_previewSerial;
    previewPlaybackBackendID = backendID;
    if (!previewPlayer->play()) {
        // This also deletes a clip that was to be deleted after playback. The completion handler
        // is not called, since the caller learns of the failure from the exception.
        stopVoicePreview(false);
        throw ttsServiceError(TTSServiceError::previewPlaybackNotStarted, {displayName});
    }
}

void VoicePreviewPlayback::stopVoicePreview(bool notifyingCompletion)
{
    // Copied first, because the handler is given the engine after the field has been reset.
    const auto backendID = previewPlaybackBackendID;
    if (previewPlayer) {
        previewPlayer->stop();
        previewPlayer.reset();
    }
    previewPlaybackBackendID.reset();
    if (previewCleanupURL) {
        QFile::remove(*previewCleanupURL);
        previewCleanupURL.reset();
    }
    // Called last, with every field already cleared, so a handler that starts the next preview
    // does not lose its state here. With nothing playing it still runs when asked for, and gets no
    // engine.
    if (notifyingCompletion && previewPlaybackCompletionHandler)
        previewPlaybackCompletionHandler(backendID);
}

void VoicePreviewPlayback::audioPlayerDidFinishPlaying(const AudioClipPlayer* player, bool)
{
    // stopVoicePreview() leaves the serial as it is, so a late event of a stopped player can still
    // match it. previewPlayer is null by then, and the null test ignores the event.
    if (player && previewPlayer.get() == player)
        stopVoicePreview(true);
}

void VoicePreviewPlayback::audioPlayerDecodeErrorDidOccur(const AudioClipPlayer* player)
{
    // A decode error ends the preview just as a normal finish does, with the same clean-up and the
    // same notice.
    if (player && previewPlayer.get() == player)
        stopVoicePreview(true);
}

} // namespace vz
