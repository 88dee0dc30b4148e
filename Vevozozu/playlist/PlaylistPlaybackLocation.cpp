#include "Vevozozu/playlist/PlaylistPlaybackLocation.h"

#include "Vevozozu/playlist/PlaylistJson.h"
#include "platform/core/Identifiers.h"

#include <cmath>

namespace vz {

namespace pj = playlist_json;

nlohmann::ordered_json PlaylistPlaybackLocation::toJson() const
{
    nlohmann::ordered_json json;
    json["itemID"] = uuidString(itemID).toStdString();
    json["segmentID"] = uuidString(segmentID).toStdString();
    json["sourceUTF16Index"] = sourceUTF16Index;
    json["chunkIndex"] = chunkIndex;
    if (approximateElapsedSeconds)
        json["approximateElapsedSeconds"] = *approximateElapsedSeconds;
    if (terminalCompletion)
        json["terminalCompletion"] = *terminalCompletion;
    return json;
}

Result<QByteArray, QString> PlaylistPlaybackLocation::encoded() const
{
    if (approximateElapsedSeconds && !std::isfinite(*approximateElapsedSeconds))
        return fail(QStringLiteral("The Playlist location's elapsed time is not a finite number."));
    return QByteArray::fromStdString(toJson().dump());
}

Result<PlaylistPlaybackLocation, QString> PlaylistPlaybackLocation::fromJson(const nlohmann::json& json)
{
    return pj::decode([&] {
        pj::requireObject(json, "a Playlist location");
        return PlaylistPlaybackLocation{pj::uuid(json, "itemID"),
                                        pj::uuid(json, "segmentID"),
                                        pj::integer(json, "sourceUTF16Index"),
                                        pj::integer(json, "chunkIndex"),
                                        pj::optionalNumber(json, "approximateElapsedSeconds"),
                                        pj::optionalBoolean(json, "terminalCompletion")};
    });
}

Result<PlaylistPlaybackLocation, QString> PlaylistPlaybackLocation::decoded(const QByteArray& bytes)
{
    const auto json = nlohmann::json::parse(bytes.constBegin(), bytes.constEnd(), nullptr, false);
    if (json.is_discarded())
        return fail(QStringLiteral("The saved Playlist location is not valid JSON."));
    return fromJson(json);
}

} // namespace vz
