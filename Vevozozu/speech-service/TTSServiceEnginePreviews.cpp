// Pronunciation previews and the cached voice preview clips. A clip is regenerated carefully: the
// previous clip and metadata are parked under ".stale" names until the new pair is complete, and
// put back when the new metadata cannot be written. Identifiers that cannot name a file inside the
// preview root have no clip and make none.

#include "Vevozozu/speech-service/detail/TTSEngineRuntime.h"
#include "Vevozozu/speech-service/detail/VoicePreviewFiles.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/ExternalFile.h"
#include "shared-identity/EngineIdentifiers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace vz {

namespace {

void removeQuietly(const QString& path)
{
    if (QFileInfo::exists(path))
        QFile::remove(path);
}

void createFolder(const QString& folder)
{
    if (!QDir().mkpath(folder))
        throw DomainError(
            QStringLiteral("NSCocoaErrorDomain"), 513,
            QStringLiteral("The folder \"%1\" couldn't be created.").arg(QFileInfo(folder).fileName()));
}

} // namespace

Task<void>
TTSEngineRuntime::synthesizePronunciationPreview(QString text, QString voiceID, QString backendID,
                                                 std::optional<SynthesisSettingsSnapshot> synthesisSettings)
{
    if (!engineCatalogBackendIDs.count(backendID))
        throw ttsServiceError(TTSServiceError::previewBackendUnavailable);
    QString name = QStringLiteral("Kokoro");
    if (backendID == EngineIdentifier::pocketTTS) {
        requirePocketAssetsReady();
        name = QStringLiteral("Pocket TTS MLX");
    } else if (backendID == EngineIdentifier::chatterboxTurbo4Bit) {
        requireChatterboxAssetsReady();
        name = QStringLiteral("Chatterbox-Turbo 4-bit MLX");
    }
    m_previews.stopVoicePreview(false);
    auto chunk = co_await synthesizeChunk(std::move(text), 0, backendID, voiceID, QUuid::createUuid(),
                                          std::nullopt, std::move(synthesisSettings), std::nullopt);
    auto alive = weakLifetime();
    if (!alive)
        co_return;
    m_previews.playVoicePreview(chunk.audioURL.toLocalFile(), name + QStringLiteral(" preview"), backendID,
                                true);
}

QString TTSEngineRuntime::voicePreviewClipPath(const QString& backendID, const QString& voiceID) const
{
    return voicePreviewFileURLs(storage.voicePreviewRoot, backendID, voiceID).valueOr({}).audioPath;
}

QString TTSEngineRuntime::voicePreviewMetadataPath(const QString& backendID, const QString& voiceID) const
{
    return voicePreviewFileURLs(storage.voicePreviewRoot, backendID, voiceID).valueOr({}).metadataPath;
}

VoicePreviewCacheState
TTSEngineRuntime::voicePreviewCacheEntry(const QString& backendID, const QString& voiceID,
                                         const VoicePreviewMetadata& expectedMetadata) const
{
    const auto files = voicePreviewFileURLs(storage.voicePreviewRoot, backendID, voiceID);
    if (!files || !QFileInfo(files->audioPath).isFile())
        return {VoicePreviewCacheState::Kind::missing, std::nullopt};
    const QString& clip = files->audioPath;
    const QString& metadataPath = files->metadataPath;
    std::optional<VoicePreviewMetadata> stored;
    if (const auto bytes = readExternalFile(metadataPath, VoicePreviewMetadata::maximumFileBytes,
                                            storage.voicePreviewRoot)) {
        auto decoded = VoicePreviewMetadata::decodeJSON(*bytes);
        if (decoded.ok())
            stored = *decoded;
    }
    VoicePreviewCacheEntry entry{clip, metadataPath, stored, false};
    // A clip without a readable record is reused as it is.
    const bool current = !stored || stored->matches(expectedMetadata);
    return {current ? VoicePreviewCacheState::Kind::ready : VoicePreviewCacheState::Kind::old, entry};
}

Task<VoicePreviewCacheEntry>
TTSEngineRuntime::prepareVoicePreviewClip(QString backendID, QString voiceID, VoicePreviewMetadata metadata,
                                          std::optional<SynthesisSettingsSnapshot> synthesisSettings,
                                          bool forceRegenerate)
{
    if (!engineCatalogBackendIDs.count(backendID))
        throw ttsServiceError(TTSServiceError::previewClipEngineUnavailable);
    if (!forceRegenerate) {
        auto state = voicePreviewCacheEntry(backendID, voiceID, metadata);
        if (state.kind == VoicePreviewCacheState::Kind::ready)
            co_return *state.entry;
    }
    if (backendID == EngineIdentifier::pocketTTS)
        requirePocketAssetsReady();
    else if (backendID == EngineIdentifier::chatterboxTurbo4Bit)
        requireChatterboxAssetsReady();
    requireNativeStorageResolved();

    const auto files = voicePreviewFileURLs(storage.voicePreviewRoot, backendID, voiceID);
    if (!files)
        throw DomainError(QStringLiteral("Vevozozu.TTSService"), 4, files.error());
    const QString& clip = files->audioPath;
    const QString& metadataPath = files->metadataPath;
    const QString folder = QFileInfo(clip).absolutePath();
    createFolder(folder);

    const bool hadClip = QFileInfo::exists(clip);
    const bool hadMetadata = QFileInfo::exists(metadataPath);
    removeQuietly(files->staleAudioPath());
    removeQuietly(files->staleMetadataPath());
    if (hadClip)
        QFile::rename(clip, files->staleAudioPath());
    if (hadMetadata)
        QFile::rename(metadataPath, files->staleMetadataPath());

    co_await prepareBackend(backendID, voiceID, 1);
    auto chunk = co_await synthesizeChunk(metadata.previewText, 0, backendID, voiceID, QUuid::createUuid(),
                                          clip, std::move(synthesisSettings), std::nullopt);

    QString writeError;
    bool written = QDir().mkpath(folder);
    if (!written)
        writeError =
            QStringLiteral("The folder \"%1\" couldn't be created.").arg(QFileInfo(folder).fileName());
    else
        written = writeFileAtomically(metadataPath, metadata.encodedJSON(), &writeError);
    if (!written) {
        removeQuietly(clip);
        removeQuietly(metadataPath);
        if (hadClip)
            QFile::rename(files->staleAudioPath(), clip);
        if (hadMetadata)
            QFile::rename(files->staleMetadataPath(), metadataPath);
        throw DomainError(QStringLiteral("NSCocoaErrorDomain"), 513, writeError);
    }
    removeQuietly(files->staleAudioPath());
    removeQuietly(files->staleMetadataPath());
    co_return VoicePreviewCacheEntry{chunk.audioURL.toLocalFile(), metadataPath, metadata, true};
}

void TTSEngineRuntime::removeVoicePreviewClip(const QString& backendID, const QString& voiceID) const
{
    vz::removeVoicePreviewClip(storage.voicePreviewRoot, backendID, voiceID);
}

} // namespace vz
