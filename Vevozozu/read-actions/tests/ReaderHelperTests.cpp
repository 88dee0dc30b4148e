// The Reader Helper: the five rules on chat transcripts, which profile and behaviours run for a source
// program, and the stored configuration with its normalisation.

#include "Vevozozu/read-actions/ReaderHelperBehaviors.h"
#include "Vevozozu/read-actions/ReaderHelperConfigurationStore.h"
#include "Vevozozu/read-actions/ReaderHelperEngine.h"
#include "Vevozozu/text-preparation/SpeechTextNormalizer.h"
#include "platform/preferences/InMemoryPreferenceStore.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace vz;

namespace {

// Checks the chat transcript rules at three levels: single rules on short strings, the engine with
// a source program and a list of assignments, and the stored configuration as JSON. A table feeds
// each rule alone, while the engine tests pass discord() and the default assignments through
// process and compare the text as well as the IDs reported. The configuration tests take a valid
// document from storedDocument(), alter it, put it in an in-memory store and load it back. Tests
// share only constants and builders, so they can run in any order. Several of them address
// assignments by position, so the default order of the five behaviours is part of what they rely
// on.
struct RuleCase {
    // Becomes the name of the generated test through the lambda that closes the suite, so each
    // name must be unique and hold only letters, digits and underscores.
    const char* name;
    // A plain function pointer, so a rule has to be a static or free function from one string to
    // another. A rule that needs more arguments goes through a wrapper, as urls does.
    QString (*rule)(const QString&);
    QString input;
    QString expected;
};

QString urls(const QString& text)
{
    return ReaderHelperEngine::replaceURLs(text, QStringLiteral("URL shown"));
}

class RuleTest : public ::testing::TestWithParam<RuleCase> {};

// Each rule runs without the others here, so an expected value shows that rule's work alone. How
// the rules combine is checked by the engine tests below.
TEST_P(RuleTest, RewritesAsListened)
{
    const auto& c = GetParam();
    // The input is streamed as well because a mismatch would otherwise print only the two results.
    EXPECT_EQ(c.rule(c.input), c.expected) << c.input.toStdString();
}

// Built from its code point, so the value does not depend on the encoding the source file is read
// with.
const QString emDash = QString(QChar(0x2014));

// The cases fix the borders of each rule. A header keeps only the first word as the speaker, so
// "Night Owl" becomes "Night says:", and any clock time makes a line a header: "meet at 10:30 AM
// sharp" turns into "meet says:" with "sharp" on the next line. A mention gets its own full stop,
// but an @ after a letter or underscore is left alone. The punctuation rule looks through closing
// marks: "(see you.)" is finished, while "(see you)" gets a full stop after the bracket. It puts
// the stop before trailing spaces, not after them.
INSTANTIATE_TEST_SUITE_P(
    Rules, RuleTest,
    ::testing::Values(
        RuleCase{"header_today", ReaderHelperEngine::rewriteSpeakerHeader,
                 QStringLiteral("alex ") + emDash + QStringLiteral(" Today at 10:30 AM"), "alex says:"},
        RuleCase{"header_date_first_word", ReaderHelperEngine::rewriteSpeakerHeader,
                 "Night Owl, 3/14/24, 9:05 pm", "Night says:"},
        RuleCase{"header_with_message", ReaderHelperEngine::rewriteSpeakerHeader, "alex 10:30 AM hello there",
                 "alex says:\nhello there"},
        RuleCase{"time_inside_sentence", ReaderHelperEngine::rewriteSpeakerHeader, "meet at 10:30 AM sharp",
                 "meet says:\nsharp"},
        RuleCase{"message_leading_date_stamp", ReaderHelperEngine::rewriteSpeakerHeader,
                 "sam 9:00 AM Monday, March 3, 2025 at 9:00 AM hi", "sam says:\nhi"},
        RuleCase{"plain_line", ReaderHelperEngine::rewriteSpeakerHeader, "just words", "just words"},
        RuleCase{"image_word", ReaderHelperEngine::stripEmojisAndImages, "Image", "posted image."},
        RuleCase{"only_emoji", ReaderHelperEngine::stripEmojisAndImages,
                 QString::fromUtf8("\xF0\x9F\x98\x80\xF0\x9F\x8E\x89"), ""},
        RuleCase{"custom_emoji", ReaderHelperEngine::stripEmojisAndImages, "<:wave:123> hi", "hi"},
        RuleCase{"zwj_family", ReaderHelperEngine::stripEmojisAndImages,
                 QString::fromUtf8("ok \xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9 , fine"), "ok, fine"},
        RuleCase{"bare_heart_stays", ReaderHelperEngine::stripEmojisAndImages,
                 QString::fromUtf8("love \xE2\x9D\xA4"), QString::fromUtf8("love \xE2\x9D\xA4")},
        RuleCase{"mention", ReaderHelperEngine::rewriteMentions, "thanks @alex", "thanks mentioned alex."},
        RuleCase{"mention_two", ReaderHelperEngine::rewriteMentions, "@bo and @cy.d",
                 "mentioned bo. and mentioned cy.d."},
        RuleCase{"at_after_letter", ReaderHelperEngine::rewriteMentions, "mail bob@example.com or x_@y",
                 "mail bob@example.com or x_@y"},
        RuleCase{"body_line", ReaderHelperEngine::repairMissingPunctuation, "see you", "see you."},
        RuleCase{"trailing_space_kept", ReaderHelperEngine::repairMissingPunctuation, "see you  ",
                 "see you.  "},
        RuleCase{"question", ReaderHelperEngine::repairMissingPunctuation, "see you?", "see you?"},
        RuleCase{"closing_marks", ReaderHelperEngine::repairMissingPunctuation, "(see you.)", "(see you.)"},
        RuleCase{"quoted_closing", ReaderHelperEngine::repairMissingPunctuation, "he said \"go!\" )",
                 "he said \"go!\" )"},
        RuleCase{"bare_closing", ReaderHelperEngine::repairMissingPunctuation, "(see you)", "(see you)."},
        RuleCase{"colon", ReaderHelperEngine::repairMissingPunctuation, "Name says:", "Name says:"},
        RuleCase{"header_line", ReaderHelperEngine::repairMissingPunctuation, "alex, 10:30 AM",
                 "alex, 10:30 AM"},
        RuleCase{"empty", ReaderHelperEngine::repairMissingPunctuation, "   ", "   "},
        RuleCase{"links_and_mailto", urls,
                 "see https://a.example/x?y=1, www.b.org/page. or mailto:me@c.com and d@e.net",
                 "see URL shown, URL shown. or mailto:me@c.com and d@e.net"},
        RuleCase{"bare_domain_paren", urls, "(docs at example.com/help)", "(docs at URL shown)"},
        RuleCase{"no_link", urls, "version 1.2.3 is out", "version 1.2.3 is out"}),
    [](const auto& info) { return std::string(info.param.name); });

// The identifier has outer spaces and mixed case on purpose: each test that expects a match with
// this source also shows that matching trims the identifier and ignores case.
ReaderHelperSourceApplication discord()
{
    return {QStringLiteral(" COM.HNC.discord "), QStringLiteral("Discord"), QStringLiteral("general")};
}

TEST(ReaderHelperEngineTest, ChatTranscriptFromDiscordRunsEveryBehaviourInOrder)
{
    // The constructor takes the speech text normaliser. An engine built without one is called in
    // these tests only with the fifth argument of process, which asks for normalisation, set to
    // false.
    const ReaderHelperEngine engine(nullptr);
    // One line for each kind of work. The first is a header and becomes "alex says:". In the
    // second the mention becomes "mentioned sam.", the line then gets a full stop after the link,
    // and the link is replaced last, which leaves "URL shown.". The third becomes "posted image.",
    // which already ends in a full stop, so the punctuation rule adds none.
    const QString transcript =
        QStringLiteral("alex ") + emDash +
        QStringLiteral(" Today at 10:30 AM\nhey @sam look https://x.example/cat.png\nImage");
    const auto result =
        engine.process(transcript, discord(), defaultReaderHelperAssignments(), true, false, std::nullopt);
    EXPECT_EQ(result.text, QStringLiteral("alex says:\nhey mentioned sam. look URL shown.\nposted image."));
    // List equality includes position, so this checks the order of the behaviours and not just
    // which ones ran.
    EXPECT_EQ(result.appliedBehaviorIDs,
              (QStringList{ReaderHelperBehaviorID::speakerNameAsSays, ReaderHelperBehaviorID::stripEmojis,
                           ReaderHelperBehaviorID::mentionReplacer,
                           ReaderHelperBehaviorID::missingPunctuation, ReaderHelperBehaviorID::removeURL}));
    EXPECT_EQ(result.matchedProfileIDs, QStringList{discordVesktopProfileID});
    // The result carries the raw input next to the rewritten text, and the source exactly as it
    // was passed in, with the spaces and capitals that matching ignores.
    EXPECT_EQ(result.originalText, transcript);
    EXPECT_EQ(result.sourceApplication, discord());
}

TEST(ReaderHelperEngineTest, WhatDecidesWhetherRulesRun)
{
    const ReaderHelperEngine engine(nullptr);
    // Two rules can change this text, which makes the result tell which of them ran: the mention
    // rule gives "thanks mentioned alex.", and with that rule off the punctuation rule alone gives
    // "thanks @alex.".
    const QString text = QStringLiteral("thanks @alex");
    auto assignments = defaultReaderHelperAssignments();

    // Master switch off, another program, no program: nothing matches.
    for (const auto& [source, enabled] :
         {std::pair{std::optional(discord()), false},
          std::pair{std::optional(ReaderHelperSourceApplication{"org.mozilla.firefox", "Firefox", {}}), true},
          std::pair{std::optional<ReaderHelperSourceApplication>(), true},
          std::pair{std::optional(ReaderHelperSourceApplication{"com.hnc.Discord.helper", "Helper", {}}),
                    true}}) {
        // The last row shows that the whole identifier has to match: "com.hnc.Discord.helper"
        // begins like Discord's own but names another program, so the text comes back untouched.
        const auto result = engine.process(text, source, assignments, enabled, false, std::nullopt);
        EXPECT_TRUE(result.matchedProfileIDs.isEmpty());
        EXPECT_TRUE(result.appliedBehaviorIDs.isEmpty());
        EXPECT_EQ(result.text, text);
    }
    // The Linux window class of the same program matches.
    const auto linux = engine.process(text, ReaderHelperSourceApplication{"vesktop", "vesktop", {}},
                                      assignments, true, false, std::nullopt);
    // The mention rule has already supplied the full stop, so the punctuation rule finds nothing
    // to add.
    EXPECT_EQ(linux.text, QStringLiteral("thanks mentioned alex."));

    // A switched-off behaviour does not run; one that changes nothing is not listed.
    for (auto& a : assignments)
        if (a.behaviorID == ReaderHelperBehaviorID::mentionReplacer)
            a.isEnabled = false;
    const auto off = engine.process(text, discord(), assignments, true, false, std::nullopt);
    EXPECT_EQ(off.text, QStringLiteral("thanks @alex."));
    EXPECT_EQ(off.appliedBehaviorIDs, QStringList{ReaderHelperBehaviorID::missingPunctuation});
}

TEST(ReaderHelperEngineTest, BlankReplacementTextReadsAsURLShownAndNormalisationIsReported)
{
    auto assignments = defaultReaderHelperAssignments();
    // Position 4 is the link behaviour, the one whose settings hold a replacement text. A text of
    // spaces counts as absent and the default wording is read, so no link turns into silence.
    assignments[4].settings.urlReplacementText = QStringLiteral("   ");
    const ReaderHelperEngine plain(nullptr);
    EXPECT_EQ(
        plain.process("go https://a.example now.", discord(), assignments, true, false, std::nullopt).text,
        QStringLiteral("go URL shown now."));
    // Outer spaces are trimmed from a usable text. Without that, the sentence would come out with
    // double spaces around "a link".
    assignments[4].settings.urlReplacementText = QStringLiteral(" a link ");
    EXPECT_EQ(
        plain.process("go https://a.example now.", discord(), assignments, true, false, std::nullopt).text,
        QStringLiteral("go a link now."));

    // These calls have no source program, so no profile takes part. Normalisation still runs,
    // because it depends on the fifth argument and not on a match.
    const ReaderHelperEngine normalizing(std::make_shared<SpeechTextNormalizer>());
    const auto unchanged =
        normalizing.process("Hello there.", std::nullopt, assignments, true, true, std::nullopt);
    // The flag reports that the text changed, not that the normaliser was asked: normalisation is
    // on in this call, but "Hello there." comes out the same.
    EXPECT_FALSE(unchanged.appliedSpeechTextNormalization);
    const auto changed =
        normalizing.process("It costs $5.", std::nullopt, assignments, true, true, std::nullopt);
    EXPECT_TRUE(changed.appliedSpeechTextNormalization);
    // Only a difference is required, so the spoken wording of the price can change without
    // touching this test.
    EXPECT_NE(changed.text, QStringLiteral("It costs $5."));
}

TEST(ReaderHelperBehaviorsTest, CatalogueDefaultsAndLookup)
{
    ASSERT_EQ(readerHelperBehaviorCatalog().size(), 5);
    EXPECT_EQ(readerHelperBehaviorDefinition("remove-url-and-replace"), readerHelperBehaviorCatalog()[4]);
    // Behaviour IDs are compared with case, unlike program identifiers: a capital R is enough to
    // find nothing.
    EXPECT_FALSE(readerHelperBehaviorDefinition("Remove-URL-and-replace"));
    EXPECT_FALSE(readerHelperBehaviorDefinition("nothing"));
    EXPECT_EQ(readerHelperBehaviorCatalog()[0].title,
              QStringLiteral("Read speaker name as \"says\" with no timestamp"));
    // The identity joins profile ID and behaviour ID with "::", so the same behaviour under two
    // profiles has two identities.
    EXPECT_EQ(assignmentIdentity(defaultReaderHelperAssignments()[1]),
              QStringLiteral("discord-vesktop::strip-emojis-and-text"));
    for (const auto& a : defaultReaderHelperAssignments()) {
        EXPECT_TRUE(a.isEnabled);
        // Checks both directions: the link behaviour must have a replacement text and the other
        // behaviours must have none.
        EXPECT_EQ(a.settings.urlReplacementText.has_value(),
                  a.behaviorID == ReaderHelperBehaviorID::removeURL);
    }
    EXPECT_EQ(readerHelperBehaviorRows(defaultReaderHelperAssignments()).size(), 5);
}

// Gives the bytes that setData stores. The loader expects a data value under the key, so a
// document stored as a string would not be read.
QByteArray document(const nlohmann::json& json)
{
    return QByteArray::fromStdString(json.dump());
}

// Goes through the real encoder instead of a hand-written literal, so the starting document
// follows the current format. Each call returns a separate value that a test can alter freely.
nlohmann::json storedDocument()
{
    return nlohmann::json::parse(
        encodeReaderHelperConfiguration(defaultReaderHelperConfiguration()).toStdString());
}

TEST(ReaderHelperConfigurationTest, FirstLaunchWritesTheCompleteDefaultDocument)
{
    InMemoryPreferenceStore store;
    // This check needs a store that holds nothing under the key, so it has to come before the
    // save.
    EXPECT_EQ(loadReaderHelperConfiguration(store), defaultReaderHelperConfiguration());
    saveReaderHelperConfiguration(defaultReaderHelperAssignments(), true, store);
    const auto json = nlohmann::json::parse(store.dataValue(readerHelperConfigurationKey)->toStdString());
    EXPECT_EQ(json["assignments"].size(), 5u);
    // Settings without content are written as an empty object, not left out, and the list of
    // recent apps below likewise as an empty array.
    EXPECT_EQ(json["assignments"][0]["settings"], nlohmann::json::object());
    EXPECT_EQ(json["assignments"][4]["settings"]["urlReplacementText"], "URL shown");
    EXPECT_EQ(json["recentApps"], nlohmann::json::array());
    EXPECT_EQ(json["profiles"][0]["id"], "discord-vesktop");
    EXPECT_TRUE(json["discordVesktopEnabled"].get<bool>());
    // Key order has to be read from the raw text. The parsed object sorts its keys, so
    // "assignments" would come before "profiles" there whatever had been written.
    const std::string text = store.dataValue(readerHelperConfigurationKey)->toStdString();
    EXPECT_LT(text.find("\"profiles\""), text.find("\"assignments\""));
    EXPECT_EQ(text.find('\n'), std::string::npos);
}

TEST(ReaderHelperConfigurationTest, StoredFlagsAndSettingsSurviveEverythingElseIsRebuilt)
{
    auto json = storedDocument();
    // A document without this flag still loads, and the flag then reads as true.
    json.erase("discordVesktopEnabled");
    // A foreign profile, written without a matchScope. It does not stop the document from loading,
    // but the loaded profiles are the built-in ones.
    json["profiles"] = nlohmann::json::array({{{"id", "other"},
                                               {"name", "Other"},
                                               {"matchedApps", nlohmann::json::array()},
                                               {"isBuiltIn", false}}});
    auto strip = json["assignments"][1];
    strip["isEnabled"] = false;
    strip["provenance"] = "linked";
    // Same profile and behaviour as strip but with the opposite flag, so the loaded value shows
    // which of the two was kept.
    auto duplicate = strip;
    duplicate["isEnabled"] = true;
    auto url = json["assignments"][4];
    url["settings"]["urlReplacementText"] = "link";
    // The list is out of order, has a duplicate and an assignment for the foreign profile, and
    // lacks three of the built-in behaviours. Loading returns the five in catalogue order: the
    // link behaviour moves from 0 to 4, the first of the duplicates wins at 1, the foreign one is
    // dropped and the gaps are filled with defaults.
    json["assignments"] = nlohmann::json::array({url,
                                                 strip,
                                                 duplicate,
                                                 {{"profileID", "other"},
                                                  {"behaviorID", "x"},
                                                  {"isEnabled", true},
                                                  {"provenance", "owner"},
                                                  {"settings", nlohmann::json::object()}}});
    InMemoryPreferenceStore store;
    store.setData(readerHelperConfigurationKey, document(json));
    const auto loaded = loadReaderHelperConfiguration(store);
    EXPECT_TRUE(loaded.discordVesktopEnabled);
    EXPECT_EQ(loaded.profiles, builtInReaderHelperProfiles());
    ASSERT_EQ(loaded.assignments.size(), 5);
    EXPECT_FALSE(loaded.assignments[1].isEnabled);
    // The stored "linked" does not survive: normalisation sets the provenance back to owner while
    // keeping the flag beside it.
    EXPECT_EQ(loaded.assignments[1].provenance, ReaderHelperBehaviorAssignment::Provenance::owner);
    EXPECT_EQ(loaded.assignments[4].settings.urlReplacementText, QStringLiteral("link"));
    EXPECT_TRUE(loaded.assignments[0].isEnabled);
    // Normalising a loaded configuration must change nothing, otherwise each load and save could
    // alter it further.
    EXPECT_EQ(normalizedReaderHelperConfiguration(loaded.assignments, loaded.discordVesktopEnabled), loaded);
}

TEST(ReaderHelperConfigurationTest, UnreadableDocumentsGiveTheDefaults)
{
    // Overwrites one key of the first assignment in a fresh copy, so no change leaks from one
    // variant into the next.
    const auto withAssignment = [](const char* key, nlohmann::json value) {
        auto json = storedDocument();
        json["assignments"][0][key] = std::move(value);
        return json;
    };
    auto noRecent = storedDocument();
    noRecent.erase("recentApps");
    auto badScope = storedDocument();
    badScope["profiles"][0]["matchScope"] = "everywhere";
    auto noSettings = storedDocument();
    noSettings["assignments"][0].erase("settings");
    auto badApp = storedDocument();
    badApp["profiles"][0]["matchedApps"][0].erase("displayName");
    // The counterpart to the damaged documents: this one is valid and differs from the defaults in
    // two flags. Both must come back as false, which shows that the loader uses what is stored.
    auto disabled = storedDocument();
    disabled["assignments"][2]["isEnabled"] = false;
    disabled["discordVesktopEnabled"] = false;

    for (const auto& json : {noRecent, badScope, noSettings, badApp, withAssignment("provenance", "borrowed"),
                             withAssignment("isEnabled", "yes")}) {
        InMemoryPreferenceStore store;
        store.setData(readerHelperConfigurationKey, document(json));
        EXPECT_EQ(loadReaderHelperConfiguration(store), defaultReaderHelperConfiguration()) << json.dump();
    }
    // The right key with the wrong kind of value: a string, where the loader looks for data.
    InMemoryPreferenceStore wrongType;
    wrongType.setString(readerHelperConfigurationKey, QStringLiteral("{}"));
    EXPECT_EQ(loadReaderHelperConfiguration(wrongType), defaultReaderHelperConfiguration());
    InMemoryPreferenceStore garbage;
    garbage.setData(readerHelperConfigurationKey, "not json");
    EXPECT_EQ(loadReaderHelperConfiguration(garbage), defaultReaderHelperConfiguration());

    InMemoryPreferenceStore kept;
    kept.setData(readerHelperConfigurationKey, document(disabled));
    const auto loaded = loadReaderHelperConfiguration(kept);
    EXPECT_FALSE(loaded.discordVesktopEnabled);
    EXPECT_FALSE(loaded.assignments[2].isEnabled);
}

TEST(ReaderHelperConfigurationTest, MatchingAndEffectiveAssignments)
{
    const auto& profiles = builtInReaderHelperProfiles();
    EXPECT_EQ(matchedReaderHelperProfiles(discord(), profiles).size(), 1);
    EXPECT_TRUE(matchedReaderHelperProfiles(std::nullopt, profiles).isEmpty());
    // Name and title both say Discord, yet nothing matches: only the identifier decides.
    EXPECT_TRUE(matchedReaderHelperProfiles(
                    ReaderHelperSourceApplication{"org.gnome.Terminal", "Discord", QStringLiteral("Discord")},
                    profiles)
                    .isEmpty());

    auto assignments = defaultReaderHelperAssignments();
    auto second = assignments[0];
    // The text has no use for the speaker behaviour. It only marks the copy, so that the result
    // tells which of the two equal identities was chosen.
    second.settings.urlReplacementText = QStringLiteral("second");
    assignments.push_back(second);
    const auto effective =
        effectiveReaderHelperAssignments(ReaderHelperBehaviorID::speakerNameAsSays, profiles, assignments);
    // Two enabled assignments with one identity give a single result, the earlier one, so a
    // behaviour cannot run twice for a profile.
    ASSERT_EQ(effective.size(), 1);
    EXPECT_EQ(effective[0], assignments[0]);
    // Disabled assignments are passed over before duplicates are settled, so the second now takes
    // effect. Normalisation of a stored document differs: there the first duplicate wins even when
    // it is disabled.
    assignments[0].isEnabled = false;
    EXPECT_EQ(
        effectiveReaderHelperAssignments(ReaderHelperBehaviorID::speakerNameAsSays, profiles, assignments),
        QList<ReaderHelperBehaviorAssignment>{second});

    // A name of spaces counts as missing, so the label falls back to the identifier, which is
    // shown untrimmed.
    const ReaderHelperSourceApplication blank{QStringLiteral(" id "), QStringLiteral("  "), std::nullopt};
    EXPECT_EQ(blank.label(), QStringLiteral(" id "));
}

} // namespace
