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
    return voiceregistry::decodeVoices<ChatterboxClonedVoice>(bytes);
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
