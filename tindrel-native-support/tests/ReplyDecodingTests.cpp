/*
 * Checks how lists of reply values become typed results or errors, mostly through a table of
 * hand-built synthesis replies. Error text decides the outcome before the PCM is considered, and a
 * reply with neither is invalid. A timeline or diagnostic that does not fit is dropped while the
 * call still succeeds, so the table tracks those two separately from success. Status, prepare and
 * cancel replies are checked with short or empty lists as well.
 */
#include "tindrel-native-support/KestrineProtocol.h"
#include "tindrel-native-support/detail/TindrelXPCReplyDecoding.h"

#include <QTimeZone>
#include <QUuid>

#include <gtest/gtest.h>

#include <functional>

using namespace vz;

namespace {

// One cue over [start, end) of a timeline with the given frames and rate.
QByteArray timelineJSON(qint64 frames, double rate, qint64 cueEnd)
{
    // The cue's end is independent of the frame count, so a case can vary how much of the audio
    // the cue covers.
    auto timeline = WordTimingTimeline::create(5, rate, frames,
                                               {{{0, 5}, 0, cueEnd, WordTimingProvenance::engineNative}});
    EXPECT_TRUE(timeline.ok());
    return timeline->encodedJSON();
}

// The order of the list is what the decoder reads by. The fixed 1.0 and 0.25 come back as the
// duration and the synthesis time. Nil as the error means success, which an empty string does not.
IpcValues reply(IpcValue pcm, IpcValue timing, IpcValue diagnostic = IpcNil{}, IpcValue error = IpcNil{},
                double rate = 24000)
{
    return {pcm, timing, diagnostic, rate, 1.0, 0.25, error};
}

QByteArray diagnosticJSON()
{
    WordTimingAnomalyDiagnostic d;
    d.id = QUuid::createUuid();
    d.detectedAt = QDateTime::fromSecsSinceEpoch(1800000000, Qt::UTC);
    d.voiceID = QStringLiteral("af_sarah");
    d.textFingerprint = QString(64, QLatin1Char('a'));
    return d.encodedJSON().value();
}

} // namespace

