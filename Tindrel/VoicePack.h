#pragma once
// One voice: a generic style vector and style vectors by phoneme-token count, read from a ".bin"
// pack or a ".json" embedding.

#include "Tindrel/KokoroEngineError.h"
#include "shared-identity/Result.h"

#include <QString>
#include <optional>
#include <vector>

namespace vz::tindrel {

struct VoicePack {
    std::vector<float> generic;
    std::vector<std::optional<std::vector<float>>> indexed;
    qint64 maxIndex = -1;

    // Highest position a ".json" member may name; members above it are ignored, so a file cannot
    // make us allocate without bound.
    static constexpr qint64 maximumJSONIndex = 4096;

    static Result<VoicePack, KokoroEngineError> loadBinary(const QString& path);
    static Result<VoicePack, KokoroEngineError> loadJSON(const QString& path);
    // The pack a file of that content makes; fileName is used in error texts.
    static Result<VoicePack, KokoroEngineError> fromBinary(const QByteArray& data, const QString& fileName);
    static Result<VoicePack, KokoroEngineError> fromJSON(const QByteArray& data, const QString& fileName);

    // The vector for a chunk of tokenCount phoneme tokens: position tokenCount − 1, else the nearest
    // filled position (the lower one on a tie), else the generic vector.
    const std::vector<float>& styleVector(qint64 tokenCount) const;

    bool operator==(const VoicePack&) const = default;
};

} // namespace vz::tindrel
