/*
 * Turns a voice preview's metadata into JSON text and back, and decides whether stored metadata
 * still describes the preview that is wanted now. Decoding checks the shape and types of the
 * fields and stops at the first problem with a message. It accepts any integer cache version,
 * because judging the version is left to the match. The encoder and decoder share key names and
 * the two voice kind spellings, so a change to one has to be made in the other.
 */
#include "Vevozozu/speech-service/SpeechServiceRecords.h"

#include "platform/core/ExternalJson.h"

#include <nlohmann/json.hpp>

namespace vz {

namespace {

// Treats canonically equivalent spellings as equal: "é" as the single U+00E9 and as "e" plus
// U+0301 both normalize to the same text. The plain comparison comes first, so identical strings
// skip the normalization.
bool unicodeEqual(const QString& a, const QString& b)
{
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

std::string text(const QString& s)
{
    return s.toStdString();
}

} // namespace

// True only for cache version 1 on this side; the version of the expected record is not looked at.
// The generation time is left out of the comparison, so two records that differ only in when they
// were made still match.
bool VoicePreviewMetadata::matches(const VoicePreviewMetadata& expected) const
{
    const auto& mine = generatedWith;
    const auto& theirs = expected.generatedWith;
    if (cacheVersion != 1 || voiceKind != expected.voiceKind)
        return false;
    for (const auto& [a, b] : {std::pair{&backendID, &expected.backendID},
                               {&voiceID, &expected.voiceID},
                               {&voiceDisplayName, &expected.voiceDisplayName},
                               {&spokenName, &expected.spokenName},
                               {&previewText, &expected.previewText},
                               {&mine.signature, &theirs.signature}})
        if (!unicodeEqual(*a, *b))
            return false;
    // An absent badge and an empty one differ: presence has to agree before the texts are
    // compared, which also keeps the dereference of the other side valid.
    if (mine.badge.has_value() != theirs.badge.has_value() ||
        (mine.badge && !unicodeEqual(*mine.badge, *theirs.badge)))
        return false;
    if (mine.details.size() != theirs.details.size())
        return false;
    // Details are compared by position, so the same entries in another order do not match. The
    // size check above keeps the index within both lists.
    for (size_t i = 0; i < mine.details.size(); ++i)
        if (!unicodeEqual(mine.details[i], theirs.details[i]))
            return false;
    return true;
}

QByteArray VoicePreviewMetadata::encodedJSON() const
{
    nlohmann::json snapshot = {{"signature", text(generatedWith.signature)},
                               {"details", nlohmann::json::array()}};
    // The key is left out when there is no badge, which the decoder reads back as no badge. An
    // empty details list is still written as an array, since the decoder requires that key.
    if (generatedWith.badge)
        snapshot["badge"] = text(*generatedWith.badge);
    for (const auto& d : generatedWith.details)
        snapshot["details"].push_back(text(d));
    // nlohmann's object keeps its keys sorted.
    const nlohmann::json json = {
        {"cacheVersion", cacheVersion},
        {"backendID", text(backendID)},
        {"voiceID", text(voiceID)},
        {"voiceDisplayName", text(voiceDisplayName)},
        {"voiceKind", voiceKind == BackendVoiceKind::builtIn ? "builtIn" : "imported"},
        {"spokenName", text(spokenName)},
        {"previewText", text(previewText)},
        {"generatedAt", text(generatedAt.toUTC().toString(Qt::ISODate))},
        {"generatedWith", snapshot},
    };
    return QByteArray::fromStdString(json.dump(2));
}

Result<VoicePreviewMetadata, QString> VoicePreviewMetadata::decodeJSON(const QByteArray& bytes)
{
    const auto parsed = parseExternalJson(bytes);
    if (!parsed || !parsed->is_object())
        return fail(QStringLiteral("The preview metadata is not a JSON object."));
    const nlohmann::json& json = *parsed;
    // Gives nothing both for a missing key and for a value of another type, so callers report the
    // two cases with one message.
    auto str = [&](const nlohmann::json& object, const char* key) -> std::optional<QString> {
        const auto it = object.find(key);
        if (it == object.end() || !it->is_string())
            return std::nullopt;
        return QString::fromStdString(it->get<std::string>());
    };
    VoicePreviewMetadata m;
    const auto version = json.find("cacheVersion");
    // A number written as 1.0 is a floating-point value to the parser and is refused here.
    if (version == json.end() || !version->is_number_integer())
        return fail(QStringLiteral("\"cacheVersion\" is missing or not an integer."));
    m.cacheVersion = version->get<qint64>();
    const std::pair<const char*, QString*> fields[] = {
        {"backendID", &m.backendID},
        {"voiceID", &m.voiceID},
        {"voiceDisplayName", &m.voiceDisplayName},
        {"spokenName", &m.spokenName},
        {"previewText", &m.previewText},
    };
    for (const auto& [key, target] : fields) {
        auto v = str(json, key);
        if (!v)
            return fail(QStringLiteral("\"%1\" is missing or not a string.").arg(QLatin1String(key)));
        *target = *v;
    }
    const auto kind = str(json, "voiceKind");
    // An empty optional equals neither literal, so a missing kind ends in the same error as an
    // unknown one.
    if (kind == QStringLiteral("builtIn"))
        m.voiceKind = BackendVoiceKind::builtIn;
    else if (kind == QStringLiteral("imported"))
        m.voiceKind = BackendVoiceKind::imported;
    else
        return fail(QStringLiteral("\"voiceKind\" is not a voice kind."));
    const auto date = str(json, "generatedAt");
    m.generatedAt = date ? QDateTime::fromString(*date, Qt::ISODate) : QDateTime();
    if (!m.generatedAt.isValid())
        return fail(QStringLiteral("\"generatedAt\" is not an ISO 8601 date."));
    const auto with = json.find("generatedWith");
    if (with == json.end() || !with->is_object())
        return fail(QStringLiteral("\"generatedWith\" is missing or not an object."));
    auto signature = str(*with, "signature");
    if (!signature)
        return fail(QStringLiteral("\"signature\" is missing or not a string."));
    m.generatedWith.signature = *signature;
    // An explicit null counts as no badge. The contains test has to come first, because indexing a
    // const JSON object with an absent key is undefined.
    if (with->contains("badge") && !(*with)["badge"].is_null()) {
        auto badge = str(*with, "badge");
        if (!badge)
            return fail(QStringLiteral("\"badge\" is not a string."));
        m.generatedWith.badge = *badge;
    }
    const auto details = with->find("details");
    if (details == with->end() || !details->is_array())
        return fail(QStringLiteral("\"details\" is missing or not an array."));
    for (const auto& d : *details) {
        if (!d.is_string())
            return fail(QStringLiteral("\"details\" holds a value that is not a string."));
        m.generatedWith.details.push_back(QString::fromStdString(d.get<std::string>()));
    }
    return m;
}

} // namespace vz