TEST(TindrelXPCReplyDecoding, SynthesizeRepliesTable)
{
    // 24000 samples of four bytes, one second at the default rate.
    const QByteArray second(96000, '\0');
    const QString cancelled = QString::fromUtf8(KestrineProtocol::cancelledError);
    // The finished second comes from the 1.0 that reply() puts in the duration place; the case
    // with 0.0 there expects the plain error.
    TindrelXPCError cancelledAfterInference = TindrelXPCError::unavailable(cancelled);
    cancelledAfterInference.finishedAudioSeconds = 1.0;
    struct Case {
        const char* name;
        IpcValues values;
        std::optional<TindrelXPCError> error; // else success
        bool timelineKept = false;
        bool diagnosticKept = false;
    };
    // Neighbouring cases pin each limit: a rate of 24000.4 matches 24000 and 24000.5 does not, and
    // a cue over 2400 of 24000 frames is enough while 2399 is not. Six bytes are a sample and a
    // half, so no whole frame count can match the timeline.
    const Case cases[] = {
        {"empty error text is a failure even with PCM", reply(second, IpcNil{}, IpcNil{}, QString()),
         TindrelXPCError::unavailable(QString())},
        {"error text", reply(IpcNil{}, IpcNil{}, IpcNil{}, QStringLiteral("boom")),
         TindrelXPCError::unavailable(QStringLiteral("boom"))},
        {"success without PCM", reply(IpcNil{}, IpcNil{}), TindrelXPCError::invalidReply()},
        {"cancelled after an inference of a second", reply(IpcNil{}, IpcNil{}, IpcNil{}, cancelled),
         cancelledAfterInference},
        {"cancelled before any inference",
         {IpcNil{}, IpcNil{}, IpcNil{}, 0.0, 0.0, 0.0, cancelled},
         TindrelXPCError::unavailable(cancelled)},
        {"matching timeline kept", reply(second, timelineJSON(24000, 24000, 24000)), std::nullopt, true},
        {"one frame short dropped", reply(second, timelineJSON(23999, 24000, 23999)), std::nullopt, false},
        {"rate 24000.4 kept", reply(second, timelineJSON(24000, 24000.4, 24000)), std::nullopt, true},
        {"rate 24000.5 dropped", reply(second, timelineJSON(24000, 24000.5, 24000)), std::nullopt, false},
        {"implausible coverage dropped", reply(second, timelineJSON(24000, 24000, 2399)), std::nullopt,
         false},
        {"ten percent coverage kept", reply(second, timelineJSON(24000, 24000, 2400)), std::nullopt, true},
        {"partial sample dropped, call succeeds", reply(QByteArray(6, '\0'), timelineJSON(1, 24000, 1)),
         std::nullopt, false},
        {"undecodable timeline dropped", reply(second, QByteArray("bplist00garbage")), std::nullopt, false},
        {"NaN reply rate drops the timeline",
         reply(second, timelineJSON(24000, 24000, 24000), IpcNil{}, IpcNil{}, std::nan("")), std::nullopt,
         false},
        {"diagnostic kept", reply(second, IpcNil{}, diagnosticJSON()), std::nullopt, false, true},
        {"undecodable diagnostic dropped", reply(second, IpcNil{}, QByteArray("{\"id\":1}")), std::nullopt,
         false, false},
    };
    for (const Case& c : cases) {
        auto decoded = TindrelXPCReplyDecoding::synthesize(c.values);
        // Tests whether an error is expected, not whether it has text, so the empty message takes
        // this branch too.
        if (c.error) {
            ASSERT_FALSE(decoded.ok()) << c.name;
            EXPECT_EQ(decoded.error(), *c.error) << c.name;
            continue;
        }
        ASSERT_TRUE(decoded.ok()) << c.name;
        EXPECT_EQ(decoded->wordTiming.has_value(), c.timelineKept) << c.name;
        EXPECT_EQ(decoded->wordTimingDiagnostic.has_value(), c.diagnosticKept) << c.name;
        // Holds for the six-byte PCM and the NaN rate as well, so the duration is the reported one
        // and not computed from the samples.
        EXPECT_EQ(decoded->durationSeconds, 1.0) << c.name;
        EXPECT_EQ(decoded->serviceSynthesisSeconds, 0.25) << c.name;
    }
}

TEST(TindrelXPCReplyDecoding, StatusPrepareAndCancel)
{
    // A memory figure of zero reads as unknown, not as zero bytes.
    const TindrelXPCStatus zero =
        TindrelXPCReplyDecoding::status({qint64(42), quint64(0), QStringLiteral("ready"), qint64(2)});
    EXPECT_EQ(zero, (TindrelXPCStatus{42, std::nullopt, QStringLiteral("ready"), 2}));
    // Values left off the end of the list take their defaults.
    EXPECT_EQ(TindrelXPCReplyDecoding::status({qint64(1), quint64(4096)}).residentMemoryBytes, 4096u);
    EXPECT_EQ(TindrelXPCReplyDecoding::status({}), (TindrelXPCStatus{0, std::nullopt, QString(), 0}));

    EXPECT_TRUE(TindrelXPCReplyDecoding::prepare({IpcNil{}}).ok());
    auto empty = TindrelXPCReplyDecoding::prepare({QString()});
    ASSERT_FALSE(empty.ok());
    EXPECT_EQ(empty.error().localizedDescription(), QStringLiteral("Vell XPC service error: "));

    EXPECT_TRUE(TindrelXPCReplyDecoding::cancel({true}));
    // A missing answer counts as not cancelled.
    EXPECT_FALSE(TindrelXPCReplyDecoding::cancel({}));
}
