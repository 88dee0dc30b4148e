// libFuzzer target: the readers of the replay-audio cache's manifest, index and journal of touches, files
// below the Playlist folder that any program of the user can write (tools/fuzz runs it). Whatever the bytes,
// each reader answers its record or an error, never an exception; a record that decodes survives the cache
// file's own layout unchanged.
#include "Vevozozu/history/PlaylistAudioCacheMetadata.h"
#include "Vevozozu/history/PlaylistAudioManifest.h"
#include "platform/core/ExternalJson.h"

#include <cstdint>
#include <cstdlib>

using namespace vz;

namespace {

std::optional<PlaylistAudioManifest> manifestOf(QByteArrayView bytes)
{
    const auto json = parseExternalJson(bytes);
    if (!json)
        return std::nullopt;
    auto manifest = PlaylistAudioManifest::fromJson(*json);
    if (!manifest)
        return std::nullopt;
    return std::move(manifest).value();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto manifest = manifestOf(bytes)) {
        const auto again = manifestOf(encodeCacheFile(manifest->toJson()));
        if (!again || !(*again == *manifest))
            std::abort();
    }
    if (const auto index = decodeMetadataIndex(bytes)) {
        const auto again = decodeMetadataIndex(encodeMetadataIndex(*index));
        if (!again || !(*again == *index))
            std::abort();
    }
    // The seeds' journals name this digest.
    const QByteArray digest = QByteArrayLiteral("fuzz");
    const auto journal = decodeMetadataJournal(bytes, digest);
    if (journal.rows.size() + journal.skipped != journal.records)
        std::abort();
    if (journal.header == PlaylistAudioCacheJournal::Header::ofThisIndex) {
        QByteArray written = encodeMetadataJournalHeader(digest);
        for (const auto& row : journal.rows)
            written += encodeMetadataJournalLine(row);
        const auto again = decodeMetadataJournal(written, digest);
        if (again.skipped != 0 || again.rows != journal.rows)
            std::abort();
    }
    return 0;
}
