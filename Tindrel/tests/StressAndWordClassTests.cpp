/*
 * Tests three helpers the lexicon work rests on: changing the stress marks in a phoneme string,
 * mapping a coarse word class and the word itself to a Penn Treebank tag, and the state of a newly
 * made token. The first two are case tables, where each row fixes one branch or boundary.
 */
#include "Tindrel/MToken.h"
#include "Tindrel/detail/StressMarks.h"
#include "Tindrel/detail/WordClasses.h"

#include "Tindrel/tests/Fixture.h"

#include <gtest/gtest.h>

using namespace vz::tindrel;

TEST(StressMarks, AppliesStressLevels)
{
    struct Case {
        const char* phonemes;
        std::optional<double> stress;
        const char* expected;
    };
    // Low levels weaken marks and high ones add or raise them. At -2 all marks go; at -1 the
    // primary becomes secondary and the old secondary is dropped. On unmarked "kæt", 0.5 and 1 add
    // a secondary mark and 1.5 and 2 a primary one, placed before the vowel. "st" and "ŋ" have no
    // vowel to carry a mark, so they stay bare. 0.75 falls between the steps and changes nothing.
    const Case cases[] = {
        {"ˈɛksˌpɔɹt", std::nullopt, "ˈɛksˌpɔɹt"},
        {"ˈɛksˌpɔɹt", -2, "ɛkspɔɹt"},
        {"ˈɛksˌpɔɹt", -1, "ˌɛkspɔɹt"},
        {"ˈæ", 0, "ˌæ"},
        {"ˌæ", -0.5, "ˌæ"},
        {"kæt", 2, "kˈæt"},
        {"kæt", 0.5, "kˌæt"},
        {"kæt", 1, "kˌæt"},
        {"st", 2, "st"},
        {"ŋ", 0.5, "ŋ"},
        {"ˌɪn", 1, "ˈɪn"},
        {"ˌɪn", 2, "ˈɪn"},
        {"ˈɪn", 0.5, "ˈɪn"},
        {"kæt", 0.75, "kæt"},
        {"ˌkæt", 0.75, "ˌkæt"},
        {"kæt", 1.5, "kˈæt"},
        {"ˈæˈb", 0, "ˌæˌb"},
    };
    // In the failure message, 99 stands for "no stress given", a level that no row uses.
    for (const Case& c : cases)
        EXPECT_EQ(applyStress(QString::fromUtf8(c.phonemes), c.stress), QString::fromUtf8(c.expected))
            << c.phonemes << " @ " << (c.stress ? *c.stress : 99);
    // A missing reading stays missing, whatever the stress.
    EXPECT_EQ(applyStress(std::nullopt, 2.0), std::nullopt);
}

// A mark in front of a consonant moves right up to the vowel, and several marks keep their order.
TEST(StressMarks, RestressMovesMarksBeforeTheNextVowel)
{
    EXPECT_EQ(restress(QStringLiteral("ˈkæt")), QStringLiteral("kˈæt"));
    EXPECT_EQ(restress(QStringLiteral("ˈˌkæt")), QStringLiteral("kˈˌæt")); // stable for two marks
    EXPECT_EQ(restress(QStringLiteral("kætˈ")), QStringLiteral("kætˈ"));   // no vowel after it
}

