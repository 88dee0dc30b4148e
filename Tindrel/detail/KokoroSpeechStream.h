#pragma once
// The streaming form of synthesis: audio handed out chunk by chunk (with 0.1 s of silence between
// chunks) while a worker thread synthesises the next one. A failed chunk is reported and skipped.
// Dropping the stream or calling cancel() stops the worker at its next check.

#include "Tindrel/KokoroEngine.h"

#include <deque>

namespace vz::tindrel {

struct SpeakEvent {
    enum class Kind { audio, chunkFailed };
    Kind kind = Kind::audio;
    KokoroPCMBuffer audio;                  // audio
    std::optional<KokoroEngineError> error; // chunkFailed

    bool operator==(const SpeakEvent&) const = default;
};

class KokoroSpeechStream {
public:
    static constexpr double pacingLeadSeconds = 2.0;
    static constexpr double pacingStepSeconds = 0.05;
    static constexpr float minimumGain = 0.01f;
    static constexpr float maximumGain = 2.0f;
    static constexpr float targetPeak = 0.95f;

    ~KokoroSpeechStream() { cancel(); }

    // The next event, waiting for it; none once the stream has finished.
    std::optional<SpeakEvent> next();
    std::optional<SpeakEvent> next(double timeoutSeconds, bool* timedOut);
    // Ends the stream for the consumer and stops the worker at its next check.
    void cancel();

private:
    friend class KokoroEngine;
    struct Shared {
        std::mutex mutex;
        std::condition_variable changed;
        std::deque<SpeakEvent> events;
        bool finished = false;
        bool cancelled = false;
    };
    KokoroSpeechStream() : m_shared(std::make_shared<Shared>()) {}
    static void run(std::shared_ptr<KokoroEngine> engine, std::shared_ptr<Shared> shared,
                    std::vector<TokenChunk> chunks, KokoroEngine::StyleProvider style, float speed,
                    bool paceToRealtime);

    std::shared_ptr<Shared> m_shared;
};

} // namespace vz::tindrel
