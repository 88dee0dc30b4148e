#pragma once
// The content of a cached read's "manifest.json": what its audio was made with and what is known
// about each chunk file. Keys are the field names; optional values are left out when absent and read
// as absent when missing or null; unknown keys are ignored.

#include "Vevozozu/history/PlaylistSynthesisSnapshot.h"
#include "shared-identity/Result.h"
#include "word-timing/WordTimingTimeline.h"

#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

#include <nlohmann/json.hpp>

namespace vz {

struct PlaylistAudioManifestChunk {
    qint64 index = 0; // the chunk's index within the read, unique within a manifest
    QString text;
    QString relativePath; // inside the entry folder
    std::optional<double> sampleRate;
    std::optional<double> durationSeconds;
    std::optional<bool> durationWasVerified;
    std::optional<WordTimingTimeline> wordTiming;
    std::optional<qint64> wordTimingRegenerationAttempts;

    bool operator==(const PlaylistAudioManifestChunk&) const = default;

    // "chunk-<index>.wav", the index in decimal without leading zeros.
    static QString relativePathForIndex(qint64 index);

    nlohmann::json toJson() const;
    static Result<PlaylistAudioManifestChunk, QString> fromJson(const nlohmann::json& json);
};

struct PlaylistAudioManifest {
    static constexpr qint64 currentSchemaVersion = 2;
    // The file carries its read's text and every word's timing, about 250 bytes a word indented (a 2 MB
    // read makes about 90 MB). A larger one is neither read nor written.
    static constexpr qint64 maximumFileBytes = 256 * 1024 * 1024;

    qint64 schemaVersion = currentSchemaVersion; // kept as read when a manifest is saved again
    QUuid historyEntryID;                        // also the name of the folder holding the manifest
    PlaylistSynthesisSnapshot snapshot;
    QList<PlaylistAudioManifestChunk> chunks; // in planned order

    bool operator==(const PlaylistAudioManifest&) const = default;

    nlohmann::json toJson() const;
    static Result<PlaylistAudioManifest, QString> fromJson(const nlohmann::json& json);
};

// Indented JSON with sorted keys, as every cache file is written.
QByteArray encodeCacheFile(const nlohmann::json& json);

} // namespace vz
