#include "Vevozozu/history/PlaylistAudioCacheMetadata.h"

#include "Vevozozu/history/PlaylistAudioManifest.h"
#include "Vevozozu/playlist/PlaylistJson.h"
#include "platform/core/ExternalJson.h"
#include "platform/core/Identifiers.h"

#include <algorithm>

namespace vz {

namespace pj = playlist_json;

nlohmann::json PlaylistAudioCacheMetadata::toJson() const
{
    nlohmann::json json;
    json["historyEntryID"] = uuidString(historyEntryID).toStdString();
    if (lastAccessedAt)
        json["lastAccessedAt"] = secondsSinceReferenceDate(*lastAccessedAt);
    json["keepAudio"] = keepAudio;
    return json;
}

Result<PlaylistAudioCacheMetadata, QString> PlaylistAudioCacheMetadata::fromJson(const nlohmann::json& json)
{
    return pj::decode([&] {
        pj::requireObject(json, "an index row");
        PlaylistAudioCacheMetadata row;
        row.historyEntryID = pj::uuid(json, "historyEntryID");
        // A time no date can hold counts as none (the file's own time stands in), so that writing the
        // index back does not turn it into another time.
        if (const auto seconds = pj::optionalNumber(json, "lastAccessedAt"))
            if (const QDateTime at = dateFromReferenceSeconds(*seconds); at.isValid())
                row.lastAccessedAt = at;
        row.keepAudio = pj::boolean(json, "keepAudio");
        return row;
    });
}

QByteArray encodeMetadataIndex(const QHash<QUuid, PlaylistAudioCacheMetadata>& index)
{
    QList<PlaylistAudioCacheMetadata> rows = index.values();
    std::sort(rows.begin(), rows.end(),
              [](const auto& a, const auto& b) { return uuidTextLess(a.historyEntryID, b.historyEntryID); });
    auto json = nlohmann::json::array();
    for (const auto& row : rows)
        json.push_back(row.toJson());
    return encodeCacheFile(json);
}

Result<QHash<QUuid, PlaylistAudioCacheMetadata>, QString> decodeMetadataIndex(const QByteArray& data)
{
    const auto json = parseExternalJson(data);
    if (!json)
        return fail(QStringLiteral("The cache index is not valid JSON."));
    if (!json->is_array())
        return fail(QStringLiteral("The cache index is not a list of rows."));
    QHash<QUuid, PlaylistAudioCacheMetadata> index;
    index.reserve(qsizetype(json->size()));
    for (const auto& element : *json) {
        auto row = PlaylistAudioCacheMetadata::fromJson(element);
        if (!row)
            return fail(row.error());
        index.insert(row->historyEntryID, *row);
    }
    return index;
}

QByteArray encodeMetadataJournalHeader(const QByteArray& indexDigest)
{
    return QByteArrayLiteral("{\"indexDigest\":\"") + indexDigest + QByteArrayLiteral("\"}");
}

QByteArray encodeMetadataJournalLine(const PlaylistAudioCacheMetadata& row)
{
    // Each line starts on a new one, so a line cut short by a kill spoils no later line.
    return '\n' + QByteArray::fromStdString(row.toJson().dump());
}

PlaylistAudioCacheJournal decodeMetadataJournal(const QByteArray& data, const QByteArray& indexDigest)
{
    PlaylistAudioCacheJournal journal;
    // JSON text holds no NUL, so the zeros a lost write can leave end a line as a line break does.
    const QList<QByteArray> lines = QByteArray(data).replace('\0', '\n').split('\n');
    const auto header = parseExternalJson(lines.front());
    if (!header || !header->is_object() || !header->contains("indexDigest") ||
        !(*header)["indexDigest"].is_string())
        return journal;
    if (QByteArray::fromStdString((*header)["indexDigest"].get<std::string>()) != indexDigest) {
        journal.header = PlaylistAudioCacheJournal::Header::ofAnotherIndex;
        return journal;
    }
    journal.header = PlaylistAudioCacheJournal::Header::ofThisIndex;
    for (qsizetype i = 1; i < lines.size(); ++i) {
        if (lines[i].trimmed().isEmpty())
            continue;
        ++journal.records;
        const auto json = parseExternalJson(lines[i]);
        auto row = json ? std::optional(PlaylistAudioCacheMetadata::fromJson(*json)) : std::nullopt;
        if (!row || !*row) {
            ++journal.skipped;
            continue;
        }
        journal.rows.append(std::move(**row));
    }
    return journal;
}

} // namespace vz
