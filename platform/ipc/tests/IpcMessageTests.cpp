/*
 * Checks the message codec and the frame reader with real encodings and with hand-written bytes.
 * One sample message, mixing value types with awkward cases such as empty text, feeds the round
 * trip, the truncation loop and the stream test, where a socket pair plays the peer. The codec
 * tests strip the 4-byte length themselves, while the stream test leaves that to readFrame.
 */
#include "platform/ipc/IpcMessage.h"
#include "platform/ipc/SocketFrames.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sys/socket.h>
#include <unistd.h>

using namespace vz;

namespace {

// The bytes of the id all differ, so a swapped or lost byte shows up. The order of the values
// matters: the round trip looks up nil at index 0 and the empty string at index 8.
IpcMessage sampleMessage()
{
    return {IpcMessageKind::reply,
            6,
            0x0102030405060708ull,
            {IpcNil{}, QStringLiteral("héllo 👋"), QByteArray("\x00\x01\xFF", 3), qint64(-5),
             std::numeric_limits<quint64>::max(), 24000.5, true, -0.5f, QString(), QByteArray(),
             // A leading byte-order mark is text like any other: dropping it would shift every range.
             QStringLiteral("\uFEFFmarked"), QStringLiteral("\uFEFF")}};
}

QByteArray bodyOf(const QByteArray& frame)
{
    // decodeIpcBody expects only what follows the 4-byte length.
    return frame.mid(4);
}

} // namespace

TEST(IpcMessage, RoundTripKeepsEveryValueAndItsType)
{
    const IpcMessage message = sampleMessage();
    auto frame = encodeIpcFrame(message);
    ASSERT_TRUE(frame.ok());
    // The length counts the body alone, not its own four bytes.
    EXPECT_EQ(ipcFrameBodyLength(frame->constData()), quint32(frame->size() - 4));
    auto decoded = decodeIpcBody(bodyOf(*frame));
    ASSERT_TRUE(decoded.ok()) << decoded.error().toStdString();
    EXPECT_EQ(*decoded, message);
    // An empty string and nil stay different.
    EXPECT_TRUE(ipc::isNil(decoded->values, 0));
    EXPECT_EQ(ipc::string(decoded->values, 8), QString());
    EXPECT_FALSE(ipc::isNil(decoded->values, 8));
}

TEST(IpcMessage, EveryTruncationIsRefusedWithoutCrashing)
{
    const QByteArray body = bodyOf(*encodeIpcFrame(sampleMessage()));
    // Stops one short of the full size, so each proper prefix is tried, including the empty one.
    for (qsizetype size = 0; size < body.size(); ++size) {
        auto decoded = decodeIpcBody(body.left(size));
        EXPECT_FALSE(decoded.ok()) << "prefix of " << size << " bytes decoded";
    }
}

