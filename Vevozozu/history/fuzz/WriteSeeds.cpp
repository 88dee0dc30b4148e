// Writes a manifest with a timed chunk, an index of two rows and a journal of two touches into the folder
// given, as the replay cache fuzzer's starting corpus.
#include "Vevozozu/history/PlaylistAudioCacheMetadata.h"
#include "Vevozozu/history/PlaylistAudioManifest.h"
#include "platform/core/AtomicFile.h"
#include "platform/core/Identifiers.h"
#include "shared-identity/EngineIdentifiers.h"

#include <QDir>
#include <cstdio>

using namespace vz;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vz_replay_cache_fuzz_seeds <folder>\n");
        return 2;
    }
    const QString text = QStringLiteral("Hello there.");
    PlaylistAudioManifest manifest;
    manifest.historyEntryID = parseUuid(QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F"));
    manifest.snapshot = makeSynthesisSnapshot(makeSynthesisSettingsPayload(QString(EngineIdentifier::tindrel),
                                                                           QStringLiteral("af_bella"),
                                                                           TindrelSpeechSettings(1.25), {}),
                                              text);
    PlaylistAudioManifestChunk chunk;
    chunk.index = 0;
    chunk.text = text;
    chunk.relativePath = PlaylistAudioManifestChunk::relativePathForIndex(0);
    chunk.sampleRate = 24000;
    chunk.durationSeconds = 0.5;
    chunk.durationWasVerified = true;
    auto timing = WordTimingTimeline::create(text.size(), 24000, 12000,
                                             {{{0, 5}, 0, 5000, WordTimingProvenance::engineNative},
                                              {{6, 6}, 5000, 12000, WordTimingProvenance::engineNative}});
    if (!timing)
        return 1;
    chunk.wordTiming = *timing;
    manifest.chunks = {chunk,
                       PlaylistAudioManifestChunk{1, QStringLiteral("More."), QStringLiteral("chunk-1.wav")}};

    QHash<QUuid, PlaylistAudioCacheMetadata> index;
    index.insert(manifest.historyEntryID,
                 {manifest.historyEntryID, dateFromReferenceSeconds(760000000.125), true});
    const QUuid other = parseUuid(QStringLiteral("0A8E4B9C-1D2F-4E3A-9B8C-7D6E5F4A3B2C"));
    index.insert(other, {other, std::nullopt, false});

    const QDir folder(QString::fromLocal8Bit(argv[1]));
    if (!writeFileAtomically(folder.filePath(QStringLiteral("manifest.json")),
                             encodeCacheFile(manifest.toJson())) ||
        !writeFileAtomically(folder.filePath(QStringLiteral("cache-index.json")),
                             encodeMetadataIndex(index)) ||
        !writeFileAtomically(folder.filePath(QStringLiteral("cache-index-touches.jsonl")),
                             encodeMetadataJournalHeader(QByteArrayLiteral("fuzz")) +
                                 encodeMetadataJournalLine(index.value(manifest.historyEntryID)) +
                                 encodeMetadataJournalLine(index.value(other))))
        return 1;
    return 0;
}
