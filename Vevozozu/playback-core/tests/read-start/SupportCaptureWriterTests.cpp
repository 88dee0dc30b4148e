#include "Vevozozu/playback-core/tests/read-start/ReadStartFixture.h"

#include "Vevozozu/read-policies/SupportCaptureWriter.h"

namespace vz::test {
namespace {

// A capture whose outcome writes take a turn of the loop each, as a store on its own context would.
class SlowCapture final : public SupportCaptureRegistering {
public:
    InMemorySupportCaptureRegistry kept;
    QList<QUuid> applied;
    Task<bool> registerRead(bool enabled, SupportCaptureReadRegistration read) override
    {
        co_return co_await kept.registerRead(enabled, std::move(read));
    }
    Task<void> recordOutcome(SupportCaptureWrite::Outcome outcome) override
    {
        co_await sleepFor(0.01);
        applied.append(outcome.readID);
        co_await kept.recordOutcome(outcome);
    }
};

class SupportCaptureWriterTest : public ReadStartTest {
protected:
    std::shared_ptr<SlowCapture> capture = std::make_shared<SlowCapture>();
    std::shared_ptr<SupportCaptureWriter> writer = std::make_shared<SupportCaptureWriter>(executor, capture);
    bool flushed = false;
    static Task<void> flush(std::weak_ptr<SupportCaptureWriter> writer, bool* done)
    {
        co_await SupportCaptureWriter::flushSupportCaptureWrites(writer);
        *done = true;
    }
};

TEST_F(SupportCaptureWriterTest, AFlushWithoutAWriterReturnsAtOnce)
{
    runVoid(flush(writer, &flushed));
    EXPECT_TRUE(flushed);
    EXPECT_FALSE(writer->hasStarted());
    flushed = false;
    runVoid(flush(std::weak_ptr<SupportCaptureWriter>(), &flushed)); // nor when the writer is gone
    EXPECT_TRUE(flushed);
}

TEST_F(SupportCaptureWriterTest, AFlushWaitsForTheWritesBeforeItOnly)
{
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid();
    for (const QUuid& id : {a, b, c}) {
        SupportCaptureReadRegistration read;
        read.id = id;
        run(capture->registerRead(true, read));
    }
    auto stream = writer->startSupportCaptureWriter();
    EXPECT_EQ(writer->startSupportCaptureWriter(), stream); // one writer
    stream->yield(
        SupportCaptureWrite::outcome(a, SupportCaptureOutcome::failed, QStringLiteral("worker exited")));
    stream->yield(
        SupportCaptureWrite::outcome(QUuid::createUuid(), SupportCaptureOutcome::completed)); // not kept
    stream->yield(SupportCaptureWrite::outcome(b, SupportCaptureOutcome::stopped));
    auto handle = spawn(executor, flush(writer, &flushed));
    executor.runUntilIdle();
    stream->yield(SupportCaptureWrite::outcome(c, SupportCaptureOutcome::completed));
    executor.advance(0.035);
    EXPECT_TRUE(flushed);
    EXPECT_EQ(capture->applied.size(), 3); // c may still be on its way
    EXPECT_EQ(capture->kept.reads[0].outcome, SupportCaptureOutcome::failed);
    EXPECT_EQ(capture->kept.reads[0].failureDiagnostic, QStringLiteral("worker exited"));

    stream->yield(SupportCaptureWrite::outcome(a, SupportCaptureOutcome::completed));
    executor.advance(1);
    EXPECT_EQ(capture->kept.reads[0].outcome, SupportCaptureOutcome::completed);
    EXPECT_FALSE(capture->kept.reads[0].failureDiagnostic);
    EXPECT_EQ(capture->kept.reads[2].outcome, SupportCaptureOutcome::completed);
    EXPECT_EQ(stream->pending(), 0u);
}

// Each flush takes one hold on the stream for its barrier and gives exactly that one back; a flush that
// gave back one more left the stream freed under the writer after two support-capture exports.
TEST_F(SupportCaptureWriterTest, FlushesOneAfterAnotherEachGiveBackWhatTheyHeld)
{
    auto stream = writer->startSupportCaptureWriter();
    executor.runUntilIdle();
    const long held = stream.use_count();
    for (int flush = 0; flush < 3; ++flush) {
        SCOPED_TRACE(flush);
        flushed = false;
        auto handle = spawn(executor, this->flush(writer, &flushed));
        executor.runUntilIdle();
        EXPECT_TRUE(flushed);
        EXPECT_EQ(stream.use_count(), held);
    }
}

// The writer waits on the stream it holds: its owner's end must end the writer, or neither ever goes.
TEST_F(SupportCaptureWriterTest, TheWriterAndItsStreamGoWithTheirOwner)
{
    std::weak_ptr<SupportCaptureWriteStream> stream = writer->startSupportCaptureWriter();
    executor.runUntilIdle();
    ASSERT_FALSE(stream.expired());
    writer.reset();
    executor.runUntilIdle();
    EXPECT_TRUE(stream.expired());
}

} // namespace
} // namespace vz::test
