#pragma once
// A one-shot player of a finished audio file (voice previews): its own small engine, the file read
// whole at creation. The delegate hears when the clip has played to its end, or unsuccessfully when
// the device stopped playing it; stopping is silent.

#include "platform/audio/AudioEngine.h"
#include "platform/audio/AudioError.h"
#include "platform/audio/AudioOutput.h"
#include "shared-identity/Result.h"

#include <QString>
#include <atomic>
#include <functional>
#include <memory>

namespace vz {

class AudioClipPlayer {
public:
    struct Delegate {
        // May run on any thread.
        std::function<void(const AudioClipPlayer*, bool successfully)> finishedPlaying;
        std::function<void(const AudioClipPlayer*)> decodeErrorOccurred;
    };

    // Fails when the file does not open as audio or does not fit in memory.
    static Result<std::unique_ptr<AudioClipPlayer>, AudioError> create(const QString& path,
                                                                       std::unique_ptr<AudioOutput> output);
    ~AudioClipPlayer();

    void setDelegate(Delegate delegate) { m_delegate = std::move(delegate); }
    bool prepareToPlay();
    bool play();
    void stop();
    bool isPlaying() const { return m_playing.load(); }
    double durationSeconds() const;
    AudioOutput& output() { return m_engine->output(); }

private:
    AudioClipPlayer() = default;

    std::unique_ptr<AudioEngine> m_engine;
    std::shared_ptr<PCMBuffer> m_buffer;
    Delegate m_delegate;
    bool m_prepared = false;
    std::atomic<bool> m_playing{false};
    std::shared_ptr<std::atomic<bool>> m_stopped = std::make_shared<std::atomic<bool>>(false);
};

} // namespace vz
