/*
 * Checks one-shot and streamed SHA-256 against two fixed digests and against Qt's own hash of the
 * same bytes.
 */
#include "platform/crypto/Sha256.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

using namespace vz;

TEST(Sha256, KnownDigestsAndStreamingAgreeWithOneShot)
{
    EXPECT_EQ(Sha256::hexHash(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(Sha256::hexHash("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");

    // Uneven blocks across the 64-byte block boundary, and a restart after each result.
    QByteArray data(1'000'003, Qt::Uninitialized);
    for (qsizetype i = 0; i < data.size(); ++i)
        data[i] = char((i * 131) ^ (i >> 7));
    const QByteArray expected = QCryptographicHash::hash(data, QCryptographicHash::Sha256);
    Sha256 hasher;
    for (int round = 0; round < 2; ++round) {
        // Steps run 1, 4, 13, 40, 121, so the fifth block covers bytes 58 to 178 and crosses
        // offset 64. The last block is cut to what remains.
        for (qsizetype at = 0, step = 1; at < data.size(); at += step, step = step * 3 % 70001 + 1)
            hasher.addData(QByteArrayView(data).sliced(at, std::min(step, data.size() - at)));
        EXPECT_EQ(hasher.result(), expected) << round;
    }
    // Nothing was added since the last result, so this must equal the digest of no input.
    EXPECT_EQ(hasher.hexResult(), Sha256::hexHash(""));
}
