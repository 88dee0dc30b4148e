/*
 * Builds the two request types by moving the strings, URLs and projection into place and settling
 * the cancellation identifier once, so later readers need no fallback of their own.
 */
#include "engine-contracts/EngineAdapterSynthesisRequest.h"

namespace vz {

// value_or() replaces only an absent identifier; a null QUuid passed explicitly is kept. Inside
// the initialisers the names mean the parameters, so operationID is read before anything could
// alter it.
EngineAdapterSynthesisRequest::EngineAdapterSynthesisRequest(
    QUuid operationID, std::optional<QUuid> cancellationID, qint64 chunkIndex, QString text,
    QUrl referenceWAVURL, std::optional<QString> voiceID, int workerIndex, float speed, QUrl outputURL,
    bool capturesDetailedDiagnostics, std::optional<SynthesisTextProjection> sourceProjection)
    : operationID(operationID), cancellationID(cancellationID.value_or(operationID)), chunkIndex(chunkIndex),
      text(std::move(text)), referenceWAVURL(std::move(referenceWAVURL)), voiceID(std::move(voiceID)),
      workerIndex(workerIndex), speed(speed), outputURL(std::move(outputURL)),
      capturesDetailedDiagnostics(capturesDetailedDiagnostics), sourceProjection(std::move(sourceProjection))
{
}

EngineAdapterDefaultSynthesisRequest::EngineAdapterDefaultSynthesisRequest(
    QUuid operationID, std::optional<QUuid> cancellationID, qint64 chunkIndex, QString text, QUrl outputURL,
    bool capturesDetailedDiagnostics)
    : operationID(operationID), cancellationID(cancellationID.value_or(operationID)), chunkIndex(chunkIndex),
      text(std::move(text)), outputURL(std::move(outputURL)),
      capturesDetailedDiagnostics(capturesDetailedDiagnostics)
{
}

} // namespace vz
