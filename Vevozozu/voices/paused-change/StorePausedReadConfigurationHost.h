#pragma once
// The paused change's History save as the application has it: the store written after a turn of the loop
// (the store is synchronous; the turn lets the change be stopped before the write). The speech service's
// worker reset is TTSServiceWorkerResetting.

#include "Vevozozu/voices/paused-change/PausedReadConfigurationHost.h"

#include <memory>

namespace vz {

class TTSService;

// The speech service's reset; none without a service resets nothing.
class TTSServiceWorkerResetting final : public InteractiveWorkerResetting {
public:
    explicit TTSServiceWorkerResetting(std::shared_ptr<TTSService> service) : m_service(std::move(service)) {}
    Task<void> resetInteractiveWorkers(QString backendID, InteractiveRuntimeEpoch epoch) override;

private:
    std::shared_ptr<TTSService> m_service;
};

class StorePausedReadConfigurationHost final : public PausedReadConfigurationHost {
public:
    explicit StorePausedReadConfigurationHost(std::shared_ptr<HistoryEntryStoring> historyStore)
        : m_historyStore(std::move(historyStore))
    {
    }
    Task<Result<double, HistoryEntryStoreError>> saveHistoryEntry(HistoryEntry entry) override;

private:
    std::shared_ptr<HistoryEntryStoring> m_historyStore;
};

} // namespace vz
