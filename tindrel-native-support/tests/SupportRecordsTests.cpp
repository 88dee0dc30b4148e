/*
 * Pins down the small value types around speech synthesis: the PCM byte format, the choice of a
 * route from a language code, error texts, the model folder check and the identity strings. Most
 * tests compare against literals, because bytes, messages and variable names are seen outside the
 * code that makes them. The tests share no state, and the only one that touches the disk uses its
 * own temporary folder.
 */
#include "tindrel-native-support/KestrineIdentity.h"
#include "tindrel-native-support/KokoroError.h"
#include "tindrel-native-support/TindrelNativePCMCodec.h"
#include "tindrel-native-support/TindrelSpeechRoute.h"
#include "tindrel-native-support/TindrelXPCError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace vz;

TEST(TindrelNativePCMCodec, EncodesLittleEndianFloat32WithoutHeader)
{
    // 1.0 has the bits 3F800000 and -0.5 has BF000000; with the lowest byte first they become
    // 0000803f and 000000bf. Eight bytes for two samples leave no room for a header.
    const QByteArray bytes = TindrelNativePCMCodec::encodeFloat32LittleEndian({1.0f, -0.5f});
    EXPECT_EQ(bytes, QByteArray::fromHex("0000803f000000bf"));
}

TEST(TindrelNativePCMCodec, RoundTripKeepsBitPatterns)
{
    quint32 nanBits = 0x7FC01234; // a NaN with a payload
    float nan;
    // Copying the bits is the way to get this exact NaN; a numeric conversion of the integer would
    // give an ordinary large number.
    std::memcpy(&nan, &nanBits, 4);
    const std::vector<float> samples{
        0.0f, -0.0f, nan, std::numeric_limits<float>::infinity(), std::numeric_limits<float>::denorm_min(),
        0.25f};
    auto decoded = TindrelNativePCMCodec::decodeFloat32LittleEndian(
        TindrelNativePCMCodec::encodeFloat32LittleEndian(samples));
    ASSERT_TRUE(decoded.ok());
    ASSERT_EQ(decoded->size(), samples.size());
    // Compared as bytes because == would fail on the NaN, which is unequal to itself, and would
    // accept 0.0 in place of -0.0.
    EXPECT_EQ(std::memcmp(decoded->data(), samples.data(), samples.size() * 4), 0);
}

TEST(TindrelNativePCMCodec, DecodesEmptyAndRefusesPartialSamples)
{
    // No bytes are a valid recording of no samples, not an error.
    auto empty = TindrelNativePCMCodec::decodeFloat32LittleEndian({});
    ASSERT_TRUE(empty.ok());
    EXPECT_TRUE(empty->empty());
    // One whole sample and one byte over: the decoder refuses the input instead of returning the
    // sample it could read.
    auto partial = TindrelNativePCMCodec::decodeFloat32LittleEndian(QByteArray(5, '\0'));
    ASSERT_FALSE(partial.ok());
    EXPECT_EQ(partial.error().localizedDescription(),
              QStringLiteral("Kokoro XPC returned malformed PCM data."));
}

TEST(TindrelSpeechRoute, ResolvesLanguageCodes)
{
    struct Case {
        std::optional<QString> code;
        TindrelSpeechRoute route;
    };
    using R = TindrelSpeechRoute;
    // British English needs exactly en-GB in any letter case; a longer tag or an underscore falls
    // back to American. The Latin languages go by their first non-empty part, so "fr-CA" gives fr
    // and "-es" gives es. A code without a usable part, or with a language that has no route, also
    // ends at American English.
    const Case cases[] = {
        {std::nullopt, R::english(TindrelAccent::americanEnglish)},
        {QString(), R::english(TindrelAccent::americanEnglish)},
        {QStringLiteral("en-US"), R::english(TindrelAccent::americanEnglish)},
        {QStringLiteral("EN-gb"), R::english(TindrelAccent::britishEnglish)},
        {QStringLiteral("en-GB-oxendict"), R::english(TindrelAccent::americanEnglish)},
        {QStringLiteral("en_GB"), R::english(TindrelAccent::americanEnglish)},
        {QStringLiteral("fr-CA"), R::latin(QStringLiteral("fr"))},
        {QStringLiteral("-es"), R::latin(QStringLiteral("es"))},
        {QStringLiteral("PT-br"), R::latin(QStringLiteral("pt"))},
        {QStringLiteral("it"), R::latin(QStringLiteral("it"))},
        {QStringLiteral("de-DE"), R::english(TindrelAccent::americanEnglish)},
        {QStringLiteral("---"), R::english(TindrelAccent::americanEnglish)},
    };
    // The code is printed on failure, since the loop gives no other hint which row was wrong.
    for (const Case& c : cases)
        EXPECT_EQ(R::resolve(c.code), c.route) << c.code.value_or(QStringLiteral("<none>")).toStdString();
}

