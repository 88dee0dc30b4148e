/*
 * Reads reply values by fixed position and applies the rules for absent or inconsistent ones.
 * Status and cancel fall back to defaults, while prepare and synthesize can return an error. In a
 * synthesis the audio is essential; word timings and their diagnostic are extras that are dropped
 * without failing the result.
 */
#include "tindrel-native-support/detail/TindrelXPCReplyDecoding.h"
#include "tindrel-native-support/KestrineProtocol.h"

#include <cmath>

namespace vz::TindrelXPCReplyDecoding {

TindrelXPCStatus status(const IpcValues& reply)
{
    TindrelXPCStatus status;
    status.processID = qint32(ipc::integer(reply, 0).value_or(0));
    const quint64 resident = ipc::unsignedInteger(reply, 1).value_or(0);
    // Zero, whether sent or substituted for a missing value, leaves the field unset, so it reads
    // as unknown rather than as no memory.
    if (resident != 0)
        status.residentMemoryBytes = resident;
    status.readiness = ipc::string(reply, 2).value_or(QString());
    status.activeRequestCount = ipc::integer(reply, 3).value_or(0);
    return status;
}

Status<TindrelXPCError> prepare(const IpcValues& reply)
{
    if (auto error = ipc::string(reply, 0))
        return fail(TindrelXPCError::unavailable(*error));
    return Unit{};
}

Result<TindrelXPCSynthesisResult, TindrelXPCError> synthesize(const IpcValues& reply)
{
    if (auto error = ipc::string(reply, 6)) {
        auto failure = TindrelXPCError::unavailable(*error);
        // Position 4 holds the audio's duration in a failure too. A cancellation with 2.5 there
        // reports 2.5 finished seconds; with 0, or with another error text, the field stays unset.
        const double finished = ipc::number(reply, 4).value_or(0);
        if (*error == QLatin1String(KestrineProtocol::cancelledError) && std::isfinite(finished) &&
            finished > 0)
            failure.finishedAudioSeconds = finished;
        return fail(std::move(failure));
    }
    auto pcm = ipc::bytes(reply, 0);
    if (!pcm)
        return fail(TindrelXPCError::invalidReply());

    TindrelXPCSynthesisResult result;
    result.pcmData = std::move(*pcm);
    result.sampleRate = ipc::number(reply, 3).value_or(0);
    result.durationSeconds = ipc::number(reply, 4).value_or(0);
    result.serviceSynthesisSeconds = ipc::number(reply, 5).value_or(0);

    if (auto data = ipc::bytes(reply, 1)) {
        auto timeline = WordTimingTimeline::decodeJSON(*data);
        if (timeline) {
            const qsizetype bytes = result.pcmData.size();
            // Each frame takes 4 bytes: 96000 bytes match a timeline of 24000 frames, while 96002
            // bytes leave a remainder and match none.
            const bool framesMatch = bytes % 4 == 0 && qint64(bytes / 4) == timeline->audioFrameCount();
            // A NaN difference fails the comparison and drops the timeline, as it should.
            const bool rateMatches = std::fabs(timeline->sampleRate() - result.sampleRate) < 0.5;
            if (framesMatch && rateMatches && WordTimingPlausibility::isPlausible(*timeline))
                result.wordTiming = std::move(timeline).value();
        }
    }
    // Decoded independently of the timeline, so a diagnostic can arrive when the timeline was
    // dropped.
    if (auto data = ipc::bytes(reply, 2)) {
        auto diagnostic = WordTimingAnomalyDiagnostic::decodeJSON(*data);
        if (diagnostic)
            result.wordTimingDiagnostic = std::move(diagnostic).value();
    }
    return result;
}

bool cancel(const IpcValues& reply)
{
    return ipc::boolean(reply, 0).value_or(false);
}

} // namespace vz::TindrelXPCReplyDecoding
