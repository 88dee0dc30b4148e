#pragma once
// The speech service's engine adapters. An adapter is found by its own backendID, whichever
// field it sits in. Tests fill the fields with their own adapters.

#include "engine-contracts/TTSEngineAdapter.h"

#include <memory>

namespace vz {

struct TTSEngineAdapterResolver {
    std::shared_ptr<TTSEngineAdapter> chatterboxTurbo4Bit;
    std::shared_ptr<TTSEngineAdapter> pocketTTS;
    std::shared_ptr<TTSEngineAdapter> tindrel;

    // What this release ships: the Kokoro engine through the Kestrine service (no connection is
    // opened until the first preparation).
    static TTSEngineAdapterResolver production();

    std::shared_ptr<TTSEngineAdapter> adapter(const QString& backendID) const
    {
        for (const auto* field : {&chatterboxTurbo4Bit, &pocketTTS, &tindrel})
            if (*field && (*field)->backendID() == backendID)
                return *field;
        return nullptr;
    }
};

// Engines that budget Pocket native worker slots. No engine of this release implements it.
class PocketTTSNativeSlotBudgetControlling {
public:
    virtual ~PocketTTSNativeSlotBudgetControlling() = default;
    virtual Task<void> applyNativeSlotBudget(int workerCount) = 0;
    virtual Task<int> residentNativeSlotCount() = 0;
};

} // namespace vz
