/*
 * Feeds hand-built bytes to the voice pack parsers and checks which style vector a token count
 * selects, then runs a voice store over a temporary folder of good, damaged and irrelevant files.
 * The pack tests need no disk, while the store test covers scanning, lookup by name and
 * registration at run time. Many failures are compared by their full message, so rewording an
 * error breaks these tests.
 */
#include "KokoroTestSupport.h"

#include "Tindrel/VoicePack.h"
#include "Tindrel/VoiceStore.h"

#include <gtest/gtest.h>

using namespace vz::tindrel;
using namespace vz::tindrel::testing;

namespace {
// One repeated value per vector shows by itself which entry a lookup returned. The default length
// of 4 matches the dimension passed to voiceBin.
std::vector<float> filled(float v, size_t n = 4)
{
    return std::vector<float>(n, v);
}
QString message(const KokoroEngineError& e)
{
    return e.localizedDescription();
}
} // namespace

TEST(VoicePackTest, BinaryPacksAndStyleVectorSearch)
{
    auto pack = VoicePack::fromBinary(voiceBin({{0, filled(0)}, {3, filled(3)}, {5, filled(5)}}, 4), "v.bin");
    ASSERT_TRUE(pack.ok());
    EXPECT_EQ(pack->maxIndex, 5);
    // Slots run from 0 to the highest key, so a gap such as 4 stays as an empty optional instead
    // of shifting later entries.
    EXPECT_EQ(pack->indexed.size(), 6u);
    EXPECT_FALSE(pack->indexed[4].has_value());
    struct Case {
        qint64 tokens;
        float expected;
    };
    // The expected values fit a lookup one below the token count: 6 gives entry 5, while 5 lands
    // on the empty slot 4 and falls back to 3. Counts past the end take the last entry, and counts
    // below the first filled one take 3, not the generic vector.
    for (const Case& c :
         {Case{0, 3}, Case{1, 3}, Case{4, 3}, Case{5, 3}, Case{6, 5}, Case{100, 5}, Case{-7, 3}})
        EXPECT_EQ(pack->styleVector(c.tokens), filled(c.expected)) << c.tokens;

    // With no numbered entries there is nothing to search, so negative, zero and large counts
    // alike get the generic vector.
    auto onlyGeneric = VoicePack::fromBinary(voiceBin({{0, filled(9)}}, 4), "g.bin");
    ASSERT_TRUE(onlyGeneric.ok());
    for (qint64 n : {-1, 0, 1, 400})
        EXPECT_EQ(onlyGeneric->styleVector(n), filled(9));

    // Later entries of the same key win.
    auto twice = VoicePack::fromBinary(
        voiceBin({{0, filled(1)}, {0, filled(2)}, {2, filled(3)}, {2, filled(4)}}, 4), "t");
    EXPECT_EQ(twice->generic, filled(2));
    EXPECT_EQ(*twice->indexed[2], filled(4));
}

TEST(VoicePackTest, BinaryErrors)
{
    struct Case {
        const char* name;
        QByteArray data;
        QString expected;
    };
    QByteArray huge("\xff\xff\xff\xff", 4); // 65535 entries of 65535 floats: the size check needs 64 bits
    // The padding makes 68 bytes, enough to pass the minimum length, so the failure has to come
    // from the size the header claims: 65535 × 65535 × 4 is about 17 billion bytes.
    huge.append(QByteArray(64, '\0'));
    // A pack with no entries is consistent in size, so it passes the length checks and fails only
    // for lack of key 0, with the same message as a pack that holds other keys.
    const Case cases[] = {
        {"too small", QByteArray("\x01\x00", 2), "Failed to load Kokoro model: Voice file too small: v.bin"},
        {"truncated", voiceBin({{0, filled(1)}}, 4).chopped(1),
         "Failed to load Kokoro model: Voice file truncated: v.bin"},
        {"huge header", huge, "Failed to load Kokoro model: Voice file truncated: v.bin"},
        {"no entries", voiceBin({}, 4), "Failed to load Kokoro model: Missing generic embedding: v.bin"},
        {"no key 0", voiceBin({{2, filled(1)}}, 4),
         "Failed to load Kokoro model: Missing generic embedding: v.bin"},
    };
    for (const Case& c : cases) {
        auto pack = VoicePack::fromBinary(c.data, "v.bin");
        ASSERT_FALSE(pack.ok()) << c.name;
        EXPECT_EQ(message(pack.error()), c.expected) << c.name;
    }
}

