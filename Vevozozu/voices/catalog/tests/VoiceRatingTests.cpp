/*
 * Checks voice ratings, which are not stored as one value but follow from membership in four sets
 * of voice ids. rating() reads the highest set that holds a voice, applying() returns sets changed
 * to match a rating, and load and persist move the sets to and from string lists in a preference
 * store. The braces in the tables list the sets in the order no-starred, favourite, super-starred,
 * favourite-starred.
 */
#include "Vevozozu/voices/catalog/VoiceFavoriteRating.h"
#include "platform/preferences/InMemoryPreferenceStore.h"

#include <gtest/gtest.h>

using namespace vz;

namespace {

using R = VoiceFavoriteRating;
const QString voice = QStringLiteral("af_sarah");

TEST(VoiceRatingTest, GlyphsAndLabels)
{
    // Unrated and none differ: an unrated voice has no prefix, while none shows three empty stars.
    EXPECT_EQ(labelWithRating(R::unrated, QStringLiteral("Sarah")), QStringLiteral("Sarah"));
    EXPECT_EQ(labelWithRating(R::none, QStringLiteral("Sarah")), QStringLiteral("☆☆☆ Sarah"));
    EXPECT_EQ(labelWithRating(R::starred, QStringLiteral("Sarah")), QStringLiteral("★☆☆ Sarah"));
    EXPECT_EQ(labelWithRating(R::superStarred, QStringLiteral("Sarah")), QStringLiteral("★★☆ Sarah"));
    EXPECT_EQ(labelWithRating(R::favoriteStarred, QStringLiteral("Sarah")), QStringLiteral("★★★ Sarah"));
    EXPECT_EQ(voiceFavoriteRatingFromRawValue(QStringLiteral("superStarred")), R::superStarred);
    EXPECT_EQ(voiceFavoriteRatingFromRawValue(QStringLiteral("three")), std::nullopt);
}

TEST(VoiceRatingTest, HighestSetWins)
{
    // Any star outranks no-starred, so a voice in both of those sets is starred. In memory a
    // super-starred voice needs no favourite entry to count; load() is stricter, as tested below.
    struct Case {
        const char* name;
        VoiceRatingSets sets;
        R expected;
    } cases[] = {
        {"nowhere", {}, R::unrated},
        {"no-starred", {{voice}, {}, {}, {}}, R::none},
        {"favourite and no-starred", {{voice}, {voice}, {}, {}}, R::starred},
        {"super-starred without favourite", {{}, {}, {voice}, {}}, R::superStarred},
        {"super and favourite-starred", {{}, {voice}, {voice}, {voice}}, R::favoriteStarred},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.sets.rating(voice), c.expected) << c.name;
}

TEST(VoiceRatingTest, ApplyingLeavesTheVoiceInExactlyItsSets)
{
    // The worst starting point, with the voice in all four sets, shows that applying a rating also
    // removes it from the sets that do not belong to that rating.
    const VoiceRatingSets everywhere{{voice}, {voice}, {voice}, {voice}};
    // The two higher ratings also put the voice among the favourites, and neither leaves it in the
    // set of the other.
    struct Case {
        R rating;
        VoiceRatingSets expected;
    } cases[] = {
        {R::unrated, {}},
        {R::none, {{voice}, {}, {}, {}}},
        {R::starred, {{}, {voice}, {}, {}}},
        {R::superStarred, {{}, {voice}, {voice}, {}}},
        {R::favoriteStarred, {{}, {voice}, {}, {voice}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(rawValue(c.rating).toStdString());
        EXPECT_EQ(everywhere.applying(c.rating, voice), c.expected);
        // The same result from empty sets shows that the outcome for this voice does not depend on
        // where it was before.
        EXPECT_EQ(VoiceRatingSets().applying(c.rating, voice), c.expected);
        EXPECT_EQ(everywhere.applying(c.rating, voice).rating(voice), c.rating);
    }
    // Other voices keep their places.
    const VoiceRatingSets other{{QStringLiteral("x")}, {}, {}, {}};
    EXPECT_TRUE(other.applying(R::starred, voice).noStarred.contains(QStringLiteral("x")));
}

TEST(VoiceRatingTest, LoadDropsHigherStarsWithoutTheFavourite)
{
    InMemoryPreferenceStore defaults;
    // Voice "a" is a favourite and keeps its super star. "b" is super-starred only and ends
    // unrated. "c" loses its favourite star for the same reason, which lets its no-starred entry
    // show.
    defaults.setStringList(QStringLiteral("favoriteKokoroVoiceIDs"), {QStringLiteral("a")});
    defaults.setStringList(QStringLiteral("superStarredVoiceIDs"),
                           {QStringLiteral("a"), QStringLiteral("b")});
    defaults.setStringList(QStringLiteral("favoriteStarredVoiceIDs"), {QStringLiteral("c")});
    defaults.setStringList(QStringLiteral("noStarredVoiceIDs"), {QStringLiteral("c")});
    const VoiceRatingSets sets = VoiceRatingSets::load(defaults);
    EXPECT_EQ(sets.rating(QStringLiteral("a")), R::superStarred);
    EXPECT_EQ(sets.rating(QStringLiteral("b")), R::unrated);
    EXPECT_EQ(sets.rating(QStringLiteral("c")), R::none);
}

TEST(VoiceRatingTest, PersistWritesSortedListsEmptyIncluded)
{
    InMemoryPreferenceStore defaults;
    // The starred set is written under the favourites key. Sorting is by case, capitals first, so
    // b, B, a is stored as B, a, b.
    VoiceRatingPersistence::persistStarredVoiceIDs(
        {QStringLiteral("b"), QStringLiteral("B"), QStringLiteral("a")}, defaults);
    VoiceRatingPersistence::persistNoStarredVoiceIDs({}, defaults);
    EXPECT_EQ(defaults.stringListValue(QStringLiteral("favoriteKokoroVoiceIDs")),
              (QStringList{QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("b")}));
    // An empty set reads back as an empty list.
    EXPECT_EQ(defaults.stringListValue(QStringLiteral("noStarredVoiceIDs")), QStringList());
}

} // namespace
