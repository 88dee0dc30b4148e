/*
 * Checks the custom spoken names kept per engine and voice: how they are cleaned, compared, saved
 * and loaded. Saving applies the same cleaning as the normalising functions, so a blank name never
 * reaches the store.
 */
#include "Vevozozu/voices/catalog/SpokenNameOverrides.h"
#include "platform/preferences/InMemoryPreferenceStore.h"

#include <gtest/gtest.h>

using namespace vz;

namespace {

TEST(SpokenNameOverrideTest, NormalisingTrimsAndDropsEmpties)
{
    // Under "e", "  Ann \n" becomes "Ann" and the blank " \t" is dropped. Engine "f" loses its
    // only entry and so disappears as well.
    const SpokenNameOverrides raw{
        {QStringLiteral("e"),
         {{QStringLiteral("a"), QStringLiteral("  Ann \n")}, {QStringLiteral("b"), QStringLiteral(" \t")}}},
        {QStringLiteral("f"), {{QStringLiteral("c"), QString()}}},
    };
    EXPECT_EQ(SpokenNames::normalizedSpokenNameOverrides(raw),
              (SpokenNameOverrides{{QStringLiteral("e"), {{QStringLiteral("a"), QStringLiteral("Ann")}}}}));
    EXPECT_EQ(SpokenNames::normalizedSpokenName(QStringLiteral("\n ")), std::nullopt);
}

TEST(SpokenNameOverrideTest, NamesMatchIgnoringCaseAndSurroundingSpace)
{
    EXPECT_TRUE(SpokenNames::voicePreviewNamesMatch(QStringLiteral(" sarah"), QStringLiteral("SARAH ")));
    EXPECT_FALSE(SpokenNames::voicePreviewNamesMatch(QStringLiteral("Sarah"), QStringLiteral("Sara")));
    // No diacritic folding.
    EXPECT_FALSE(SpokenNames::voicePreviewNamesMatch(QStringLiteral("Zoe"), QStringLiteral("Zoë")));
}

TEST(SpokenNameOverrideTest, SaveRoundTripsAndRemovesTheKeyWhenEmpty)
{
    InMemoryPreferenceStore defaults;
    const SpokenNameOverrides overrides{
        {QStringLiteral("e"), {{QStringLiteral("a"), QStringLiteral("Ann")}}}};
    SpokenNames::save(overrides, defaults);
    EXPECT_EQ(SpokenNames::load(defaults), overrides);
    // A lone blank name cleans down to nothing, so the key written above is removed instead of
    // being left with an empty object.
    SpokenNames::save({{QStringLiteral("e"), {{QStringLiteral("a"), QStringLiteral(" ")}}}}, defaults);
    EXPECT_FALSE(defaults.contains(SpokenNames::preferenceKey));
    EXPECT_TRUE(SpokenNames::load(defaults).isEmpty());
}

TEST(SpokenNameOverrideTest, UnreadableValueLoadsEmpty)
{
    // In order: an array at the top level, a string where an engine's map belongs, a number as a
    // name, and cut-off JSON.
    for (const QByteArray& bytes :
         {QByteArray("[]"), QByteArray(R"({"e":"Ann"})"), QByteArray(R"({"e":{"a":1}})"), QByteArray("{")}) {
        InMemoryPreferenceStore defaults;
        defaults.setData(SpokenNames::preferenceKey, bytes);
        EXPECT_TRUE(SpokenNames::load(defaults).isEmpty()) << bytes.constData();
    }
}

} // namespace