TEST(IpcMessage, MalformedBodiesAreRefused)
{
    // Laid out as kind (1 byte), opcode (2), id (8) and value count (2), low byte first. The
    // explicit size is needed because the literal contains zero bytes.
    const QByteArray header("\x01\x01\x00\x01\x00\x00\x00\x00\x00\x00\x00\x01\x00",
                            13); // call, opcode 1, id 1, one value
    struct Case {
        const char* name;
        QByteArray body;
    };
    // Apart from the first, each case follows the valid header with one broken value. In the UTF-8
    // case, C3 opens a two-byte sequence that 28 cannot continue. The length case claims FFFFFFFF
    // bytes and supplies one. In the last case the first zero completes the single counted value
    // and the second is left over.
    const Case cases[] = {
        {"unknown kind", QByteArray("\x09\x01\x00\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00", 13)},
        {"unknown tag", header + QByteArray("\x42", 1)},
        {"boolean other than 0 or 1", header + QByteArray("\x06\x02", 2)},
        {"invalid UTF-8", header + QByteArray("\x01\x02\x00\x00\x00\xC3\x28", 7)},
        {"length beyond the body", header + QByteArray("\x02\xFF\xFF\xFF\xFF\x00", 6)},
        {"trailing bytes", header + QByteArray("\x00\x00", 2)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(decodeIpcBody(c.body).ok()) << c.name;
}

TEST(IpcMessage, TypedReadersConvertNumbersAndTreatOtherTypesAsAbsent)
{
    const IpcValues values{qint64(7), 2.5, true, QStringLiteral("x"), quint64(9)};
    EXPECT_EQ(ipc::number(values, 0), 7.0);
    // Reading 2.5 as an integer drops the fraction.
    EXPECT_EQ(ipc::integer(values, 1), 2);
    EXPECT_EQ(ipc::boolean(values, 2), true);
    // A number reads as a boolean too, here 7 as true.
    EXPECT_EQ(ipc::boolean(values, 0), true);
    EXPECT_EQ(ipc::number(values, 3), std::nullopt);
    EXPECT_EQ(ipc::bytes(values, 3), std::nullopt);
    EXPECT_EQ(ipc::unsignedInteger(values, 4), 9u);
    // An index past the end reads as absent and also counts as nil, so callers need no size check
    // of their own.
    EXPECT_EQ(ipc::integer(values, 10), std::nullopt);
    EXPECT_TRUE(ipc::isNil(values, 10));

    // A peer's out-of-range double must not reach an undefined conversion.
    const IpcValues huge{1e300, -1e300, 9.3e18};
    // Values out of range clamp to the nearest limit. 9.3e18 lies just above the qint64 maximum of
    // about 9.22e18, so it tests the edge as well as the extremes.
    EXPECT_EQ(ipc::integer(huge, 0), std::numeric_limits<qint64>::max());
    EXPECT_EQ(ipc::integer(huge, 1), std::numeric_limits<qint64>::min());
    EXPECT_EQ(ipc::integer(huge, 2), std::numeric_limits<qint64>::max());
}

TEST(IpcFrames, OversizedAndTruncatedStreamsAreReadAsFailuresWithoutAllocating)
{
    struct Case {
        const char* name;
        QByteArray bytes;
        ipcdetail::ReadOutcome outcome;
    };
    const QByteArray good = *encodeIpcFrame(sampleMessage());
    // The oversized header reads, low byte first, as 0x10000001 or 268435457 bytes, and no body
    // follows it: the length alone must cause the refusal.
    const Case cases[] = {
        {"empty stream is a close", QByteArray(), ipcdetail::ReadOutcome::closed},
        {"header above the bound", QByteArray("\x01\x00\x00\x10", 4), ipcdetail::ReadOutcome::failed},
        {"half a header", QByteArray("\x05\x00", 2), ipcdetail::ReadOutcome::failed},
        {"body shorter than its length", good.left(good.size() - 1), ipcdetail::ReadOutcome::failed},
        {"whole frame", good, ipcdetail::ReadOutcome::message},
    };
    for (const Case& c : cases) {
        int pair[2];
        ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        // Writing everything first works on one thread because these few bytes fit the socket's
        // buffer. The writing end is closed before the read, so a short stream ends instead of
        // blocking readFrame.
        ASSERT_EQ(::write(pair[1], c.bytes.constData(), size_t(c.bytes.size())), c.bytes.size());
        ::close(pair[1]);
        auto read = ipcdetail::readFrame(pair[0]);
        ::close(pair[0]);
        EXPECT_EQ(read.outcome, c.outcome) << c.name;
        if (c.outcome == ipcdetail::ReadOutcome::message) {
            EXPECT_EQ(read.message, sampleMessage());
        }
    }
}

TEST(IpcMessage, LargeBytesTravelAsTheirOwnPartWithoutChangingTheFrame)
{
    // Three bytes over the threshold, so that each audio value gets a part of its own.
    const QByteArray audio(ipcSeparatePartBytes + 3, 'a');
    const IpcMessage message{IpcMessageKind::reply, 3, 9, {audio, QStringLiteral("after"), audio}};
    auto parts = encodeIpcFrameParts(message);
    ASSERT_TRUE(parts.ok());
    EXPECT_EQ(parts->size(), 4u);                          // header, audio, text, audio
    EXPECT_EQ((*parts)[1].constData(), audio.constData()); // shared, not copied
    QByteArray joined;
    for (const QByteArray& part : *parts)
        joined += part;
    // A decoding error becomes a default message, which has no values and so cannot equal the
    // original.
    EXPECT_EQ(decodeIpcBody(joined.mid(4)).valueOr({}), message);
}
