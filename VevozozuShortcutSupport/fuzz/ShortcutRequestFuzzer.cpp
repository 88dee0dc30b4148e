// libFuzzer target: the decoders of the shortcut hand-off files, which any program of the user can write
// into the shortcuts folder (tools/fuzz runs it). Whatever the bytes, each decoder answers a record or an
// error, never an exception; a record of the current schema survives its own encoding unchanged.
#include "VevozozuShortcutSupport/ShortcutLaunchRequest.h"

#include <cstdint>
#include <cstdlib>

using namespace vz;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto request = ShortcutLaunchRequestCoding::decodeRequest(bytes);
        request && request->schemaVersion == ShortcutLaunchRequest::currentSchemaVersion) {
        const auto again =
            ShortcutLaunchRequestCoding::decodeRequest(ShortcutLaunchRequestCoding::encode(*request));
        if (!again || !(*again == *request))
            std::abort();
    }
    if (const auto acknowledgement = ShortcutLaunchRequestCoding::decodeAcknowledgement(bytes)) {
        const auto again = ShortcutLaunchRequestCoding::decodeAcknowledgement(
            ShortcutLaunchRequestCoding::encode(*acknowledgement));
        if (!again || !(*again == *acknowledgement))
            std::abort();
    }
    return 0;
}