TEST(VoicePackTest, JSONEmbeddings)
{
    auto numbers = [](int n) {
        QByteArray a = "[";
        for (int i = 0; i < n; ++i)
            a += (i ? "," : "") + QByteArray::number(i);
        return a + "]";
    };
    // Each key tests one rule: 300 numbers are cut to 256, a numbered entry of 255 is dropped,
    // "+2" is read as 2, 4097 is too high, and "x1" and "name" are ignored without failing the
    // pack.
    const QByteArray json = "{\"embedding\": " + numbers(300) + ", \"7\": " + numbers(300) +
                            ", \"8\": " + numbers(255) + ", \"+2\": " + numbers(256) +
                            ", \"-3\": " + numbers(256) + ", \"99999999999999999999999\": " + numbers(256) +
                            ", \"4097\": " + numbers(256) + ", \"x1\": " + numbers(256) +
                            ", \"name\": \"af\"}";
    auto pack = VoicePack::fromJSON(json, "v.json");
    ASSERT_TRUE(pack.ok());
    EXPECT_EQ(pack->generic.size(), 256u);
    EXPECT_EQ(pack->maxIndex, 7); // huge and negative names are left out, never allocated
    ASSERT_TRUE(pack->indexed[7].has_value());
    EXPECT_EQ(pack->indexed[7]->size(), 256u);
    EXPECT_TRUE(pack->indexed[2].has_value());
    // The index works out to 6, a slot below maxIndex that no key in the JSON names.
    EXPECT_FALSE(pack->indexed[8 - 1 - 1].has_value());

    // The generic embedding may be shorter than 256, unlike the numbered entries above.
    auto small = VoicePack::fromJSON("{\"embedding\": " + numbers(10) + "}", "s.json");
    ASSERT_TRUE(small.ok());
    EXPECT_EQ(small->generic.size(), 10u);
    EXPECT_EQ(small->styleVector(0), small->generic);

    // An embedding that is absent, empty, mixed with text or not an array gives the same message
    // as a document that is not an object.
    for (const char* bad :
         {"[1,2]", "{}", "{\"embedding\": []}", "{\"embedding\": [1, \"x\"]}", "{\"embedding\": 3}"}) {
        auto p = VoicePack::fromJSON(bad, "b.json");
        ASSERT_FALSE(p.ok()) << bad;
        EXPECT_EQ(message(p.error()), "Failed to load Kokoro model: Invalid voice embedding: b.json") << bad;
    }
    EXPECT_FALSE(VoicePack::fromJSON("{nope", "b.json").ok());
}

TEST(VoiceStoreTest, ScanningLookupAndRegistration)
{
    QTemporaryDir root;
    const QString voices = root.filePath("voices");
    // More than five voices are needed, because the lookup error below lists five names and then
    // an ellipsis.
    for (const char* name : {"a", "b", "c", "d", "e", "f"})
        writeFile(voices + "/" + name + ".bin", voiceBin({{0, filled(1)}}, 4));
    writeFile(voices + "/notes.txt", "x");
    // The extension is matched by exact case, so this valid pack must not appear among the names.
    writeFile(voices + "/g.BIN", voiceBin({{0, filled(1)}}, 4));
    writeFile(voices + "/.bin", voiceBin({{0, filled(1)}}, 4)); // names no voice
    writeFile(voices + "/broken.bin", "xx");
    // Losing three bytes leaves the header whole, so this file reaches the truncation check,
    // whereas broken.bin is too short to get that far.
    const QByteArray whole = voiceBin({{0, filled(1)}, {1, filled(2)}}, 4);
    writeFile(voices + "/cut.bin", whole.left(whole.size() - 3));
    writeFile(voices + "/j.json", "{\"embedding\": [0.5, 0.25]}");

    auto store = VoiceStore::load(voices);
    ASSERT_TRUE(store.ok());
    EXPECT_EQ((*store)->sortedVoiceNames(), (QStringList{"a", "b", "c", "d", "e", "f", "j"}));
    auto missing = (*store)->voicePack("x");
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(message(missing.error()), QStringLiteral("Voice not found: x — available: a, b, c, d, e..."));
    // A file that is there but cut short is named as such, not as a missing voice.
    for (const auto& [name, expected] :
         {std::pair{"broken", "Failed to load Kokoro model: Voice file too small: broken.bin"},
          std::pair{"cut", "Failed to load Kokoro model: Voice file truncated: cut.bin"}}) {
        SCOPED_TRACE(name);
        const auto damaged = (*store)->voicePack(QString::fromLatin1(name));
        ASSERT_FALSE(damaged.ok());
        EXPECT_EQ(message(damaged.error()), QString::fromUtf8(expected));
    }

    (*store)->registerVoice("aa", {1, 2, 3});
    // A registered voice takes its sorted place, between "a" and "b", rather than going to the
    // end.
    EXPECT_EQ((*store)->sortedVoiceNames().mid(0, 2), (QStringList{"a", "aa"}));
    // The registered vector serves as the generic one, so a count of 50 returns it although no
    // numbered entries exist.
    EXPECT_EQ((*store)->voicePack("aa")->styleVector(50), (std::vector<float>{1, 2, 3}));
    EXPECT_EQ((*store)->embeddings()[1].second, (std::vector<float>{1, 2, 3}));

    // An existing folder without voices loads, and the error comes only at lookup; a folder that
    // does not exist fails in load itself.
    QDir().mkpath(root.filePath("empty"));
    auto empty = VoiceStore::load(root.filePath("empty"));
    EXPECT_EQ(message(empty.value()->voicePack("x").error()),
              QStringLiteral("Voice not found: x — available: ..."));

    auto absent = VoiceStore::load(root.filePath("absent"));
    ASSERT_FALSE(absent.ok());
    EXPECT_EQ(message(absent.error()), "No Kokoro models found at " + root.filePath("absent"));
}