TEST(TindrelAccent, ResolvesAndRoundTripsRawValues)
{
    EXPECT_EQ(resolveTindrelAccent(QStringLiteral("EN-GB")), TindrelAccent::britishEnglish);
    EXPECT_EQ(resolveTindrelAccent(QStringLiteral("en")), TindrelAccent::americanEnglish);
    EXPECT_EQ(resolveTindrelAccent(std::nullopt), TindrelAccent::americanEnglish);
    EXPECT_TRUE(isBritish(TindrelAccent::britishEnglish));
    // Stored raw values must read back as the same accent, so both directions have to change
    // together.
    for (TindrelAccent accent : {TindrelAccent::americanEnglish, TindrelAccent::britishEnglish})
        EXPECT_EQ(tindrelAccentFromRawValue(rawValue(accent)), accent);
    // Reading a raw value is strict and reports an unknown one, while resolving a language code
    // falls back to American English.
    EXPECT_EQ(tindrelAccentFromRawValue(QStringLiteral("british")), std::nullopt);
}

TEST(SupportErrors, DescriptionsReadAsTheUserSeesThem)
{
    // Each row pairs a finished text with its exact wording, punctuation included. Arguments are
    // distinct where order matters: 600 is the actual token count and 512 the maximum. An empty
    // service message still leaves the prefix with its trailing space.
    const std::pair<QString, const char*> cases[] = {
        {caseName(TindrelNativeAdapterReadiness::assetsUnavailable), "assetsUnavailable"},
        {TindrelNativeAdapterError::assetsUnavailable(QStringLiteral("/opt/a b")).localizedDescription(),
         "Kokoro assets are unavailable at /opt/a b."},
        {TindrelNativeAdapterError::engineUnavailable().localizedDescription(), "Kokoro is not loaded."},
        {TindrelNativeAdapterError::emptyAudio().localizedDescription(), "Kokoro returned no audio samples."},
        {KokoroError::textTooLong(600, 512).localizedDescription(),
         "Text too long: 600 tokens exceeds maximum of 512"},
        {KokoroError::modelsNotAvailable(QStringLiteral("/m/kokoro")).localizedDescription(),
         "No Kokoro models found at /m/kokoro"},
        {KokoroError::voiceNotFound(QStringLiteral("x")).localizedDescription(), "Voice not found: x"},
        {KokoroError::modelLoadFailed(QStringLiteral("m")).localizedDescription(),
         "Failed to load Kokoro model: m"},
        {KokoroError::inferenceFailed(QStringLiteral("i")).localizedDescription(),
         "Kokoro inference failed: i"},
        {TindrelXPCError::unavailable(QString()).localizedDescription(), "Vell XPC service error: "},
        {TindrelXPCError::invalidReply().localizedDescription(),
         "Vell XPC service returned an invalid reply."},
        {TindrelXPCError::interrupted().localizedDescription(),
         "Vell XPC service connection was interrupted."},
    };
    for (const auto& [actual, expected] : cases)
        EXPECT_EQ(actual, QString::fromUtf8(expected));
}

TEST(KokoroModelDirectory, CompleteWhenBothModelsAndVoicesExist)
{
    QTemporaryDir dir;
    QDir root(dir.path());
    root.mkpath(QStringLiteral("kokoro_frontend.mlmodelc"));
    // A plain file stands in for a model folder here, so the check is about existence and not
    // about kind or content.
    QFile backend(root.filePath(QStringLiteral("kokoro_backend.mlmodelc")));
    ASSERT_TRUE(backend.open(QIODevice::WriteOnly)); // any kind of entry counts
    backend.close();
    // Both models are present at this point, so the missing voices folder alone makes the answer
    // false.
    EXPECT_FALSE(kokoroModelDirectoryIsComplete(dir.path()));
    root.mkpath(QStringLiteral("voices")); // empty is enough
    EXPECT_TRUE(kokoroModelDirectoryIsComplete(dir.path()));
}

TEST(KestrineIdentity, ServiceNameAndOverridesFollowTheProductIdentity)
{
    // Written out in full instead of being assembled from the identity, so a change of identity
    // shows up here. Whoever sets these environment variables has to use the same spelling.
    EXPECT_EQ(KestrineIdentity::serviceName(), QStringLiteral("com.vevozozu.app.Kestrine"));
    EXPECT_EQ(KestrineIdentity::executableOverrideVariable(), QStringLiteral("VEVOZOZU_KESTRINE_EXECUTABLE"));
    EXPECT_EQ(KestrineIdentity::resourceRootOverrideVariable(),
              QStringLiteral("VEVOZOZU_KESTRINE_RESOURCE_ROOT"));
    EXPECT_EQ(KestrineIdentity::userPayloadVariable(), QStringLiteral("VEVOZOZU_KOKORO_USER_PAYLOAD"));
    EXPECT_EQ(KestrineIdentity::userWeightsVariable(), QStringLiteral("VEVOZOZU_KOKORO_USER_WEIGHTS"));
}
