/*
 * Queues support-capture writes and applies them one at a time in a single spawned task. Outcomes
 * and flush barriers share one queue, and that gives a flush its meaning: its barrier is reached
 * only after the entries before it.
 */
#include "Vevozozu/read-policies/SupportCaptureWriter.h"

#include "Vevozozu/read-policies/SupportCaptureRegistry.h"

namespace vz {

void SupportCaptureWriteStream::yield(SupportCaptureWrite write)
{
    m_writes.push_back(std::move(write));
    // Every waiter is woken, so next() tests the queue again in a loop and one that finds it empty
    // waits on.
    m_arrivals.resumeAll();
}

Task<SupportCaptureWrite> SupportCaptureWriteStream::next()
{
    while (m_writes.empty())
        co_await m_arrivals.wait();
    SupportCaptureWrite write = std::move(m_writes.front());
    m_writes.pop_front();
    co_return write;
}

namespace {

Task<void> drain(std::shared_ptr<SupportCaptureWriteStream> stream,
                 std::shared_ptr<SupportCaptureRegistering> capture)
{
    for (;;) {
        SupportCaptureWrite write = co_await stream->next();
        // Each outcome is awaited before the next entry is taken, so on reaching a barrier the
        // earlier writes are done and its flush may return.
        if (auto* barrier = std::get_if<SupportCaptureWrite::Barrier>(&write.entry)) {
            barrier->resume();
            continue;
        }
        // Without a capture the outcomes are discarded, but barriers are still answered and a
        // flush does not hang.
        if (capture)
            co_await capture->recordOutcome(std::get<SupportCaptureWrite::Outcome>(write.entry));
    }
}

} // namespace

SupportCaptureWriter::SupportCaptureWriter(Executor& executor,
                                           std::shared_ptr<SupportCaptureRegistering> capture)
    : m_executor(executor), m_capture(std::move(capture))
{
}

std::shared_ptr<SupportCaptureWriteStream> SupportCaptureWriter::startSupportCaptureWriter()
{
    if (m_stream)
        return m_stream;
    m_stream = std::make_shared<SupportCaptureWriteStream>();
    m_writer = spawn(m_executor, drain(m_stream, m_capture));
    return m_stream;
}

Task<void> SupportCaptureWriter::flushSupportCaptureWrites(std::weak_ptr<SupportCaptureWriter> writer)
{
    // This strong reference lives in the coroutine until the flush ends, so the writer that must
    // answer the barrier is not destroyed meanwhile.
    const auto alive = writer.lock();
    const auto stream = alive ? alive->m_stream : nullptr;
    if (!stream)
        co_return;
    // Named, not a temporary of the co_await: GCC 12 destroys capturing temporaries there twice, which
    // released the stream once more at every flush.
    auto barrier = [stream](Completion<void> done) {
        stream->yield(SupportCaptureWrite::barrier([done] { done.resume(); }));
    };
    co_await withCompletion<void>(std::move(barrier));
}

} // namespace vz
