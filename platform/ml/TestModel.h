#pragma once
// The deterministic stand-in for the two Kokoro networks, chosen by a "model.mil" whose first line is
// "vevozozu-test-model frontend" or "vevozozu-test-model backend".
//
// Frontend: inner tokens last 1 + (id mod 4) frames, boundary tokens (id 0) `boundaryFrames` frames,
// each divided by the speed and rounded (inner tokens at least 1); "audio_length_samples" is
// 600 × the frame sum. Per frame it hands the backend the token id ("asr"), the tone frequency
// ("F0_pred", 0 over boundary tokens) and token start and end marks ("N_pred", "har").
// Backend: exactly 600 samples per frame in "audio": silence over boundary tokens, an id-dependent
// tone with 48-sample ramps at both ends of every other token. The tones are soft (peak at most
// `testModelPeakLevel`, about -28 dBFS) and are played at that level: they stand in for a voice that is
// not installed, and must not sound like an alarm.
//
// "test-model.json" beside "model.mil" switches on the failure branches (all optional):
//   {"boundaryFrames": 4,             frontend: frames of a boundary token
//    "lengthMismatchRuns": 0,         frontend: this many first predictions (a warm-up counts) report
//                                     one frame (600 samples) more than the durations
//    "extraAudioSamples": 0,          backend: zero samples appended after the rendered audio
//    "audioElementType": "float32",   backend: "float16" or "int32" (a wrong type) for "audio"
//    "omitOutputs": ["asr"],          outputs left out of the prediction
//    "failPredict": false,            every prediction fails
//    "failLoad": false,               loading fails
//    "loadDelaySeconds": 0}           loading sleeps first

#include "platform/ml/CompiledModel.h"
#include "platform/ml/KokoroModelIO.h"

#include <QByteArray>

namespace vz::ml::detail {

inline constexpr const char* testModelMarker = "vevozozu-test-model";
inline constexpr qint64 testModelSamplesPerFrame = kokoro::io::samplesPerFrame;
inline constexpr double testModelPeakLevel = 0.04;

// The tone of a token id, in Hz.
double testModelToneFrequency(std::int64_t tokenID);

// nullopt when "model.mil" does not name the test model.
std::optional<Result<std::shared_ptr<const ModelBackend>, ModelError>>
loadTestModel(const QString& modelFolder, const QByteArray& modelMil);

} // namespace vz::ml::detail
