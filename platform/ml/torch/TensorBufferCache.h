#pragma once
// Large tensor buffers kept for reuse while Kokoro models are loaded. Internal to vz_ml_torch.
//
// One synthesis allocates and frees hundreds of activations of several megabytes each. Handed back
// to the system on every free (what glibc does with blocks that large, and with its per-thread heaps
// on the service's inference thread), each one costs its size in page faults again, which took
// longer than the arithmetic on it. The cache becomes LibTorch's CPU allocator: buffers of at least
// `cachedBufferBytes` are mapped from the system and, when freed, kept for the next tensor of about
// the same size or somewhat smaller, or grown to serve a larger one; smaller ones go to the allocator
// it replaces. Sizes count what a buffer's tensor uses, not the unused tail of its mapping.

#include <cstddef>
#include <memory>

namespace vz::ml::kokoro {

inline constexpr std::size_t cachedBufferBytes = 256 * 1024;
// Kept and live buffers together stay within this total: freed ones beyond it go back to the system,
// longest idle first, and so do kept ones before a buffer is mapped or grows (only live ones may go
// past it). It bounds what the service holds between chunks beside the weights and what lies idle
// during a long chunk; a chunk's largest activations (its last stage's, about 40 MB each for 30 s of
// audio, four alive at once) fit it. What the steps around them ask for is partly mapped again, in
// huge pages where the system has them, which costs little.
inline constexpr std::size_t keptBufferLimit = std::size_t(224) << 20;

// Installs the cache as the CPU allocator; once per process, thread-safe.
void installTensorBufferCache();

// Freed buffers are kept while any lease is alive (each loaded model holds one); when the last
// lease ends, every kept buffer goes back to the system.
std::shared_ptr<void> tensorBufferLease();

struct TensorBufferCounts {
    std::size_t keptBytes = 0; // freed, waiting for reuse
    std::size_t liveBytes = 0; // in use by tensors
    std::size_t mappings = 0;  // buffers ever mapped from the system
};
TensorBufferCounts tensorBufferCounts();

} // namespace vz::ml::kokoro
