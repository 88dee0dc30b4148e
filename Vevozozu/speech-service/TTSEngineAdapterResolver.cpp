#include "Vevozozu/speech-service/TTSEngineAdapterResolver.h"

#include "Vevozozu/runtime-lifecycle/TindrelXPCAdapter.h"

namespace vz {

TTSEngineAdapterResolver TTSEngineAdapterResolver::production()
{
    TTSEngineAdapterResolver resolver;
    resolver.tindrel = TindrelXPCAdapter::create();
    return resolver;
}

} // namespace vz
