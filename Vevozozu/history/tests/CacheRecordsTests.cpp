#include "HistoryFixtures.h"

#include "Vevozozu/history/PlaylistAudioCacheMetadata.h"
#include "Vevozozu/history/PlaylistAudioCachePolicy.h"
#include "Vevozozu/history/PlaylistAudioCacheWriteGate.h"
#include "Vevozozu/history/PlaylistAudioManifest.h"
#include "platform/core/Identifiers.h"
#include "platform/preferences/InMemoryPreferenceStore.h"

#include <QLocale>
#include <gtest/gtest.h>

namespace vz {
namespace {

using test::kokoroBackendID;

nlohmann::json manifestJson(const nlohmann::json& chunks, qint64 schemaVersion = 2)
{
    return {{"schemaVersion", schemaVersion},
            {"historyEntryID", "0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"},
            {"snapshot", test::snapshotFor(QStringLiteral("Text")).toJson()},
            {"chunks", chunks}};
}

TEST(PlaylistAudioManifest, DecodingTable)
{
    const nlohmann::json minimal = {{"index", 0}, {"text", "Hello."}, {"relativePath", "chunk-0.wav"}};
    nlohmann::json withNull = minimal;
    withNull["durationWasVerified"] = nullptr;
    nlohmann::json noText = minimal;
    noText.erase("text");
    nlohmann::json unknownKey = minimal;
    unknownKey["somethingNew"] = 42;
    nlohmann::json noChunks = manifestJson(nlohmann::json::array());
    noChunks.erase("chunks");

    const struct {
        const char* what;
        nlohmann::json json;
        bool decodes;
    } cases[] = {
        {"minimal chunk", manifestJson(nlohmann::json::array({minimal})), true},
        {"null verified flag", manifestJson(nlohmann::json::array({withNull})), true},
        {"unknown key", manifestJson(nlohmann::json::array({unknownKey})), true},
        {"schema version 1", manifestJson(nlohmann::json::array({minimal}), 1), true},
        {"schema version 3", manifestJson(nlohmann::json::array({minimal}), 3), true},
        {"no chunks", noChunks, false},
        {"chunk without text", manifestJson(nlohmann::json::array({noText})), false},
        {"not an object", nlohmann::json::array(), false},
    };
    for (const auto& c : cases) {
        const auto decoded = PlaylistAudioManifest::fromJson(c.json);
        EXPECT_EQ(decoded.ok(), c.decodes) << c.what;
        if (decoded && !decoded->chunks.isEmpty()) {
            const auto& chunk = decoded->chunks.front();
            EXPECT_EQ(chunk.durationWasVerified, std::nullopt) << c.what; // null is absent, not false
            EXPECT_EQ(chunk.sampleRate, std::nullopt) << c.what;
            EXPECT_EQ(chunk.wordTiming, std::nullopt) << c.what;
        }
    }
}

TEST(PlaylistAudioManifest, RoundTripsWithWordTimingAndSortedKeys)
{
    auto timeline = WordTimingTimeline::create(5, 24000, 4800, {{{0, 5}, 0, 4800}});
    ASSERT_TRUE(timeline);
    PlaylistAudioManifest manifest;
    manifest.schemaVersion = 3;
    manifest.historyEntryID = QUuid::createUuid();
    manifest.snapshot = test::snapshotFor(QStringLiteral("Hello"));
    manifest.chunks = {{0, QStringLiteral("Hello"), PlaylistAudioManifestChunk::relativePathForIndex(0),
                        24000, 0.2, true, *timeline, 1},
                       {12, QStringLiteral("World"), PlaylistAudioManifestChunk::relativePathForIndex(12)}};
    EXPECT_EQ(manifest.chunks[1].relativePath, QStringLiteral("chunk-12.wav"));
    const QByteArray file = encodeCacheFile(manifest.toJson());
    const auto parsed = nlohmann::json::parse(file.toStdString());
    EXPECT_EQ(*PlaylistAudioManifest::fromJson(parsed), manifest);
    EXPECT_TRUE(file.contains("\n  \"chunks\"")); // indented
    EXPECT_LT(file.indexOf("\"chunks\""), file.indexOf("\"historyEntryID\""));
    EXPECT_TRUE(file.contains(uuidString(manifest.historyEntryID).toLatin1()));
}

TEST(PlaylistSynthesisSnapshot, SignaturesAndPayloadContent)
{
    const auto override_ = [](QString backend, QString written, QString spoken, bool enabled = true) {
        return PronunciationOverride{QUuid::createUuid(), backend, written, spoken, enabled};
    };
    const QString kokoro = kokoroBackendID();
    const std::vector<PronunciationOverride> overrides{
        override_(kokoro, QStringLiteral("zeta"), QStringLiteral("zay ta")),
        override_(kokoro, QStringLiteral("  alpha "), QStringLiteral("al fa")),
        override_(kokoro, QStringLiteral("   "), QStringLiteral("blank")),
        override_(kokoro, QStringLiteral("off"), QStringLiteral("gone"), false),
        override_(QStringLiteral("other_engine"), QStringLiteral("beta"), QStringLiteral("bay ta")),
    };
    const auto payload = makeSynthesisSettingsPayload(kokoro, QStringLiteral("af_heart"),
                                                      TindrelSpeechSettings(1.1), overrides);
    ASSERT_EQ(payload.pronunciationOverrides.size(), 2);
    EXPECT_EQ(payload.pronunciationOverrides[0].writtenText, QStringLiteral("  alpha ")); // spaces kept
    EXPECT_EQ(payload.pronunciationOverrides[1].writtenText, QStringLiteral("zeta"));
    EXPECT_TRUE(payload.kokoroSpeechSettings.has_value());

    std::vector<PronunciationOverride> reversed(overrides.rbegin(), overrides.rend());
    EXPECT_EQ(settingsSignature(makeSynthesisSettingsPayload(kokoro, QStringLiteral("af_heart"),
                                                             TindrelSpeechSettings(1.1), reversed)),
              settingsSignature(payload));

    const auto otherEngine = makeSynthesisSettingsPayload(QStringLiteral("other_engine"), QStringLiteral("v"),
                                                          TindrelSpeechSettings(1.1), overrides);
    EXPECT_FALSE(otherEngine.kokoroSpeechSettings.has_value());
    EXPECT_FALSE(otherEngine.toJson().contains("kokoroSpeechSettings"));
    EXPECT_TRUE(makeSynthesisSettingsPayload(kokoro, QStringLiteral("v"), {}, {})
                    .toJson()["pronunciationOverrides"]
                    .is_array());

    const auto snapshot = makeSynthesisSnapshot(payload, QStringLiteral("Some text"));
    EXPECT_EQ(snapshot.chunkerVersion, QStringLiteral("read-now-chunker-v4-kokoro-terminal-cues"));
    EXPECT_EQ(makeSynthesisSnapshot(otherEngine, {}).chunkerVersion, QStringLiteral("read-now-chunker-v1"));
    EXPECT_EQ(textSignature(QString()),
              QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    EXPECT_EQ(*PlaylistSynthesisSnapshot::fromJson(snapshot.toJson()), snapshot);

    PlaylistSynthesisSnapshot withoutPayload = snapshot;
    withoutPayload.settingsPayload.reset();
    EXPECT_NE(withoutPayload, snapshot);
    EXPECT_EQ(qHash(withoutPayload), qHash(snapshot));
    EXPECT_EQ(*PlaylistSynthesisSnapshot::fromJson(withoutPayload.toJson()), withoutPayload);
}

TEST(PlaylistAudioCacheMetadata, IndexFileOrderAndDecoding)
{
    const QUuid zeroFirst = parseUuid(QStringLiteral("0AAAAAAA-0000-0000-0000-000000000000"));
    const QUuid aFirst = parseUuid(QStringLiteral("A0000000-0000-0000-0000-000000000000"));
    const QUuid nineFirst = parseUuid(QStringLiteral("9FFFFFFF-0000-0000-0000-000000000000"));
    QHash<QUuid, PlaylistAudioCacheMetadata> index;
    index.insert(aFirst, {aFirst, test::fixedTime(), false});
    index.insert(zeroFirst, {zeroFirst, std::nullopt, true});
    index.insert(nineFirst, {nineFirst, test::fixedTime(3), false});
    const QByteArray file = encodeMetadataIndex(index);
    EXPECT_LT(file.indexOf("0AAAAAAA"), file.indexOf("9FFFFFFF"));
    EXPECT_LT(file.indexOf("9FFFFFFF"), file.indexOf("A0000000"));
    EXPECT_EQ(file.count("lastAccessedAt"), 2); // left out when absent
    EXPECT_EQ(*decodeMetadataIndex(file), index);

    const struct {
        const char* what;
        QByteArray data;
    } bad[] = {
        {"truncated", file.left(file.size() / 2)},
        {"row without keepAudio", R"([{"historyEntryID": "0AAAAAAA-0000-0000-0000-000000000000"}])"},
        {"an object", R"({"rows": []})"},
        {"bad UUID", R"([{"historyEntryID": "nope", "keepAudio": false}])"},
    };
    for (const auto& c : bad)
        EXPECT_FALSE(decodeMetadataIndex(c.data)) << c.what;

    // Two rows for one entry: one wins, the index still reads.
    const auto twice = decodeMetadataIndex(
        R"([{"historyEntryID": "0AAAAAAA-0000-0000-0000-000000000000", "keepAudio": false},
            {"historyEntryID": "0AAAAAAA-0000-0000-0000-000000000000", "keepAudio": true}])");
    ASSERT_TRUE(twice);
    EXPECT_EQ(twice->size(), 1);

    // A time beyond any date reads as no time, and is written back as none.
    const auto farOff = decodeMetadataIndex(
        R"([{"historyEntryID": "0AAAAAAA-0000-0000-0000-000000000000", "keepAudio": true,
             "lastAccessedAt": 760000922337203685477580700.0125}])");
    ASSERT_TRUE(farOff);
    const PlaylistAudioCacheMetadata row = farOff->value(QUuid("0AAAAAAA-0000-0000-0000-000000000000"));
    EXPECT_FALSE(row.lastAccessedAt);
    EXPECT_TRUE(row.keepAudio);
    EXPECT_EQ(*decodeMetadataIndex(encodeMetadataIndex(*farOff)), *farOff);
}

