// libFuzzer target: the decoder of the word timings in the speech service's replies (tools/fuzz runs
// it). Whatever the bytes, decoding answers a timeline or an error; a timeline that decodes survives
// its own round trip unchanged.
#include "word-timing/WordTimingTimeline.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    const auto decoded = vz::WordTimingTimeline::decodeJSON(bytes);
    if (!decoded)
        return 0;
    const auto again = vz::WordTimingTimeline::decodeJSON(decoded->encodedJSON());
    if (!again || !(*again == *decoded))
        std::abort();
    return 0;
}
