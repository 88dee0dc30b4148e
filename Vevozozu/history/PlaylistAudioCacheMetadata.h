#pragma once
// The cache index ("cache-index.json"): one row per entry with its last access and keep flag, and
// the in-memory records of what the entry folders take on disk.

#include "shared-identity/Result.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QUuid>
#include <optional>

#include <nlohmann/json.hpp>

namespace vz {

struct PlaylistAudioCacheMetadata {
    QUuid historyEntryID;
    std::optional<QDateTime> lastAccessedAt; // the age trimming goes by
    bool keepAudio = false;                  // never trimmed; every row the system makes carries false

    bool operator==(const PlaylistAudioCacheMetadata&) const = default;

    nlohmann::json toJson() const;
    static Result<PlaylistAudioCacheMetadata, QString> fromJson(const nlohmann::json& json);
};

// A row takes about 130 bytes, so this holds some 500,000 entries; a larger index is neither read nor
// written.
inline constexpr qint64 maximumMetadataIndexBytes = 64 * 1024 * 1024;

// The index file's rows, sorted by the upper-case UUID text.
QByteArray encodeMetadataIndex(const QHash<QUuid, PlaylistAudioCacheMetadata>& index);
// Fails as a whole on anything but an array of valid rows; of two rows for one entry the later wins.
Result<QHash<QUuid, PlaylistAudioCacheMetadata>, QString> decodeMetadataIndex(const QByteArray& data);

// The journal of touches beside the index: a header naming the digest of the index it belongs to, then one
// row per line, each line begun on a new one.
QByteArray encodeMetadataJournalHeader(const QByteArray& indexDigest);
QByteArray encodeMetadataJournalLine(const PlaylistAudioCacheMetadata& row);
struct PlaylistAudioCacheJournal {
    enum class Header { damaged, ofAnotherIndex, ofThisIndex };
    Header header = Header::damaged;
    QList<PlaylistAudioCacheMetadata> rows; // in the order written; only with a header of this index
    qsizetype records = 0;                  // lines that are not blank, the damaged ones too
    qsizetype skipped = 0;                  // lines damaged or cut short
};
PlaylistAudioCacheJournal decodeMetadataJournal(const QByteArray& data, const QByteArray& indexDigest);

struct PlaylistAudioCacheStorageEntry {
    QUuid historyEntryID;
    qint64 byteCount = 0; // the audio files, manifest left out
    std::optional<QDateTime> lastModifiedAt;

    bool operator==(const PlaylistAudioCacheStorageEntry&) const = default;
};

struct PlaylistAudioCacheStorageSnapshot {
    QList<PlaylistAudioCacheStorageEntry> entries; // sorted by UUID text

    bool operator==(const PlaylistAudioCacheStorageSnapshot&) const = default;
};

} // namespace vz
