#pragma once
// What the paused read's change awaits from outside the core: the History save, whose failure can still be
// undone before anything else changes, and the speech service's reset of an engine's workers. The
// timeline, the lookahead and the replay-audio cache are below the change and called directly; what the
// change tells read-action timing, Book reading and the player goes out as its signals.

#include "Vevozozu/history/HistoryEntry.h"
#include "Vevozozu/history/HistoryEntryStoring.h"
#include "Vevozozu/runtime-lifecycle/InteractiveRuntimeLifecycle.h"
#include "platform/async/Task.h"
#include "shared-identity/Result.h"

namespace vz {

// Resets an engine's interactive workers; does nothing once a later runtime epoch has started.
class InteractiveWorkerResetting {
public:
    virtual ~InteractiveWorkerResetting() = default;
    virtual Task<void> resetInteractiveWorkers(QString backendID, InteractiveRuntimeEpoch epoch) = 0;
};

class PausedReadConfigurationHost {
public:
    virtual ~PausedReadConfigurationHost() = default;
    // The write is awaited, so that a failure can still be undone before anything else changes.
    virtual Task<Result<double, HistoryEntryStoreError>> saveHistoryEntry(HistoryEntry entry) = 0;
};

} // namespace vz
