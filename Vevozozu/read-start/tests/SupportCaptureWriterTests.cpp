#include "Vevozozu/read-start/tests/ReadStartFixture.h"

#include "Vevozozu/read-start/SupportCaptureWriter.h"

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
    bool flushed = false;
    static Task<void> flush(AppState* state, bool* done)
    {
        co_await SupportCaptureWriter::flushSupportCaptureWrites(*state);
        *done = true;
    }
};

TEST_F(SupportCaptureWriterTest, AFlushWithoutAWriterReturnsAtOnce)
{
    runVoid(flush(state.get(), &flushed));
    EXPECT_TRUE(flushed);
    EXPECT_FALSE(state->diagnostics().supportCaptureWriteContinuation);
}

TEST_F(SupportCaptureWriterTest, AFlushWaitsForTheWritesBeforeItOnly)
{
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid(), c = QUuid::createUuid();
    for (const QUuid& id : {a, b, c}) {
        SupportCaptureReadRegistration read;
        read.id = id;
        run(capture->registerRead(true, read));
    }
    auto stream = SupportCaptureWriter::startSupportCaptureWriter(*state, capture);
    EXPECT_EQ(SupportCaptureWriter::startSupportCaptureWriter(*state, capture), stream); // one writer
    stream->yield(
        SupportCaptureWrite::outcome(a, SupportCaptureOutcome::failed, QStringLiteral("worker exited")));
    stream->yield(
        SupportCaptureWrite::outcome(QUuid::createUuid(), SupportCaptureOutcome::completed)); // not kept
    stream->yield(SupportCaptureWrite::outcome(b, SupportCaptureOutcome::stopped));
    auto handle = spawn(executor, flush(state.get(), &flushed));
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
    auto stream = SupportCaptureWriter::startSupportCaptureWriter(*state, capture);
    executor.runUntilIdle();
    const long held = stream.use_count();
    for (int flush = 0; flush < 3; ++flush) {
        SCOPED_TRACE(flush);
        flushed = false;
        auto handle = spawn(executor, this->flush(state.get(), &flushed));
        executor.runUntilIdle();
        EXPECT_TRUE(flushed);
        EXPECT_EQ(stream.use_count(), held);
    }
}

// The writer waits on the stream it holds: the state's end must end the writer, or neither ever goes.
TEST_F(SupportCaptureWriterTest, TheWriterAndItsStreamGoWithTheState)
{
    std::weak_ptr<SupportCaptureWriteStream> stream =
        SupportCaptureWriter::startSupportCaptureWriter(*state, capture);
    executor.runUntilIdle();
    ASSERT_FALSE(stream.expired());
    readStart.reset();
    state.reset();
    executor.runUntilIdle();
    EXPECT_TRUE(stream.expired());
}

} // namespace
} // namespace vz::test
