#include "Vevozozu/engine-assets/ChatterboxClonedVoice.h"

#include "Vevozozu/engine-assets/detail/VoiceRegistryFile.h"

namespace vz {

QString ChatterboxClonedVoice::registryPath(const QString& voiceRoot)
{
    return voiceRoot + QStringLiteral("/custom_voices/registry.json");
}

Result<std::vector<ChatterboxClonedVoice>, QString>
ChatterboxClonedVoice::decodeRegistry(const QByteArray& bytes)
{
    using namespace voiceregistry;
    auto json = parseArray(bytes);
    if (!json)
        return fail(json.error());
    std::vector<ChatterboxClonedVoice> voices;
    qsizetype index = 0;
    for (const auto& entry : *json) {
        ChatterboxClonedVoice voice;
        if (auto problem = readEntry(entry, index,
                                     {{"id", &voice.id},
                                      {"backendID", &voice.backendID},
                                      {"displayName", &voice.displayName},
                                      {"assetRelativePath", &voice.assetRelativePath}},
                                     {{"createdAt", &voice.createdAt}, {"updatedAt", &voice.updatedAt}},
                                     &voice.assetRelativePath))
            return fail(*problem);
        voices.push_back(std::move(voice));
        ++index;
    }
    return voices;
}

RegistryLoadResult<ChatterboxClonedVoice> ChatterboxClonedVoice::loadRegistry(const QString& voiceRoot,
                                                                              const FileManaging& files)
{
    auto result = voiceregistry::load<ChatterboxClonedVoice>(files, registryPath(voiceRoot), voiceRoot,
                                                             registryLabel, &decodeRegistry);
    std::erase_if(result.values, [&](const ChatterboxClonedVoice& voice) {
        return !files.fileExists(voiceRoot + u'/' + voice.assetRelativePath);
    });
    return result;
}

} // namespace vz
