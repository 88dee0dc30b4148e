#pragma once
// Which form of the generator's last-stage activations a backend runs, chosen by how fast each form
// runs on this processor. Internal to vz_ml_torch.
//
// bfloat16 halves a long chunk's largest activations but costs conversions; which is faster depends on
// the processor (native bfloat16 or not, its memory bandwidth) and on the chunk's length (short ones
// fit the caches either way). So each length class tries both forms on the chunks themselves, in turn,
// and then keeps the faster; float32 has to be clearly faster to be kept, as bfloat16 also saves memory.
// Chunks longer than `longestTrialFrames` always keep bfloat16: there the memory decides (a float32 run
// of a 30 s chunk adds about 100 MB to the service's peak), and bfloat16 was the faster form there too.

#include "platform/ml/torch/KokoroNetworks.h"

#include <array>
#include <cstdint>
#include <mutex>
#include <optional>
#include <vector>

namespace vz::ml::kokoro {

class ActivationChoice {
public:
    static constexpr int trialsPerForm = 3;
    // float32 is kept when its best time per frame is below this share of bfloat16's.
    static constexpr double fullMustBeBelow = 0.95;
    static constexpr std::int64_t longestTrialFrames = 512; // about 13 s of audio

    // The form the next run of this many frames takes.
    Activations next(std::int64_t frames) const;
    // A run's time. The first of each class is not counted: it is the one that meets cold caches and
    // buffers, whichever form it took.
    void record(Activations storage, std::int64_t frames, double seconds);
    // The form a class has settled on, once its trials are done.
    std::optional<Activations> settled(std::int64_t frames) const;

private:
    struct Class {
        bool seenCold = false;
        std::vector<double> compact, full; // seconds per frame
        std::optional<Activations> settled;
    };
    static Activations trialForm(const Class& c);
    Class* classOf(std::int64_t frames);
    const Class* classOf(std::int64_t frames) const;

    mutable std::mutex m_mutex;
    // Up to 128 frames (about 3 s of audio), and up to the longest tried.
    std::array<Class, 2> m_classes;
};

} // namespace vz::ml::kokoro
