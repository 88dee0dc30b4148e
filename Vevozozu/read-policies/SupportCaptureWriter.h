#pragma once
// The ordered stream of support-capture writes: the playback events queue a read's outcome and go on,
// one writer applies the writes to the capture strictly in their order, and a flush returns once every
// write queued before it has been applied. Started lazily; the stream and its writer then live as long
// as the SupportCaptureWriter. Main thread only.

#include "Vevozozu/app-state/records/SupportCaptureRecords.h"
#include "platform/async/Awaitables.h"
#include "platform/async/OwnedTasks.h"
#include "platform/async/Task.h"

#include <deque>
#include <memory>

namespace vz {

class Executor;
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

class SupportCaptureWriter {
public:
    SupportCaptureWriter(Executor& executor, std::shared_ptr<SupportCaptureRegistering> capture);

    // The stream's input end; the first call creates it and starts the writer over the capture.
    std::shared_ptr<SupportCaptureWriteStream> startSupportCaptureWriter();
    bool hasStarted() const { return m_stream != nullptr; }
    // Returns at once when no writer was ever started, or when the writer is gone.
    static Task<void> flushSupportCaptureWrites(std::weak_ptr<SupportCaptureWriter> writer);

private:
    Executor& m_executor;
    std::shared_ptr<SupportCaptureRegistering> m_capture;
    std::shared_ptr<SupportCaptureWriteStream> m_stream;
    OwnedTask<> m_writer; // last: the writer ends with this object
};

} // namespace vz
