#pragma once
// The Playlist cursor: a segment of an item and a place in its text, saved so reading resumes there.

#include "shared-identity/Result.h"

#include <QByteArray>
#include <QString>
#include <QUuid>
#include <optional>

#include <nlohmann/json.hpp>

namespace vz {

struct PlaylistPlaybackLocation {
    QUuid itemID;
    QUuid segmentID;
    qint64 sourceUTF16Index = 0; // into the segment's fullText
    qint64 chunkIndex = 0;
    std::optional<double> approximateElapsedSeconds;
    // true: the segment played to its end. Written as true or not at all.
    std::optional<bool> terminalCompletion;

    bool operator==(const PlaylistPlaybackLocation&) const = default;

    // Compact, field order; absent optionals are left out.
    nlohmann::ordered_json toJson() const;
    // Fails for an elapsed time that is no finite number, which JSON cannot hold.
    Result<QByteArray, QString> encoded() const;
    // The four always-present keys are required with their types; a missing or null optional reads as
    // absent; other keys are ignored. The error names what was wrong.
    static Result<PlaylistPlaybackLocation, QString> fromJson(const nlohmann::json& json);
    static Result<PlaylistPlaybackLocation, QString> decoded(const QByteArray& bytes);
};

} // namespace vz
