#include "Vevozozu/speech-service/TTSEngineAdapterResolver.h"

#include "Vevozozu/runtime-lifecycle/TindrelXPCAdapter.h"
#include "platform/async/Threads.h"

namespace vz {

TTSEngineAdapterResolver TTSEngineAdapterResolver::production()
{
    TTSEngineAdapterResolver resolver;
    resolver.tindrel = TindrelXPCAdapter::create(std::nullopt, &makeTindrelXPCClient, nullptr,
                                                 std::make_shared<SerialLane>(QStringLiteral("chunk-audio")));
    return resolver;
}

} // namespace vz
