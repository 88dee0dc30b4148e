#include "Vevozozu/engine-assets/ChatterboxClonedVoice.h"

#include "Vevozozu/engine-assets/AssetPackageRecords.h"
#include "platform/core/ExternalJson.h"

#include <nlohmann/json.hpp>

namespace vz {

namespace {

std::optional<QString> stringField(const nlohmann::json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_string())
        return std::nullopt;
    return QString::fromStdString(it->get<std::string>());
}

} // namespace

Result<std::vector<ChatterboxClonedVoice>, QString>
ChatterboxClonedVoice::decodeRegistry(const QByteArray& bytes)
{
    const auto parsed = parseExternalJson(bytes);
    if (!parsed)
        return fail(QStringLiteral("The data couldn't be read because it isn't in the correct format."));
    const nlohmann::json& json = *parsed;
    if (!json.is_array())
        return fail(QStringLiteral("Expected to decode an array of voices but found another value instead."));
    std::vector<ChatterboxClonedVoice> voices;
    int index = 0;
    for (const auto& entry : json) {
        if (!entry.is_object())
            return fail(QStringLiteral("Entry %1 of the voice registry is not an object.").arg(index));
        ChatterboxClonedVoice voice;
        const std::pair<const char*, QString*> strings[] = {{"id", &voice.id},
                                                            {"backendID", &voice.backendID},
                                                            {"displayName", &voice.displayName},
                                                            {"assetRelativePath", &voice.assetRelativePath}};
        for (const auto& [key, target] : strings) {
            auto value = stringField(entry, key);
            if (!value)
                return fail(QStringLiteral("Entry %1 of the voice registry has no text \"%2\".")
                                .arg(index)
                                .arg(QLatin1String(key)));
            *target = *value;
        }
        // The registry comes from outside the application: its path must stay below the voice root.
        if (!AssetPackageFileDescriptor::isSafeRelativePath(voice.assetRelativePath))
            return fail(
                QStringLiteral("Entry %1 of the voice registry names an unsafe file path.").arg(index));
        const std::pair<const char*, QDateTime*> dates[] = {{"createdAt", &voice.createdAt},
                                                            {"updatedAt", &voice.updatedAt}};
        for (const auto& [key, target] : dates) {
            auto text = stringField(entry, key);
            const QDateTime date = text ? QDateTime::fromString(*text, Qt::ISODate) : QDateTime();
            if (!date.isValid())
                return fail(QStringLiteral("Entry %1 of the voice registry has no ISO 8601 date \"%2\".")
                                .arg(index)
                                .arg(QLatin1String(key)));
            *target = date;
        }
        voices.push_back(std::move(voice));
        ++index;
    }
    return voices;
}

} // namespace vz
