/*
 * Checks how the preview browser turns its search text, filters, ratings and clip states into rows
 * and language sections. The tests set values on the shared browser state and then ask for the
 * rows, which are built anew at each call. Clip states come from a function that a test can
 * supply, so no audio is made or played. The last test sorts rows built by hand and needs no app
 * state.
 */
#include "Vevozozu/app-state/groups/Voices.h"
#include "Vevozozu/voices/selection/VoicePreviewBrowserRows.h"
#include "Vevozozu/voices/selection/VoiceSelection.h"
#include "Vevozozu/voices/selection/tests/VoiceStateFixture.h"

namespace vz::test {
namespace {

using namespace VoiceSelection;

class PreviewBrowserRowTest : public VoiceStateTest {
public:
    // Returns the live state by reference, so a setter called through it affects the next rowIDs()
    // call.
    VoicePreviewBrowserState& browser() { return *state().voices().voicePreviewBrowser(); }
    QStringList rowIDs()
    {
        QStringList ids;
        for (const auto& row : voicePreviewBrowserRows(state(), *voicePreviews()))
            ids.append(row.voice.id);
        return ids;
    }
    // Every language, so that the language filter leaves the list alone.
    void rateSome()
    {
        browser().setLanguageSelection({});
        setVoiceRating(state(), VoiceFavoriteRating::superStarred, QStringLiteral("af_sarah"));
        setVoiceRating(state(), VoiceFavoriteRating::starred, QStringLiteral("am_adam"));
        // Rated with no star is not the same as never rated. Emma has this rating while Dora is
        // left without any, and the filters below must tell the two apart.
        setVoiceRating(state(), VoiceFavoriteRating::none, QStringLiteral("bf_emma"));
        setVoiceRating(state(), VoiceFavoriteRating::favoriteStarred, QStringLiteral("ff_siwis"));
    }
};

TEST_F(PreviewBrowserRowTest, SearchAndRatingMenuNarrowAndOrderTheList)
{
    struct Case {
        const char* name;
        QString search;
        VoicePreviewRatingFilter filter;
        QStringList ids;
    };
    // The order is by name, not by ID, which is why af_sarah comes after bf_emma. Search text is
    // trimmed and ignores case, so " ENGLISH (uk" finds Emma through her language name. Starred
    // first goes favoriteStarred, superStarred, starred, no star, never rated.
    const QList<Case> cases = {
        {"spaces only list every voice by name",
         QStringLiteral("  \n "),
         VoicePreviewRatingFilter::alphabetical,
         {"am_adam", "ef_dora", "bf_emma", "af_sarah", "ff_siwis"}},
        {"starred first, rated without a star before never rated",
         {},
         VoicePreviewRatingFilter::starredFirst,
         {"ff_siwis", "af_sarah", "am_adam", "bf_emma", "ef_dora"}},
        {"language name matches",
         QStringLiteral(" ENGLISH (uk"),
         VoicePreviewRatingFilter::alphabetical,
         {"bf_emma"}},
        {"english finds both accents",
         QStringLiteral("english"),
         VoicePreviewRatingFilter::alphabetical,
         {"am_adam", "bf_emma", "af_sarah"}},
        {"no star keeps only rated without a star", {}, VoicePreviewRatingFilter::noStar, {"bf_emma"}},
        {"unrated keeps only never rated", {}, VoicePreviewRatingFilter::unrated, {"ef_dora"}},
        {"three stars", {}, VoicePreviewRatingFilter::favoriteStarred, {"ff_siwis"}},
        {"search and filter together",
         QStringLiteral("a"),
         VoicePreviewRatingFilter::superStarred,
         {"af_sarah"}},
        {"nothing matches", QStringLiteral("zzz"), VoicePreviewRatingFilter::alphabetical, {}},
    };
    // Ratings are set once for the whole table; each case then sets both the search and the
    // filter, so nothing is left from the case before.
    rateSome();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        browser().setSearchText(c.search);
        browser().setRatingFilter(c.filter);
        EXPECT_EQ(rowIDs(), c.ids);
    }
}

TEST_F(PreviewBrowserRowTest, SpokenNameOverrideChangesSentenceAndSearch)
{
    browser().setLanguageSelection({});
    // Overrides are nested by engine and then by voice ID. The new name must reach the search, the
    // row and the preview sentence, while the row ID keeps the voice ID.
    browser().setSpokenNameOverrides({{kokoroID, {{QStringLiteral("ef_dora"), QStringLiteral("Nova")}}}});
    browser().setSearchText(QStringLiteral("nova"));
    const auto rows = voicePreviewBrowserRows(state(), *voicePreviews());
    ASSERT_EQ(rows.size(), 1);
    EXPECT_EQ(rows[0].id, kokoroID + QStringLiteral("::ef_dora"));
    EXPECT_EQ(rows[0].spokenName, QStringLiteral("Nova"));
    EXPECT_EQ(rows[0].spokenNameSource, VoicePreviewSpokenNameSource::overridden);
    EXPECT_EQ(rows[0].previewText,
              QStringLiteral("You are listening to Nova and this is what my voice sounds like."));

    // Its own name still finds it; another voice keeps its default name.
    browser().setSearchText(QStringLiteral("dora"));
    EXPECT_EQ(rowIDs(), (QStringList{"ef_dora"}));
    browser().setSearchText(QStringLiteral("sarah"));
    // value(0) gives a default row when the list is empty, where an index would read past its end.
    EXPECT_EQ(voicePreviewBrowserRows(state(), *voicePreviews()).value(0).spokenNameSource,
              VoicePreviewSpokenNameSource::defaultName);
}

TEST_F(PreviewBrowserRowTest, LanguageFilterAppliesAfterTheSearch)
{
    browser().setLanguageSelection({QStringLiteral("fr")});
    EXPECT_EQ(rowIDs(), (QStringList{"ff_siwis"}));
    // An empty selection means no language filter, not an empty list: all five voices come back.
    browser().setLanguageSelection({});
    EXPECT_EQ(rowIDs().size(), 5);
}

TEST_F(PreviewBrowserRowTest, CacheStateGivesActivityAndBadge)
{
    // Only the badge is filled in, and the old clip of Sarah carries this metadata. Adam's entry
    // has paths but no metadata, so he is ready without a badge.
    VoicePreviewMetadata kept;
    kept.generatedWith.badge = QStringLiteral("Speed 1.2");
    previewClipState = [&](const BackendVoiceOption& voice) {
        if (voice.id == QStringLiteral("af_sarah"))
            return VoicePreviewCacheState{
                VoicePreviewCacheState::Kind::old,
                VoicePreviewCacheEntry{QStringLiteral("/c/a.wav"), QStringLiteral("/c/a.json"), kept}};
        if (voice.id == QStringLiteral("am_adam"))
            return VoicePreviewCacheState{
                VoicePreviewCacheState::Kind::ready,
                VoicePreviewCacheEntry{QStringLiteral("/c/b.wav"), QStringLiteral("/c/b.json")}};
        return VoicePreviewCacheState{};
    };
    // Takes the full row key, engine and voice ID joined by "::", not the bare voice ID. Emma has
    // no clip, so her row would offer generate without this mark.
    browser().setGeneratingVoiceID(kokoroID + QStringLiteral("::bf_emma"));
    browser().setRatingFilter(VoicePreviewRatingFilter::alphabetical);

    // Indexed by voice so that the checks do not depend on the order of the rows.
    QHash<QString, VoicePreviewBrowserRow> byVoice;
    for (const auto& row : voicePreviewBrowserRows(state(), *voicePreviews()))
        byVoice.insert(row.voice.id, row);
    using Activity = VoicePreviewActivityState::Kind;
    EXPECT_EQ(byVoice["af_sarah"].activityState.kind, Activity::ready); // a clip made otherwise still plays
    EXPECT_EQ(byVoice["af_sarah"].generatedWithBadge, QStringLiteral("Speed 1.2"));
    EXPECT_EQ(byVoice["am_adam"].activityState.kind, Activity::ready);
    EXPECT_EQ(byVoice["am_adam"].generatedWithBadge, std::nullopt); // no readable metadata
    EXPECT_EQ(byVoice["ef_dora"].activityState.kind, Activity::generate);
    EXPECT_EQ(byVoice["ef_dora"].generatedWithBadge, std::nullopt);
    EXPECT_EQ(byVoice["bf_emma"].activityState.kind, Activity::generating);
}

TEST_F(PreviewBrowserRowTest, SectionsFollowTheLanguagesOfTheListedRows)
{
    struct Case {
        const char* name;
        LanguageCodeSet selection;
        QString search;
        // Section id, its title ("" for none) and its voices, in order.
        QList<std::tuple<QString, QString, QStringList>> sections;
    };
    // Titles appear only when the rows span more than one language. "en" covers both accents and
    // still counts as one, giving the untitled section "all". With "en-GB" and "es" the first
    // section keeps the ID "en", but its title names the accent, since only Emma is in it.
    const QList<Case> cases = {
        {"one language: one untitled section", {QStringLiteral("es")}, {}, {{"all", "", {"ef_dora"}}}},
        {"English only: both accents, still one language",
         {QStringLiteral("en")},
         {},
         {{"all", "", {"am_adam", "bf_emma", "af_sarah"}}}},
        {"English (UK) with Spanish: the accent names the section",
         {QStringLiteral("en-GB"), QStringLiteral("es")},
         {},
         {{"en", "English (UK)", {"bf_emma"}}, {"es", "Spanish", {"ef_dora"}}}},
        {"every language, in menu order",
         {},
         {},
         {{"en", "English", {"am_adam", "bf_emma", "af_sarah"}},
          {"es", "Spanish", {"ef_dora"}},
          {"fr", "French", {"ff_siwis"}}}},
        {"nothing left: no section", {}, QStringLiteral("zzz"), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        browser().setLanguageSelection(c.selection);
        browser().setSearchText(c.search);
        browser().setRatingFilter(VoicePreviewRatingFilter::alphabetical);
        QList<std::tuple<QString, QString, QStringList>> got;
        for (const auto& section : voicePreviewBrowserSections(state(), *voicePreviews())) {
            QStringList ids;
            for (const auto& row : section.rows)
                ids.append(row.voice.id);
            // A missing title becomes an empty string so that it can be compared with the table.
            got.append({section.id, section.title.value_or(QString()), ids});
        }
        EXPECT_EQ(got, c.sections);
    }
}

TEST(PreviewBrowserRowOrder, EqualNamesFallBackToRowID)
{
    auto row = [](const char* id, const char* spoken, const char* display) {
        VoicePreviewBrowserRow r;
        r.id = QString::fromUtf8(id);
        r.spokenName = QString::fromUtf8(spoken);
        r.voice.displayName = QString::fromUtf8(display);
        return r;
    };
    // The spoken name decides first, ignoring case, so "Ana" and "ana" tie and Bob is last. The
    // display name comes next and puts e::c (Abe) ahead of the two Zeds. Those are still equal, so
    // the row ID places e::a before e::b.
    const QList<VoicePreviewBrowserRow> rows = {row("e::b", "Ana", "Zed"), row("e::a", "ana", "Zed"),
                                                row("e::c", "Ana", "Abe"), row("e::d", "Bob", "Abe")};
    QStringList ids;
    for (const auto& r : sortedVoicePreviewRows(rows, VoicePreviewRatingFilter::alphabetical))
        ids.append(r.id);
    EXPECT_EQ(ids, (QStringList{"e::c", "e::a", "e::b", "e::d"}));

    // Each filter must survive the trip to its raw value and back, and an unknown raw value gives
    // no filter instead of a default one.
    for (const auto filter : allVoicePreviewRatingFilters)
        EXPECT_EQ(voicePreviewRatingFilterFromRawValue(rawValue(filter)), filter);
    EXPECT_EQ(voicePreviewRatingFilterFromRawValue(QStringLiteral("stars")), std::nullopt);
}

} // namespace
} // namespace vz::test
