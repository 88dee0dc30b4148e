#pragma once
// The two Kokoro models' named inputs and outputs and their shapes, as the engine feeds them and
// every runtime (the LibTorch networks, the test model) answers. N is the chunk's token count
// (boundary ids included), T the sum of its predicted durations.

namespace vz::ml::kokoro::io {

// Frontend inputs.
inline constexpr const char* inputIds = "input_ids";           // [1, N] int32
inline constexpr const char* attentionMask = "attention_mask"; // [1, N] int32, all 1
inline constexpr const char* refS = "ref_s";                   // [1, styleLength] float32
inline constexpr const char* speed = "speed";                  // [1] float32
inline constexpr const char* randomPhases = "random_phases";   // [1, phaseCount] float32, radians

// Frontend outputs; the last four are the backend's inputs as they are.
inline constexpr const char* predDurClamped = "pred_dur_clamped";         // [1, N], each ≥ 1
inline constexpr const char* audioLengthSamples = "audio_length_samples"; // [1] int32: samplesPerFrame·T
inline constexpr const char* asr = "asr";                                 // [1, hidden, T] float32
inline constexpr const char* f0Pred = "F0_pred";                          // [1, 2T] float32
inline constexpr const char* nPred = "N_pred";                            // [1, 2T] float32
inline constexpr const char* har = "har"; // [1, harmonicRows, 120T + 1] float32

// Backend input beside those, and its output.
inline constexpr const char* sContent = "s_content"; // [1, contentLength] float32: ref_s[:, :128]
inline constexpr const char* audio = "audio";        // [1, 1, samplesPerFrame·T] float32

inline constexpr int maxTokens = 512;
inline constexpr int styleLength = 256;
inline constexpr int contentLength = 128;
inline constexpr int phaseCount = 9; // the fundamental and eight harmonics
inline constexpr int samplesPerFrame = 600;
inline constexpr int harmonicRows = 22; // magnitude and phase of the source's 11 frequency bins

} // namespace vz::ml::kokoro::io
