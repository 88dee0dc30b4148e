// libFuzzer target: the inbox envelope decoder, which reads files any program of the user can write
// (tools/fuzz runs it). Whatever the bytes, decoding answers an envelope or an error, never an
// exception; an envelope that decodes survives the inbox file's own layout unchanged.
#include "browser-bridge/BrowserArticleCoding.h"
#include "browser-bridge/BrowserArticleInboxStore.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto decoded = vz::decodeBrowserArticleInboxEnvelope(bytes);
    if (!decoded)
        return 0;
    const auto again =
        vz::decodeBrowserArticleInboxEnvelope(vz::BrowserArticleInboxStore::encodedEnvelope(*decoded));
    if (!again || !(*again == *decoded))
        std::abort();
    return 0;
}
