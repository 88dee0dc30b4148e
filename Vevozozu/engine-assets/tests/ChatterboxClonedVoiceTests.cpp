/*
 * Feeds registry JSON to ChatterboxClonedVoice::decodeRegistry and checks that one complete entry
 * decodes, while malformed input and unsafe asset paths come back as errors.
 */
#include "Vevozozu/engine-assets/ChatterboxClonedVoice.h"

#include <gtest/gtest.h>

using namespace vz;

TEST(ChatterboxClonedVoiceRegistry, DecodesAnArrayAndRefusesOtherShapes)
{
    const QByteArray good = R"([{"id":"a","backendID":"chatterbox_turbo_4bit_mlx","displayName":"Alpha",
        "assetRelativePath":"custom_voices/a.wav","createdAt":"2026-01-02T03:04:05Z","updatedAt":"2026-01-02T03:04:05Z"}])";
    auto voices = ChatterboxClonedVoice::decodeRegistry(good);
    ASSERT_TRUE(voices.ok());
    ASSERT_EQ(voices->size(), 1u);
    EXPECT_EQ(voices->front().displayName, "Alpha");
    EXPECT_EQ(voices->front().createdAt, QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC));

    // The last three are an object where an array belongs, a createdAt that is no timestamp, and
    // an entry lacking assetRelativePath.
    const QByteArray bad[] = {
        "",
        "[",
        R"({"id":"a"})",
        R"([{"id":"a","backendID":"b","displayName":"c","assetRelativePath":"d","createdAt":"yesterday","updatedAt":"2026-01-02T03:04:05Z"}])",
        R"([{"id":"a","backendID":"b","displayName":"c","createdAt":"2026-01-02T03:04:05Z","updatedAt":"2026-01-02T03:04:05Z"}])",
    };
    for (const auto& b : bad)
        EXPECT_FALSE(ChatterboxClonedVoice::decodeRegistry(b).ok()) << b.constData();
}

TEST(ChatterboxClonedVoiceRegistry, AHostileRegistryCannotNameAFileOutsideTheVoiceFolderOrExhaustMemory)
{
    for (const char* path :
         {"../../.ssh/id_rsa", "/etc/passwd", "custom_voices/../../x", "a\\\\b", "", "a//b"}) {
        // The path is spliced in without JSON escaping, so the four backslashes of the C++ literal
        // reach the decoder as two and stand for a single one.
        const QByteArray registry =
            R"([{"id":"a","backendID":"b","displayName":"c","assetRelativePath":")" + QByteArray(path) +
            R"(","createdAt":"2026-01-02T03:04:05Z","updatedAt":"2026-01-02T03:04:05Z"}])";
        const auto decoded = ChatterboxClonedVoice::decodeRegistry(registry);
        ASSERT_FALSE(decoded.ok()) << path;
        EXPECT_EQ(decoded.error(), "Entry 0 of the voice registry names an unsafe file path.") << path;
    }
    // 1 << 20 gives 1,048,576 opening brackets, each a deeper nesting level; the decoder must
    // return an error instead of running out of stack.
    EXPECT_FALSE(ChatterboxClonedVoice::decodeRegistry(QByteArray(1 << 20, '[')).ok());
}
