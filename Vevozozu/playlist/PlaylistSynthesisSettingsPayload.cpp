#include "Vevozozu/playlist/PlaylistSynthesisSettingsPayload.h"

#include "Vevozozu/playlist/PlaylistJson.h"

#include <QCryptographicHash>

#include <cmath>

namespace vz {

namespace pj = playlist_json;

namespace {

template <class Settings> std::optional<Settings> speechSettings(const nlohmann::json& json, const char* key)
{
    const auto* value = pj::present(json, key);
    if (!value)
        return std::nullopt;
    auto decoded = Settings::fromJson(*value);
    if (!decoded)
        throw pj::DecodeError{decoded.error()};
    return std::move(decoded).value();
}

bool isFinite(const std::optional<double>& speed)
{
    return !speed || std::isfinite(*speed);
}

template <class Settings> std::optional<double> speed(const std::optional<Settings>& settings)
{
    return settings ? std::optional(settings->speedMultiplier()) : std::nullopt;
}

QString describe(const QString& name, const std::optional<double>& speed)
{
    return name + QStringLiteral(": ") + (speed ? QString::number(*speed, 'g', 17) : QStringLiteral("nil"));
}

// Quoted so that no text can pose as a field boundary.
QString quoted(const QString& text)
{
    QString out = text;
    out.replace(u'\\', QStringLiteral("\\\\")).replace(u'"', QStringLiteral("\\\""));
    return u'"' + out + u'"';
}

} // namespace

nlohmann::json PlaylistSynthesisSettingsPayload::toJson() const
{
    nlohmann::json json;
    json["backendID"] = backendID.toStdString();
    json["voiceID"] = voiceID.toStdString();
    if (kokoroSpeechSettings)
        json["kokoroSpeechSettings"] = kokoroSpeechSettings->toJson();
    if (supertonicSpeechSettings)
        json["supertonicSpeechSettings"] = supertonicSpeechSettings->toJson();
    auto overrides = nlohmann::json::array();
    for (const auto& o : pronunciationOverrides)
        overrides.push_back({{"backendID", o.backendID.toStdString()},
                             {"writtenText", o.writtenText.toStdString()},
                             {"spokenSubstitution", o.spokenSubstitution.toStdString()},
                             {"isEnabled", o.isEnabled}});
    json["pronunciationOverrides"] = std::move(overrides);
    return json;
}

Result<PlaylistSynthesisSettingsPayload, QString>
PlaylistSynthesisSettingsPayload::fromJson(const nlohmann::json& json)
{
    return pj::decode([&] {
        pj::requireObject(json, "a settings payload");
        PlaylistSynthesisSettingsPayload payload;
        payload.backendID = pj::string(json, "backendID");
        payload.voiceID = pj::string(json, "voiceID");
        payload.kokoroSpeechSettings = speechSettings<TindrelSpeechSettings>(json, "kokoroSpeechSettings");
        payload.supertonicSpeechSettings =
            speechSettings<SupertonicSpeechSettings>(json, "supertonicSpeechSettings");
        for (const auto& o : pj::array(json, "pronunciationOverrides")) {
            pj::requireObject(o, "a pronunciation override");
            payload.pronunciationOverrides.append({pj::string(o, "backendID"), pj::string(o, "writtenText"),
                                                   pj::string(o, "spokenSubstitution"),
                                                   pj::boolean(o, "isEnabled")});
        }
        return payload;
    });
}

QString PlaylistSynthesisSettingsPayload::textualDescription() const
{
    QStringList overrides;
    for (const auto& o : pronunciationOverrides)
        overrides << QStringLiteral("(%1, %2, %3, %4)")
                         .arg(quoted(o.backendID), quoted(o.writtenText), quoted(o.spokenSubstitution),
                              o.isEnabled ? QStringLiteral("true") : QStringLiteral("false"));
    return QStringLiteral("PlaylistSynthesisSettingsPayload(backendID: %1, voiceID: %2, %3, %4, "
                          "pronunciationOverrides: [%5])")
        .arg(quoted(backendID), quoted(voiceID),
             describe(QStringLiteral("kokoroSpeechSettings"), speed(kokoroSpeechSettings)),
             describe(QStringLiteral("supertonicSpeechSettings"), speed(supertonicSpeechSettings)),
             overrides.join(QStringLiteral(", ")));
}

QString sha256HexDigest(const QByteArray& bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QString settingsSignature(const PlaylistSynthesisSettingsPayload& payload)
{
    // JSON has no form for NaN or infinity (nlohmann would write null, making them all equal).
    if (isFinite(speed(payload.kokoroSpeechSettings)) && isFinite(speed(payload.supertonicSpeechSettings))) {
        try {
            return sha256HexDigest(QByteArray::fromStdString(payload.toJson().dump()));
        } catch (const nlohmann::json::exception&) {
            // Text that is not valid UTF-8; the description below still tells payloads apart.
        }
    }
    return sha256HexDigest(payload.textualDescription().toUtf8());
}

} // namespace vz
