#include "Vevozozu/history/PlaylistAudioManifest.h"

#include "Vevozozu/playlist/PlaylistJson.h"
#include "platform/core/Identifiers.h"

namespace vz {

namespace pj = playlist_json;

QString PlaylistAudioManifestChunk::relativePathForIndex(qint64 index)
{
    return QStringLiteral("chunk-%1.wav").arg(index);
}

nlohmann::json PlaylistAudioManifestChunk::toJson() const
{
    nlohmann::json json;
    json["index"] = index;
    json["text"] = text.toStdString();
    json["relativePath"] = relativePath.toStdString();
    if (sampleRate)
        json["sampleRate"] = *sampleRate;
    if (durationSeconds)
        json["durationSeconds"] = *durationSeconds;
    if (durationWasVerified)
        json["durationWasVerified"] = *durationWasVerified;
    if (wordTiming)
        json["wordTiming"] = wordTiming->toJson();
    if (wordTimingRegenerationAttempts)
        json["wordTimingRegenerationAttempts"] = *wordTimingRegenerationAttempts;
    return json;
}

Result<PlaylistAudioManifestChunk, QString> PlaylistAudioManifestChunk::fromJson(const nlohmann::json& json)
{
    return pj::decode([&] {
        pj::requireObject(json, "a manifest chunk");
        PlaylistAudioManifestChunk chunk;
        chunk.index = pj::integer(json, "index");
        chunk.text = pj::string(json, "text");
        chunk.relativePath = pj::string(json, "relativePath");
        chunk.sampleRate = pj::optionalNumber(json, "sampleRate");
        chunk.durationSeconds = pj::optionalNumber(json, "durationSeconds");
        chunk.durationWasVerified = pj::optionalBoolean(json, "durationWasVerified");
        if (const auto* timing = pj::present(json, "wordTiming")) {
            auto decoded = WordTimingTimeline::fromJson(*timing);
            if (!decoded)
                throw pj::DecodeError{decoded.error().message};
            chunk.wordTiming = std::move(decoded).value();
        }
        if (pj::present(json, "wordTimingRegenerationAttempts"))
            chunk.wordTimingRegenerationAttempts = pj::integer(json, "wordTimingRegenerationAttempts");
        return chunk;
    });
}

nlohmann::json PlaylistAudioManifest::toJson() const
{
    nlohmann::json json;
    json["schemaVersion"] = schemaVersion;
    json["historyEntryID"] = uuidString(historyEntryID).toStdString();
    json["snapshot"] = snapshot.toJson();
    auto list = nlohmann::json::array();
    for (const auto& chunk : chunks)
        list.push_back(chunk.toJson());
    json["chunks"] = std::move(list);
    return json;
}

Result<PlaylistAudioManifest, QString> PlaylistAudioManifest::fromJson(const nlohmann::json& json)
{
    return pj::decode([&] {
        pj::requireObject(json, "a manifest");
        PlaylistAudioManifest manifest;
        manifest.schemaVersion = pj::integer(json, "schemaVersion");
        manifest.historyEntryID = pj::uuid(json, "historyEntryID");
        const auto* snapshot = pj::present(json, "snapshot");
        if (!snapshot)
            throw pj::DecodeError{QStringLiteral("No value associated with key \"snapshot\".")};
        auto decodedSnapshot = PlaylistSynthesisSnapshot::fromJson(*snapshot);
        if (!decodedSnapshot)
            throw pj::DecodeError{decodedSnapshot.error()};
        manifest.snapshot = std::move(decodedSnapshot).value();
        for (const auto& element : pj::array(json, "chunks")) {
            auto chunk = PlaylistAudioManifestChunk::fromJson(element);
            if (!chunk)
                throw pj::DecodeError{chunk.error()};
            manifest.chunks.append(std::move(chunk).value());
        }
        return manifest;
    });
}

QByteArray encodeCacheFile(const nlohmann::json& json)
{
    // nlohmann::json keeps object keys sorted.
    return QByteArray::fromStdString(json.dump(2, ' ', false, nlohmann::json::error_handler_t::replace));
}

} // namespace vz
