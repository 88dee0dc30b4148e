#include "Vevozozu/engine-assets/PocketCustomVoice.h"

#include "Vevozozu/engine-assets/detail/VoiceRegistryFile.h"

namespace vz {

QString rawValue(PocketCustomVoice::ImportConditioningStyle style)
{
    return style == PocketCustomVoice::ImportConditioningStyle::normalized
               ? QStringLiteral("normalized")
               : QStringLiteral("preserveDynamics");
}

std::optional<PocketCustomVoice::ImportConditioningStyle> pocketImportConditioningStyle(const QString& raw)
{
    for (auto style : {PocketCustomVoice::ImportConditioningStyle::normalized,
                       PocketCustomVoice::ImportConditioningStyle::preserveDynamics})
        if (raw == rawValue(style))
            return style;
    return std::nullopt;
}

QString rawValue(PocketCustomVoice::AssetKind kind)
{
    switch (kind) {
    case PocketCustomVoice::AssetKind::sampleWAV:
        return QStringLiteral("sampleWAV");
    case PocketCustomVoice::AssetKind::promptNPZ:
        return QStringLiteral("promptNPZ");
    case PocketCustomVoice::AssetKind::preparedPromptSafetensors:
        break;
    }
    return QStringLiteral("preparedPromptSafetensors");
}

std::optional<PocketCustomVoice::AssetKind> pocketVoiceAssetKind(const QString& raw)
{
    using K = PocketCustomVoice::AssetKind;
    for (K kind : {K::sampleWAV, K::promptNPZ, K::preparedPromptSafetensors})
        if (raw == rawValue(kind))
            return kind;
    return std::nullopt;
}

QString PocketCustomVoice::registryPath(const QString& storageRoot)
{
    return storageRoot + QStringLiteral("/pocket_native_voices/registry.json");
}

Result<std::vector<PocketCustomVoice>, QString> PocketCustomVoice::decodeRegistry(const QByteArray& bytes)
{
    using namespace voiceregistry;
    return decodeVoices<PocketCustomVoice>(
        bytes,
        [](const nlohmann::json& entry, qsizetype index, PocketCustomVoice& voice) -> std::optional<QString> {
            const auto style =
                pocketImportConditioningStyle(text(entry, "importConditioningStyle").value_or(QString()));
            if (!style)
                return entryProblem(index, QStringLiteral("has no known \"importConditioningStyle\"."));
            voice.importConditioningStyle = *style;
            const auto kind = pocketVoiceAssetKind(text(entry, "assetKind").value_or(QString()));
            if (!kind)
                return entryProblem(index, QStringLiteral("has no known \"assetKind\"."));
            voice.assetKind = *kind;
            if (const auto it = entry.find("assetPackageID"); it != entry.end() && !it->is_null()) {
                if (!it->is_string())
                    return entryProblem(index, QStringLiteral("has an \"assetPackageID\" that is not text."));
                voice.assetPackageID = QString::fromStdString(it->get<std::string>());
            }
            return std::nullopt;
        },
        // Carried as the importer recorded it and never opened: the prepared voice is found by its
        // package, so an odd path hides nothing.
        false);
}

RegistryLoadResult<PocketCustomVoice> PocketCustomVoice::loadRegistry(const QString& storageRoot,
                                                                      const FileManaging& files)
{
    return voiceregistry::load<PocketCustomVoice>(files, registryPath(storageRoot), storageRoot,
                                                  registryLabel, &decodeRegistry);
}

} // namespace vz
