#pragma once
// The contract between the application and the speech synthesis service, shared by both ends.
//
// Each operation is one call and one reply; values cross in this order and with these types
// (IpcValue alternatives), nil and the empty string being different:
//  status      ()                                              → (pid: int64, residentBytes: uint64,
//                                                                  readiness: string, activeRequests: int64)
//  prepare     ()                                              → (error: string | nil)
//  synthesize  (requestID, text, voice: string, speed: float, languageCode: string)
//                                                              → (pcm: bytes | nil, wordTiming: bytes | nil,
//                                                                  diagnostic: bytes | nil, sampleRate:
//                                                                  double, durationSeconds: double,
//                                                                  serviceSynthesisSeconds: double,
//                                                                  error: string | nil)
//  cancel      (requestID: string)                             → (found: bool)
//  release     ()                                              → ()
//  retire      (reason: string)                                → ()
// pcm is float32 little-endian samples, wordTiming and the diagnostic UTF-8 JSON of their keyed forms. The
// request identifier is the UUID's upper-case text.

#include <QtGlobal>

namespace vz {

enum class KestrineOperation : quint16 {
    status = 1,
    prepare = 2,
    synthesize = 3,
    cancel = 4,
    release = 5,
    retire = 6,
};

namespace KestrineProtocol {
// Replies of the service that every client understands.
inline constexpr const char* notPreparedError =
    "Vell XPC service is not prepared for the requested bundled voice.";
// A cancelled synthesis reply's duration field holds the audio seconds of an inference that ran to its
// end before the cancellation was seen (0 when none did).
inline constexpr const char* cancelledError = "Vell XPC synthesis cancelled.";
// Sent by the application when it retires the service to free its memory.
inline constexpr const char* interactiveRuntimeRetirementReason = "interactive-runtime-retirement";
} // namespace KestrineProtocol

} // namespace vz
