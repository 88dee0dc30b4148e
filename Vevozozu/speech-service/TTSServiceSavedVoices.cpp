// The saved voices of the native engines: both registries are loaded, entries whose files are gone
// or no longer verify are dropped, and at most one problem per registry is reported.

#include "Vevozozu/speech-service/detail/TTSServicePrivate.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace vz {

namespace {

struct ChatterboxRegistryLoad {
    std::vector<ChatterboxClonedVoice> voices;
    std::optional<RegistryLoadIssue> issue;
};

ChatterboxRegistryLoad loadChatterboxRegistry(const QString& voiceRoot)
{
    const QString path = QDir(voiceRoot).filePath(QStringLiteral("custom_voices/registry.json"));
    if (!QFileInfo(path).isFile())
        return {};
    QFile file(path);
    const auto issue = [&](const QString& message) {
        return ChatterboxRegistryLoad{
            {}, RegistryLoadIssue{QStringLiteral("Chatterbox cloned voice registry"), path, message}};
    };
    if (!file.open(QIODevice::ReadOnly))
        return issue(file.errorString());
    auto decoded = ChatterboxClonedVoice::decodeRegistry(file.readAll());
    if (!decoded.ok())
        return issue(decoded.error());
    auto voices = std::move(decoded.value());
    std::stable_sort(voices.begin(), voices.end(), [](const auto& a, const auto& b) {
        return QString::localeAwareCompare(a.displayName.toCaseFolded(), b.displayName.toCaseFolded()) < 0;
    });
    std::erase_if(voices, [&](const ChatterboxClonedVoice& voice) {
        return !QFileInfo::exists(QDir(voiceRoot).filePath(voice.assetRelativePath));
    });
    return {std::move(voices), std::nullopt};
}

} // namespace

SavedVoiceRegistryValidation TTSServicePrivate::validateSavedVoiceRegistries() const
{
    SavedVoiceRegistryValidation result;
    if (nativeAssets) {
        auto registry = nativeAssets->loadPocketRegistry();
        for (const auto& voice : registry.voices)
            if (nativeAssets->pocketVoiceArtifactVerifies(voice))
                result.pocketVoices.push_back(voice);
        if (registry.issue)
            result.issues[SavedVoiceRegistryKind::pocketCustom] = *registry.issue;
        else if (result.pocketVoices.size() < registry.voices.size())
            result.issues[SavedVoiceRegistryKind::pocketCustom] = RegistryLoadIssue{
                QStringLiteral("Pocket voice artifacts"), nativeAssets->pocketRegistryPath(),
                QStringLiteral("One or more saved voices are missing, damaged, or incompatible; "
                               "reimport the affected voices")};
    }
    auto chatterbox = loadChatterboxRegistry(storage.nativeChatterboxVoiceRoot);
    result.chatterboxVoices = std::move(chatterbox.voices);
    if (chatterbox.issue)
        result.issues[SavedVoiceRegistryKind::chatterbox] = *chatterbox.issue;
    return result;
}

std::vector<ChatterboxClonedVoice> TTSServicePrivate::loadChatterboxClonedVoiceRegistry() const
{
    return loadChatterboxRegistry(storage.nativeChatterboxVoiceRoot).voices;
}

} // namespace vz
