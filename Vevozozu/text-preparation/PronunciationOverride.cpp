#include "Vevozozu/text-preparation/PronunciationOverride.h"

#include "platform/core/Identifiers.h"
#include "platform/log/Log.h"
#include "platform/preferences/PreferenceStore.h"

#include <QHashFunctions>
#include <nlohmann/json.hpp>

namespace vz {

namespace {

const QLoggingCategory& category()
{
    return logCategory("tts.pronunciation");
}

std::string utf8(const QString& s)
{
    return s.toStdString();
}
QString fromUtf8(const std::string& s)
{
    return QString::fromStdString(s);
}

} // namespace

QByteArray PronunciationOverride::encodeAll(const std::vector<PronunciationOverride>& overrides)
{
    nlohmann::ordered_json array = nlohmann::ordered_json::array();
    for (const auto& o : overrides) {
        nlohmann::ordered_json entry;
        entry["id"] = utf8(uuidString(o.id));
        entry["backendID"] = utf8(o.backendID);
        entry["writtenText"] = utf8(o.writtenText);
        entry["spokenSubstitution"] = utf8(o.spokenSubstitution);
        entry["isEnabled"] = o.isEnabled;
        array.push_back(std::move(entry));
    }
    // Invalid UTF-16 in a field is replaced rather than failing the whole list.
    const std::string text = array.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
    return QByteArray::fromStdString(text);
}

std::optional<std::vector<PronunciationOverride>> PronunciationOverride::decodeAll(const QByteArray& json)
{
    const auto parsed = nlohmann::json::parse(json.constBegin(), json.constEnd(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_array())
        return std::nullopt;
    std::vector<PronunciationOverride> out;
    out.reserve(parsed.size());
    for (const auto& entry : parsed) {
        if (!entry.is_object())
            return std::nullopt;
        const auto string = [&](const char* key) -> std::optional<QString> {
            const auto it = entry.find(key);
            if (it == entry.end() || !it->is_string())
                return std::nullopt;
            return fromUtf8(it->get<std::string>());
        };
        const auto id = string("id");
        const auto backendID = string("backendID");
        const auto writtenText = string("writtenText");
        const auto spokenSubstitution = string("spokenSubstitution");
        const auto enabled = entry.find("isEnabled");
        if (!id || !backendID || !writtenText || !spokenSubstitution || enabled == entry.end() ||
            !enabled->is_boolean())
            return std::nullopt;
        const QUuid uuid = parseUuid(*id);
        if (uuid.isNull() && *id != u"00000000-0000-0000-0000-000000000000")
            return std::nullopt;
        out.push_back({uuid, *backendID, *writtenText, *spokenSubstitution, enabled->get<bool>()});
    }
    return out;
}

std::vector<PronunciationOverride> PronunciationOverride::loadAll(const PreferenceStore& store)
{
    const auto data = store.dataValue(preferenceKey);
    if (!data)
        return {};
    if (auto decoded = decodeAll(*data))
        return std::move(*decoded);
    logWarning(category(), u"pronunciation overrides undecodable",
               {{"key", preferenceKey}, {"bytes", qint64(data->size())}});
    return {};
}

void PronunciationOverride::saveAll(const std::vector<PronunciationOverride>& overrides,
                                    PreferenceStore& store)
{
    // A stored list that loaded as empty because it did not decode is still the user's data: keep it
    // under its own key before the first save replaces it.
    if (const auto stored = store.value(preferenceKey)) {
        const auto* data = std::get_if<QByteArray>(&*stored);
        if (!data || !decodeAll(*data)) {
            store.setValue(undecodableBackupKey, *stored);
            logWarning(category(), u"pronunciation overrides backed up", {{"key", undecodableBackupKey}});
        }
    }
    store.setData(preferenceKey, encodeAll(overrides));
}

size_t qHash(const PronunciationOverride& o, size_t seed)
{
    return qHashMulti(seed, o.id, o.backendID, o.writtenText, o.spokenSubstitution, o.isEnabled);
}

} // namespace vz
