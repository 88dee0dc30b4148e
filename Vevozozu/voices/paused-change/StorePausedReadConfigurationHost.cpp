/*
 * Hands a worker reset to the speech service and a History entry to the store, each in a coroutine
 * that owns its arguments.
 */
#include "Vevozozu/voices/paused-change/StorePausedReadConfigurationHost.h"

#include "Vevozozu/speech-service/TTSService.h"

namespace vz {

Task<void> TTSServiceWorkerResetting::resetInteractiveWorkers(QString backendID,
                                                              InteractiveRuntimeEpoch epoch)
{
    // The service's result is dropped, so the caller learns only that the reset ended.
    if (m_service)
        (void)co_await m_service->resetInteractiveWorkers(std::move(backendID), epoch);
}

Task<Result<double, HistoryEntryStoreError>>
StorePausedReadConfigurationHost::saveHistoryEntry(HistoryEntry entry)
{
    co_await yieldNow();
    co_return m_historyStore->upsertEntry(entry);
}

} // namespace vz