TEST(PlaylistAudioCachePolicy, RawValuesLimitsTitlesAndPreference)
{
    const struct {
        PlaylistAudioCachePolicy policy;
        const char* raw;
        std::optional<qint64> limit;
    } rows[] = {
        {PlaylistAudioCachePolicy::twoGigabytes, "twoGigabytes", 2'000'000'000},
        {PlaylistAudioCachePolicy::fiveGigabytes, "fiveGigabytes", 5'000'000'000},
        {PlaylistAudioCachePolicy::tenGigabytes, "tenGigabytes", 10'000'000'000},
        {PlaylistAudioCachePolicy::twentyFiveGigabytes, "twentyFiveGigabytes", 25'000'000'000},
        {PlaylistAudioCachePolicy::smart, "smart", std::nullopt},
        {PlaylistAudioCachePolicy::disabled, "disabled", 0},
    };
    InMemoryPreferenceStore preferences;
    for (const auto& r : rows) {
        EXPECT_EQ(rawValue(r.policy), QLatin1String(r.raw));
        EXPECT_EQ(sizeLimitBytes(r.policy), r.limit);
        save(r.policy, preferences);
        EXPECT_EQ(loadPlaylistAudioCachePolicy(preferences), r.policy);
    }
    EXPECT_EQ(title(PlaylistAudioCachePolicy::twoGigabytes), QStringLiteral("2 GB \u00B7 Recommended"));
    EXPECT_EQ(title(PlaylistAudioCachePolicy::smart), QStringLiteral("Smart \u2014 Protect Free Space"));
    EXPECT_EQ(title(PlaylistAudioCachePolicy::disabled), QStringLiteral("Don't Save Replay Audio"));

    preferences.setString(PlaylistAudioCachePolicies::preferenceKey, QStringLiteral("FiveGigabytes"));
    EXPECT_EQ(loadPlaylistAudioCachePolicy(preferences), PlaylistAudioCachePolicy::twoGigabytes);
    preferences.remove(PlaylistAudioCachePolicies::preferenceKey);
    EXPECT_EQ(loadPlaylistAudioCachePolicy(preferences), PlaylistAudioCachePolicy::twoGigabytes);
}

TEST(PlaylistAudioCacheStatus, SummaryText)
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ((PlaylistAudioCacheStatus{1'230'000'000, std::nullopt}).summaryText(),
              QStringLiteral("1.23 GB used \u2022 Smart limit"));
    EXPECT_EQ((PlaylistAudioCacheStatus{1'500'000, 2'000'000'000}).summaryText(),
              QStringLiteral("1.5 MB of 2 GB used"));
    EXPECT_EQ((PlaylistAudioCacheStatus{0, 0}).summaryText(), QStringLiteral("0 bytes of 0 bytes used"));
    EXPECT_EQ(formattedByteCount(1'499), QStringLiteral("1 KB"));
    EXPECT_EQ(formattedByteCount(999), QStringLiteral("999 bytes"));
}

TEST(PlaylistAudioCacheWriteGate, HandsOutCacheFilesOnlyWhileAllowed)
{
    QHash<qint64, QUrl> targets;
    for (qint64 i = 0; i < 10; ++i)
        targets.insert(i, QUrl::fromLocalFile(QStringLiteral("/lib/audio/original/E/chunk-%1.wav").arg(i)));
    PlaylistAudioCacheWriteGate gate(targets, false);
    for (qint64 i = 0; i < 10; ++i)
        EXPECT_EQ(gate.outputURL(i), std::nullopt);
    gate.setPersistentCachingAllowed(true);
    EXPECT_EQ(gate.outputURL(3), targets.value(3));
    EXPECT_EQ(gate.outputURL(10), std::nullopt); // no target for this chunk
    gate.setPersistentCachingAllowed(false);
    EXPECT_EQ(gate.outputURL(3), std::nullopt);
    EXPECT_EQ(PlaylistAudioCacheWriteGate({}, true).outputURL(0), std::nullopt);
}

} // namespace
} // namespace vz
