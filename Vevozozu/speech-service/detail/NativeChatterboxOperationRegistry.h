#pragma once
// The runtime operations of one engine that are running, and which of them were asked to stop.
// One type for every engine despite the name. Loop thread only, which serialises its steps.

#include "engine-contracts/TTSEngineAdapter.h"

#include <QSet>
#include <QUuid>
#include <memory>

namespace vz {

class NativeChatterboxOperationRegistry {
public:
    // Forgets an earlier cancellation request for the identifier, then registers it.
    void registerOperation(const QUuid& operationID)
    {
        cancellationRequestedIDs.remove(operationID);
        operationIDs.insert(operationID);
    }
    void unregisterOperation(const QUuid& operationID)
    {
        operationIDs.remove(operationID);
        cancellationRequestedIDs.remove(operationID);
    }
    bool isCancellationRequested(const QUuid& operationID) const
    {
        return cancellationRequestedIDs.contains(operationID);
    }
    // Marks and forgets every registered operation, then asks the adapter to cancel each in turn.
    // Operations registered while it awaits are neither marked nor cancelled.
    Task<void> cancelAll(std::shared_ptr<TTSEngineAdapter> adapter);

    QSet<QUuid> operationIDs;
    QSet<QUuid> cancellationRequestedIDs;
};

} // namespace vz
