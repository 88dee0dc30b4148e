#include "Vevozozu/speech-service/detail/NativeChatterboxOperationRegistry.h"

namespace vz {

Task<void> NativeChatterboxOperationRegistry::cancelAll(std::shared_ptr<TTSEngineAdapter> adapter)
{
    const QSet<QUuid> snapshot = operationIDs;
    for (const auto& id : snapshot) {
        cancellationRequestedIDs.insert(id);
        operationIDs.remove(id);
    }
    for (const auto& id : snapshot)
        co_await adapter->cancel(id);
}

} // namespace vz
