#pragma once
// The ordered stream of support-capture writes: the playback events queue a read's outcome and go on,
// one writer applies the writes to the capture strictly in their order, and a flush returns once every
// write queued before it has been applied. Started lazily; the stream and its writer then live as long
// as the state. Main thread only.

#include "Vevozozu/app-state/records/SupportCaptureRecords.h"
#include "platform/async/Awaitables.h"
#include "platform/async/Task.h"

#include <deque>
#include <memory>

namespace vz {

class AppState;
class SupportCaptureRegistering;

class SupportCaptureWriteStream {
public:
    // Never blocks; nothing is dropped.
    void yield(SupportCaptureWrite write);
    // The next write, waiting for one when none is queued.
    Task<SupportCaptureWrite> next();
    std::size_t pending() const { return m_writes.size(); }

private:
    std::deque<SupportCaptureWrite> m_writes;
    WaiterList<> m_arrivals;
};

namespace SupportCaptureWriter {
// The stream's input end; the first call creates it and starts the writer over `capture`.
std::shared_ptr<SupportCaptureWriteStream>
startSupportCaptureWriter(AppState& state, std::shared_ptr<SupportCaptureRegistering> capture);
// Returns at once when no writer was ever started.
Task<void> flushSupportCaptureWrites(AppState& state);
} // namespace SupportCaptureWriter

} // namespace vz
