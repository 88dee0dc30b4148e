#include "Vevozozu/playlist/PlaylistSynthesisSettingsPayload.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace vz;

namespace {

PlaylistSynthesisSettingsPayload payload()
{
    PlaylistSynthesisSettingsPayload p;
    p.backendID = QStringLiteral("engine-a");
    p.voiceID = QStringLiteral("voice-1");
    p.kokoroSpeechSettings = TindrelSpeechSettings(1.25);
    p.pronunciationOverrides = {
        {QStringLiteral("engine-a"), QStringLiteral("tomato"), QStringLiteral("tuh-MAY-toh"), true}};
    return p;
}

bool isDigest(const QString& text)
{
    static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{64}$"));
    return hex.match(text).hasMatch();
}

} // namespace

// The digests are of the compact sorted-key JSON written out by hand, so a change of key order, white
// space or number form (locale, precision) shows here.
TEST(SettingsSignature, IsTheDigestOfCompactSortedJson)
{
    EXPECT_EQ(settingsSignature(payload()),
              QLatin1String("d0f65ce3ee5ac78f732d18be545461b3d3945889e065f230438080e6e14f3edd"));
    auto shortest = payload();
    shortest.kokoroSpeechSettings = TindrelSpeechSettings(0.1);
    shortest.pronunciationOverrides.clear();
    EXPECT_EQ(settingsSignature(shortest),
              QLatin1String("796ea74604a9f0cb9bada5c0e5a222abbd60496e245fe7da54f1398b18af264e"));
    EXPECT_EQ(sha256HexDigest(QByteArray()),
              QLatin1String("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
}

TEST(SettingsSignature, EveryFieldCounts)
{
    using Change = std::function<void(PlaylistSynthesisSettingsPayload&)>;
    const std::pair<const char*, Change> changes[] = {
        {"backend", [](auto& p) { p.backendID = QStringLiteral("engine-b"); }},
        {"voice", [](auto& p) { p.voiceID = QStringLiteral("voice-2"); }},
        {"no kokoro settings", [](auto& p) { p.kokoroSpeechSettings.reset(); }},
        {"kokoro speed", [](auto& p) { p.kokoroSpeechSettings = TindrelSpeechSettings(1.2500000000000002); }},
        {"supertonic settings", [](auto& p) { p.supertonicSpeechSettings = SupertonicSpeechSettings(1.0); }},
        {"no overrides", [](auto& p) { p.pronunciationOverrides.clear(); }},
        {"override engine", [](auto& p) { p.pronunciationOverrides[0].backendID = QStringLiteral("x"); }},
        {"written text", [](auto& p) { p.pronunciationOverrides[0].writtenText = QStringLiteral("Tomato"); }},
        {"substitution",
         [](auto& p) { p.pronunciationOverrides[0].spokenSubstitution = QStringLiteral("x"); }},
        {"enabled", [](auto& p) { p.pronunciationOverrides[0].isEnabled = false; }},
        {"added override",
         [](auto& p) {
             p.pronunciationOverrides.prepend(
                 {QStringLiteral("engine-a"), QStringLiteral("b"), QStringLiteral("c"), true});
         }},
        {"non-finite speed", [](auto& p) { p.kokoroSpeechSettings = TindrelSpeechSettings(std::nan("")); }},
    };
    const QString base = settingsSignature(payload());
    QSet<QString> seen{base};
    for (const auto& [name, change] : changes) {
        auto changed = payload();
        change(changed);
        const QString signature = settingsSignature(changed);
        EXPECT_TRUE(isDigest(signature)) << name;
        EXPECT_FALSE(seen.contains(signature)) << name;
        seen.insert(signature);
        EXPECT_EQ(settingsSignature(changed), signature) << name;
    }
    EXPECT_EQ(settingsSignature(payload()), base);
}

TEST(SettingsSignature, NonFiniteSpeedsStayApart)
{
    auto nan = payload(), inf = payload(), negInf = payload();
    nan.kokoroSpeechSettings = TindrelSpeechSettings(std::nan(""));
    inf.kokoroSpeechSettings = TindrelSpeechSettings(INFINITY);
    negInf.kokoroSpeechSettings = TindrelSpeechSettings(-INFINITY);
    const QSet<QString> signatures{settingsSignature(nan), settingsSignature(inf), settingsSignature(negInf)};
    EXPECT_EQ(signatures.size(), 3);
    for (const auto& s : signatures)
        EXPECT_TRUE(isDigest(s));
}

TEST(SettingsPayload, JsonRoundTrip)
{
    auto p = payload();
    p.supertonicSpeechSettings = SupertonicSpeechSettings(0.9);
    const auto json = p.toJson();
    EXPECT_EQ(json["kokoroSpeechSettings"]["speed"], 1.25);
    EXPECT_EQ(PlaylistSynthesisSettingsPayload::fromJson(json).value(), p);

    auto bare = payload();
    bare.kokoroSpeechSettings.reset();
    bare.pronunciationOverrides.clear();
    EXPECT_FALSE(bare.toJson().contains("kokoroSpeechSettings"));
    EXPECT_EQ(bare.toJson()["pronunciationOverrides"], nlohmann::json::array());
    auto withNull = bare.toJson();
    withNull["kokoroSpeechSettings"] = nullptr;
    withNull["unknown"] = 3;
    EXPECT_EQ(PlaylistSynthesisSettingsPayload::fromJson(withNull).value(), bare);

    auto missing = bare.toJson();
    missing.erase("pronunciationOverrides");
    EXPECT_FALSE(PlaylistSynthesisSettingsPayload::fromJson(missing));
    auto badSpeed = bare.toJson();
    badSpeed["kokoroSpeechSettings"] = {{"speed", "fast"}};
    EXPECT_FALSE(PlaylistSynthesisSettingsPayload::fromJson(badSpeed));
}
