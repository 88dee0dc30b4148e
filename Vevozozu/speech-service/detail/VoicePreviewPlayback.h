#pragma once
// Voice and pronunciation previews: finished clips played one at a time on a player of their own,
// apart from the streaming graph. Main thread; the player's callbacks reach it through the loop's gate
// and hold its lifetime weakly.

#include "Vevozozu/speech-service/TTSService.h"
#include "platform/async/Executor.h"
#include "platform/async/Lifetime.h"
#include "platform/audio/AudioClipPlayer.h"

#include <functional>
#include <memory>
#include <optional>

namespace vz {

// The device's output, or the headless output in real time when the machine has none (logged once).
std::unique_ptr<AudioOutput> defaultOutputLoggingFallback();

class VoicePreviewPlayback {
public:
    // outputFactory absent: the device, or the headless output in real time when the machine has none.
    VoicePreviewPlayback(std::shared_ptr<PostGate> loopGate,
                         std::function<std::unique_ptr<AudioOutput>()> outputFactory);
    // The player's threads stop here, while every field their callbacks touch still exists.
    ~VoicePreviewPlayback() { previewPlayer.reset(); }
    VoicePreviewPlayback(const VoicePreviewPlayback&) = delete;
    VoicePreviewPlayback& operator=(const VoicePreviewPlayback&) = delete;

    void
    playVoicePreview(const QString& path, const QString& displayName, const QString& backendID,
                     bool deletingFileAfterPlayback); // throws DomainError (52, 53) or the player's error
    void stopVoicePreview(bool notifyingCompletion);
    void audioPlayerDidFinishPlaying(const AudioClipPlayer* player, bool successfully);
    void audioPlayerDecodeErrorDidOccur(const AudioClipPlayer* player);

    std::unique_ptr<AudioClipPlayer> previewPlayer;
    std::optional<QString> previewPlaybackBackendID;
    PreviewPlaybackCompletionHandler previewPlaybackCompletionHandler;
    std::optional<QString> previewCleanupURL;

private:
    std::unique_ptr<AudioOutput> makePreviewOutput();

    std::shared_ptr<PostGate> m_loopGate;
    std::function<std::unique_ptr<AudioOutput>()> m_outputFactory;
    std::uint64_t m_previewSerial = 0;
    Lifetime m_lifetime;
};

} // namespace vz
