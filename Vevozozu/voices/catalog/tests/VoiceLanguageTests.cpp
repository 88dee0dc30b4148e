/*
 * Checks how language codes become primary codes, display names and short indicators, how gender
 * is read from text, and how the language filter of an engine is remembered. The first tests are
 * pure lookups. The last two go through a preference store, where each engine has its own key and
 * a value that cannot be used counts as nothing remembered.
 */
#include "Vevozozu/voices/catalog/VoiceLanguage.h"
#include "platform/preferences/InMemoryPreferenceStore.h"

#include <gtest/gtest.h>

using namespace vz;

namespace {

TEST(VoiceLanguageTest, CodesAndNames)
{
    // Region matching is exact: "en-US" gives "English (US)" but "en-us" only "English". A
    // language without a name, such as "ko", shows its own code. Empty parts are skipped, so "-fr"
    // gives "fr", and "-" has no part left and comes back unchanged.
    struct Case {
        const char* code;
        const char* primary;
        const char* name;
    } cases[] = {
        {"en-US", "en", "English (US)"},
        {"en-GB", "en", "English (UK)"},
        {"en-us", "en", "English"},
        {"hi-IN", "hi", "Hindi"},
        {"ko", "ko", "ko"},
        {"zh-Hans-CN", "zh", "Chinese (Mandarin)"},
        {"pt", "pt", "Portuguese (Brazil)"},
        {"-fr", "fr", "French"},
        {"", "", ""},
        {"-", "-", "-"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(VoiceLanguage::primaryCode(QString::fromUtf8(c.code)), QString::fromUtf8(c.primary));
        EXPECT_EQ(VoiceLanguage::displayNameForCode(QString::fromUtf8(c.code)), QString::fromUtf8(c.name));
    }
}

TEST(VoiceLanguageTest, IndicatorOnlyForSupportedLanguages)
{
    // An English region other than US and GB falls back to "EN" and "English". Japanese and Hindi
    // get no indicator, even though Hindi has a display name above.
    struct Case {
        const char* code;
        std::optional<VoiceLanguageIndicator> expected;
    } cases[] = {
        {"en-US", VoiceLanguageIndicator{QStringLiteral("US"), QStringLiteral("English (US)")}},
        {"en-GB", VoiceLanguageIndicator{QStringLiteral("UK"), QStringLiteral("English (UK)")}},
        {"en-AU", VoiceLanguageIndicator{QStringLiteral("EN"), QStringLiteral("English")}},
        {"es-ES", VoiceLanguageIndicator{QStringLiteral("ES"), QStringLiteral("Spanish")}},
        {"ja", std::nullopt},
        {"hi-IN", std::nullopt},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VoiceLanguageIndicator::forCode(QString::fromUtf8(c.code)), c.expected) << c.code;
}

TEST(VoiceLanguageTest, GenderRawValues)
{
    EXPECT_EQ(rawValue(VoiceGender::unspecified), QStringLiteral("unspecified"));
    EXPECT_EQ(voiceGenderFromRawValue(QStringLiteral("male")), VoiceGender::male);
    // Raw values match by exact case, so "Female" is rejected rather than read as female.
    EXPECT_EQ(voiceGenderFromRawValue(QStringLiteral("Female")), std::nullopt);
}

TEST(VoiceLanguageTest, RememberedSelectionRoundTripsSortedPerEngine)
{
    InMemoryPreferenceStore defaults;
    const QString engine = QStringLiteral("engine");
    EXPECT_EQ(VoiceLanguage::rememberedSelection(engine, defaults), std::nullopt);

    // Given out of order on purpose: the stored list must come out as en, en-GB, fr, so equal
    // selections are written alike.
    VoiceLanguage::rememberSelection({QStringLiteral("fr"), QStringLiteral("en-GB"), QStringLiteral("en")},
                                     engine, defaults);
    // The key is spelled out here instead of using selectionKey(), so a change of the stored key
    // makes this fail.
    EXPECT_EQ(defaults.stringListValue(QStringLiteral("voicePickerLanguages.engine")),
              (QStringList{QStringLiteral("en"), QStringLiteral("en-GB"), QStringLiteral("fr")}));
    EXPECT_EQ(VoiceLanguage::rememberedSelection(engine, defaults),
              (LanguageCodeSet{QStringLiteral("en"), QStringLiteral("en-GB"), QStringLiteral("fr")}));
    EXPECT_EQ(VoiceLanguage::rememberedSelection(QStringLiteral("other"), defaults), std::nullopt);
}

TEST(VoiceLanguageTest, UnreadableOrEmptySelectionIsNothingRemembered)
{
    InMemoryPreferenceStore defaults;
    const QString key = VoiceLanguage::selectionKey(QStringLiteral("engine"));
    // Two blank codes, an empty list, a plain string and an integer. None yields a usable code, so
    // the result is nullopt and not an empty set.
    const PreferenceValue values[] = {PreferenceValue(QStringList{QString(), QString()}),
                                      PreferenceValue(QStringList{}), PreferenceValue(QStringLiteral("en")),
                                      PreferenceValue(qint64(3))};
    for (const auto& value : values) {
        defaults.setValue(key, value);
        EXPECT_EQ(VoiceLanguage::rememberedSelection(QStringLiteral("engine"), defaults), std::nullopt);
    }
    // The loop left the integer 3 under the key. Remembering an empty selection makes it read as
    // an empty list.
    VoiceLanguage::rememberSelection({}, QStringLiteral("engine"), defaults);
    EXPECT_EQ(defaults.stringListValue(key), QStringList());
}

} // namespace
