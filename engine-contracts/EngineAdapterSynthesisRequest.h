#pragma once
// One chunk synthesis request handed to an engine adapter. Built once and never changed; without
// an explicit cancellation identifier the request is cancelled under its operation identifier.

#include "word-timing/SynthesisTextProjection.h"

#include <QString>
#include <QUrl>
#include <QUuid>
#include <QtGlobal>
#include <optional>

namespace vz {

struct EngineAdapterSynthesisRequest {
    EngineAdapterSynthesisRequest(QUuid operationID, std::optional<QUuid> cancellationID, qint64 chunkIndex,
                                  QString text, QUrl referenceWAVURL, std::optional<QString> voiceID,
                                  int workerIndex = 0, float speed = 1.0f, QUrl outputURL = {},
                                  bool capturesDetailedDiagnostics = false,
                                  std::optional<SynthesisTextProjection> sourceProjection = std::nullopt);

    QUuid operationID;
    QUuid cancellationID;
    qint64 chunkIndex;
    QString text;
    QUrl referenceWAVURL;           // cloned-voice engines only
    std::optional<QString> voiceID; // absent: the engine's default voice
    int workerIndex;
    float speed;
    QUrl outputURL; // where the adapter writes the chunk's audio file
    bool capturesDetailedDiagnostics;
    std::optional<SynthesisTextProjection> sourceProjection;
};

// For engines that speak in a built-in voice without a voice identifier or reference recording.
struct EngineAdapterDefaultSynthesisRequest {
    EngineAdapterDefaultSynthesisRequest(QUuid operationID, std::optional<QUuid> cancellationID,
                                         qint64 chunkIndex, QString text, QUrl outputURL,
                                         bool capturesDetailedDiagnostics = false);

    QUuid operationID;
    QUuid cancellationID;
    qint64 chunkIndex;
    QString text;
    QUrl outputURL;
    bool capturesDetailedDiagnostics;
};

} // namespace vz
