#include "Vevozozu/history/PlaylistSynthesisSnapshot.h"

#include "Vevozozu/chunking/ReadNowChunker.h"
#include "Vevozozu/chunking/ReadNowPlaybackPolicy.h"
#include "Vevozozu/playlist/PlaylistJson.h"

#include <algorithm>
#include <tuple>

namespace vz {

namespace pj = playlist_json;

nlohmann::json PlaylistSynthesisSnapshot::toJson() const
{
    nlohmann::json json;
    json["backendID"] = backendID.toStdString();
    json["voiceID"] = voiceID.toStdString();
    json["settingsSignature"] = settingsSignature.toStdString();
    json["chunkerVersion"] = chunkerVersion.toStdString();
    json["textSignature"] = textSignature.toStdString();
    if (settingsPayload)
        json["settingsPayload"] = settingsPayload->toJson();
    return json;
}

Result<PlaylistSynthesisSnapshot, QString> PlaylistSynthesisSnapshot::fromJson(const nlohmann::json& json)
{
    return pj::decode([&] {
        pj::requireObject(json, "a synthesis snapshot");
        PlaylistSynthesisSnapshot snapshot;
        snapshot.backendID = pj::string(json, "backendID");
        snapshot.voiceID = pj::string(json, "voiceID");
        snapshot.settingsSignature = pj::string(json, "settingsSignature");
        snapshot.chunkerVersion = pj::string(json, "chunkerVersion");
        snapshot.textSignature = pj::string(json, "textSignature");
        if (const auto* payload = pj::present(json, "settingsPayload")) {
            auto decoded = PlaylistSynthesisSettingsPayload::fromJson(*payload);
            if (!decoded)
                throw pj::DecodeError{decoded.error()};
            snapshot.settingsPayload = std::move(decoded).value();
        }
        return snapshot;
    });
}

size_t qHash(const PlaylistSynthesisSnapshot& s, size_t seed)
{
    return qHashMulti(seed, s.backendID, s.voiceID, s.settingsSignature, s.chunkerVersion, s.textSignature);
}

QString textSignature(const QString& fullText)
{
    return sha256HexDigest(fullText.toUtf8());
}

PlaylistSynthesisSettingsPayload
makeSynthesisSettingsPayload(const QString& backendID, const QString& voiceID,
                             const TindrelSpeechSettings& kokoroSpeechSettings,
                             const std::vector<PronunciationOverride>& pronunciationOverrides)
{
    PlaylistSynthesisSettingsPayload payload;
    payload.backendID = backendID;
    payload.voiceID = voiceID;
    if (isTindrelBackend(backendID))
        payload.kokoroSpeechSettings = kokoroSpeechSettings;
    for (const auto& o : pronunciationOverrides)
        if (o.isEnabled && o.backendID == backendID && !o.writtenText.trimmed().isEmpty() &&
            !o.spokenSubstitution.trimmed().isEmpty())
            payload.pronunciationOverrides.append(
                {o.backendID, o.writtenText, o.spokenSubstitution, o.isEnabled});
    std::sort(payload.pronunciationOverrides.begin(), payload.pronunciationOverrides.end(),
              [](const PlaylistPronunciationOverride& a, const PlaylistPronunciationOverride& b) {
                  return std::tie(a.backendID, a.writtenText, a.spokenSubstitution) <
                         std::tie(b.backendID, b.writtenText, b.spokenSubstitution);
              });
    return payload;
}

PlaylistSynthesisSnapshot makeSynthesisSnapshot(const PlaylistSynthesisSettingsPayload& payload,
                                                const QString& fullText)
{
    return {payload.backendID,          payload.voiceID,
            settingsSignature(payload), ReadNowChunker::chunkerVersion(payload.backendID),
            textSignature(fullText),    payload};
}

} // namespace vz