// The class alone is too coarse, so endings, capitals and fixed word lists decide the rest.
TEST(WordClasses, PennTreebankTags)
{
    struct Case {
        std::optional<NLTag> tag;
        std::optional<const char*> word;
        const char* expected;
    };
    // For nouns a final s means plural unless it is a double s, so "glass" is singular but "bus"
    // counts as plural; a leading capital makes the noun proper. Irregular verbs such as "been"
    // and "did" are settled by the word, others by ending. General punctuation depends on the
    // character, while an opening quote class gives its tag whatever the text.
    const Case cases[] = {
        {NLTag::Noun, "Dogs", "NNPS"},
        {NLTag::Noun, "dogs", "NNS"},
        {NLTag::Noun, "glass", "NN"},
        {NLTag::Noun, "bus", "NNS"},
        {NLTag::Noun, "is", "NN"},
        {NLTag::Noun, "John's", "NNP"},
        {NLTag::Noun, "cat’s", "NN"},
        {NLTag::Noun, std::nullopt, "NN"},
        {NLTag::Noun, "  dogs \n", "NNS"},
        {NLTag::Verb, "Is", "VB"},
        {NLTag::Verb, "being", "VBG"},
        {NLTag::Verb, "been", "VBN"},
        {NLTag::Verb, "does", "VBZ"},
        {NLTag::Verb, "did", "VBD"},
        {NLTag::Verb, "do", "VB"},
        {NLTag::Verb, "had", "VBD"},
        {NLTag::Verb, "running", "VBG"},
        {NLTag::Verb, "walked", "VBD"},
        {NLTag::Verb, "taken", "VBN"},
        {NLTag::Verb, "runs", "VBZ"},
        {NLTag::Verb, "run", "VB"},
        {NLTag::Adjective, "bigger", "JJR"},
        {NLTag::Adjective, "biggest", "JJS"},
        {NLTag::Adjective, "big", "JJ"},
        {NLTag::Adverb, "when", "WRB"},
        {NLTag::Adverb, "faster", "RBR"},
        {NLTag::Adverb, "quickly", "RB"},
        {NLTag::Pronoun, "whose", "WP$"},
        {NLTag::Pronoun, "Who", "WP"},
        {NLTag::Pronoun, "their", "PRP$"},
        {NLTag::Pronoun, "they", "PRP"},
        {NLTag::Pronoun, "'s", "POS"},
        {NLTag::Determiner, "which", "WDT"},
        {NLTag::Determiner, "the", "DT"},
        {NLTag::Preposition, "To", "TO"},
        {NLTag::Preposition, "in", "IN"},
        {NLTag::Conjunction, "because", "IN"},
        {NLTag::Conjunction, "and", "CC"},
        {NLTag::SentenceTerminator, "?", "."},
        {NLTag::Punctuation, "—", ":"},
        {NLTag::Punctuation, "…", "XX"},
        {NLTag::Punctuation, "“", "``"},
        {NLTag::OtherPunctuation, "”", "''"},
        {NLTag::OpenQuote, "anything", "``"},
        {NLTag::CloseParenthesis, "x", ")"},
        {NLTag::Dash, "-", "FW"},
        {NLTag::PersonalName, "Ann", "NNP"},
        {NLTag::Number, "12", "CD"},
        {NLTag::Particle, "up", "RP"},
        {NLTag::Whitespace, " ", "XX"},
        {NLTag::Other, "x", "XX"},
    };
    for (const Case& c : cases) {
        // Keeps "no word" apart from an empty word, as the noun row without a word needs.
        const std::optional<QString> word =
            c.word ? std::optional<QString>(QString::fromUtf8(*c.word)) : std::nullopt;
        EXPECT_EQ(pennTreebankTag(c.tag, word), QString::fromUtf8(c.expected))
            << (c.word ? *c.word : "(none)");
    }
    EXPECT_TRUE(isNamedEntityTag(NLTag::PlaceName));
    EXPECT_FALSE(isNamedEntityTag(NLTag::Noun));
    // A token without a tag is not a name.
    EXPECT_FALSE(isNamedEntityTag(std::nullopt));
}

// Other code can tell "not set" from a real value only if these fields start out empty.
TEST(MToken, NewTokenDefaults)
{
    MToken t;
    EXPECT_TRUE(t.whitespace.isEmpty());
    EXPECT_TRUE(t.meta.num_flags.isEmpty());
    // One check for all optional fields: a single one that is set makes it fail.
    EXPECT_FALSE(t.phonemes || t.start_ts || t.end_ts || t.meta.alias || t.meta.stress || t.meta.currency ||
                 t.meta.rating);
    EXPECT_TRUE(t.meta.is_head);
    EXPECT_FALSE(t.meta.prespace);
    TokenContext c;
    EXPECT_FALSE(c.futureVowel.has_value());
    EXPECT_FALSE(c.futureTo);
    t.text = QStringLiteral("hi");
    EXPECT_TRUE(t.description().startsWith(QLatin1String("MToken(text: \"hi\"")));
    EXPECT_TRUE(t.description().contains(QLatin1String("meta: Underscore(is_head: true")));
}
