/*
 * Exercises the stored list of favourites and the texts of their menu items. The store tests write
 * to an in-memory preference store, through saveAll or straight to the key, and read back through
 * loadAll or decode, which lets them check saving and loading separately. The menu tests build
 * items by hand and need no store. Both groups share the favorite helper, whose default names
 * serve where the display names do not matter.
 */
#include "Vevozozu/voices/catalog/LightningVoiceFavorite.h"
#include "platform/preferences/InMemoryPreferenceStore.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using namespace vz;

namespace {

LightningVoiceFavorite favorite(const char* engine, const char* voice, const char* engineName = "Engine",
                                const char* voiceName = "Voice")
{
    return {QString::fromUtf8(engine), QString::fromUtf8(voice), QString::fromUtf8(engineName),
            QString::fromUtf8(voiceName)};
}

TEST(LightningFavoriteStoreTest, SaveAndLoadRoundTripInOrder)
{
    InMemoryPreferenceStore defaults;
    // Voice "b" stands before "a" so that any sorting on the way would fail the comparison, and
    // "Bé" carries a character outside ASCII through the stored bytes.
    const QList<LightningVoiceFavorite> list{favorite("e", "b", "E", "Bé"), favorite("e", "a"),
                                             favorite("f", "a")};
    LightningVoiceFavorite::saveAll(list, defaults);
    EXPECT_EQ(LightningVoiceFavorite::loadAll(defaults), list);

    // The key is spelled out instead of taken from preferenceKey, so renaming the constant's
    // value, which would orphan stored lists, fails here.
    const auto stored =
        QJsonDocument::fromJson(*defaults.dataValue(QStringLiteral("lightningVoiceFavorites")));
    ASSERT_TRUE(stored.isArray());
    // QJsonObject returns its keys sorted, so this list is alphabetical and says nothing about the
    // order of writing.
    EXPECT_EQ(stored.array().at(0).toObject().keys(),
              (QStringList{QStringLiteral("backendDisplayNameSnapshot"), QStringLiteral("backendID"),
                           QStringLiteral("voiceDisplayNameSnapshot"), QStringLiteral("voiceID")}));
}

TEST(LightningFavoriteStoreTest, DuplicatesKeepTheFirstOnLoadAndSave)
{
    // "x::y" + "z" and "x" + "y::z" share an id: identifiers are joined without escaping.
    const QList<LightningVoiceFavorite> list{favorite("e", "v", "E", "First"), favorite("x::y", "z"),
                                             favorite("e", "v", "E", "Second"), favorite("x", "y::z"),
                                             favorite("e", "w")};
    // Entry 2 repeats the engine and voice of entry 0 under another voice name, and entry 3 joins
    // to "x::y::z" just as entry 1 does. Entries 0, 1 and 4 remain, in their first order.
    const QList<LightningVoiceFavorite> expected{list[0], list[1], list[4]};
    EXPECT_EQ(LightningVoiceFavorite::deduplicated(list), expected);

    InMemoryPreferenceStore defaults;
    LightningVoiceFavorite::saveAll(list, defaults);
    // Decoding the stored bytes directly shows that saveAll itself removed the duplicates, with no
    // help from loadAll.
    EXPECT_EQ(LightningVoiceFavorite::decode(*defaults.dataValue(LightningVoiceFavorite::preferenceKey)),
              expected);
    // Goes around saveAll to put the list in the store, so that loadAll is put to the test.
    defaults.setData(LightningVoiceFavorite::preferenceKey, LightningVoiceFavorite::encode(list));
    EXPECT_EQ(LightningVoiceFavorite::loadAll(defaults), expected);
}

TEST(LightningFavoriteStoreTest, AnythingUnreadableLoadsEmptyAndStaysStored)
{
    // The case lacking a member opens with a complete element: one bad element empties the whole
    // result instead of being skipped. The "not data" case holds valid JSON text, but stored as a
    // string rather than as bytes.
    struct Case {
        const char* name;
        std::optional<PreferenceValue> stored;
    } cases[] = {
        {"absent", std::nullopt},
        {"not data", PreferenceValue(QStringLiteral("[]"))},
        {"empty array", PreferenceValue(QByteArray("[]"))},
        {"not JSON", PreferenceValue(QByteArray("[{"))},
        {"object", PreferenceValue(QByteArray("{}"))},
        {"element lacks a member",
         PreferenceValue(QByteArray(
             R"([{"backendID":"e","voiceID":"a","backendDisplayNameSnapshot":"E","voiceDisplayNameSnapshot":"A"},)"
             R"({"backendID":"e","voiceID":"b","backendDisplayNameSnapshot":"E"}])"))},
        {"member not a string",
         PreferenceValue(QByteArray(
             R"([{"backendID":"e","voiceID":1,"backendDisplayNameSnapshot":"E","voiceDisplayNameSnapshot":"A"}])"))},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        InMemoryPreferenceStore defaults;
        // For the absent case the key is left unset, and the last check then expects it to be
        // still unset.
        if (c.stored)
            defaults.setValue(LightningVoiceFavorite::preferenceKey, *c.stored);
        EXPECT_TRUE(LightningVoiceFavorite::loadAll(defaults).isEmpty());
        // Loading must not write back or clear what it could not read, so the original value has
        // to be there afterwards.
        EXPECT_EQ(defaults.value(LightningVoiceFavorite::preferenceKey), c.stored);
    }
}

TEST(LightningFavoriteStoreTest, ExtraMembersAreIgnored)
{
    // The members also come in another order than the alphabetical one, which must make no
    // difference.
    const auto decoded = LightningVoiceFavorite::decode(
        R"([{"voiceID":"a","backendID":"e","extra":2,"backendDisplayNameSnapshot":"E","voiceDisplayNameSnapshot":"A"}])");
    EXPECT_EQ(decoded, (QList<LightningVoiceFavorite>{favorite("e", "a", "E", "A")}));
}

LightningVoiceFavoriteMenuItem item(bool engine, bool voice, std::optional<QString> detail = std::nullopt)
{
    LightningVoiceFavoriteMenuItem i;
    // The snapshots in this favourite are "Engine" and "Voice", unlike the names set below, so the
    // expected texts show that the item's own display names are used.
    i.favorite = favorite("e", "v");
    i.backendDisplayName = QStringLiteral("Kokoro");
    i.compactBackendDisplayName = QStringLiteral("Kokoro");
    i.voiceDisplayName = QStringLiteral("Sarah");
    i.voiceDetailDisplayName = detail;
    i.isBackendAvailable = engine;
    // A voice counts as available only with its engine, so with engine false the voice argument
    // has no effect.
    i.isVoiceAvailable = engine && voice;
    i.isVoiceSelectable = engine && voice;
    return i;
}

TEST(LightningFavoriteMenuItemTest, TextsFollowAvailability)
{
    // When something is missing, its status takes the place of the detail line and comes last in
    // the accessibility text, whereas a normal detail stands between voice and engine.
    struct Case {
        const char* name;
        LightningVoiceFavoriteMenuItem item;
        const char* title;
        std::optional<QString> detail;
        const char* accessibility;
        const char* help;
    } cases[] = {
        {"available with detail", item(true, true, QStringLiteral("English (US) · Female")), "Kokoro • Sarah",
         QStringLiteral("English (US) · Female"), "Sarah, English (US) · Female, Kokoro",
         "Select Sarah with Kokoro"},
        {"available without detail", item(true, true), "Kokoro • Sarah", std::nullopt, "Sarah, Kokoro",
         "Select Sarah with Kokoro"},
        {"missing engine", item(false, false), "Kokoro • Sarah [missing engine]",
         QStringLiteral("Missing engine"), "Sarah, Kokoro, Missing engine",
         "Kokoro is no longer available. Remove it from ⚡ Favorites or reinstall the engine."},
        {"missing voice", item(true, false), "Kokoro • Sarah [missing voice]",
         QStringLiteral("Missing voice"), "Sarah, Kokoro, Missing voice",
         "Sarah is no longer available for Kokoro."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.item.displayTitle(), QString::fromUtf8(c.title));
        EXPECT_EQ(c.item.detailLine(), c.detail);
        EXPECT_EQ(c.item.accessibilityDescription(), QString::fromUtf8(c.accessibility));
        EXPECT_EQ(c.item.selectionHelpText(), QString::fromUtf8(c.help));
    }
    auto unselectable = item(true, true);
    // The helper sets both voice flags from the same expression, so a voice that is available yet
    // not selectable has to be made by hand. It gets its own suffix, distinct from the two missing
    // cases.
    unselectable.isVoiceSelectable = false;
    EXPECT_EQ(unselectable.displayTitle(), QStringLiteral("Kokoro • Sarah [unavailable]"));
    EXPECT_EQ(unselectable.selectionUnavailableReason(),
              QStringLiteral("Sarah is currently unavailable for Kokoro."));
}

} // namespace
