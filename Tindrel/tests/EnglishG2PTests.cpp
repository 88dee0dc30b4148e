/*
 * Checks the way from typed text to phonemes, both step by step and as whole sentences.
 * Preprocessing replaces symbols and turns links into features, tokens are then split and marked,
 * each word is read from the lexicon or by a fallback, and split parts are merged again. Step
 * tests feed hand-made tokens to the static methods, while sentence tests run phonemize with a
 * fixture lexicon or the built one. One rule recurs: the returned tokens, each with its
 * whitespace, joined together give back the preprocessed text.
 */
#include "Tindrel/EnglishG2P.h"
#include "Tindrel/tests/Fixture.h"
#include "platform/nlp/PosLexTagger.h"

#include "platform/core/tests/TreePaths.h"
#include <QFile>
#include <gtest/gtest.h>

using namespace vz::tindrel;
using vz::tindrel::testing::makeLexicon;

namespace {

// Expected wherever neither the lexicon, the model nor spelling out can read a word.
const QString kUnk = QStringLiteral("❓");

// Stands in for the neural model: it gives one fixed reading for nearly every word, so a result
// shows at once whether the model supplied it.
class FakeNeural : public NeuralFallback {
public:
    std::optional<QString> predict(const QString& word, int beamWidth, double lengthPenalty,
                                   bool rescoreLM) override
    {
        // Recorded before the early return, so words the model cannot read are listed too.
        asked.push_back(word);
        // Pins the decoding settings that EnglishG2P must pass on each request.
        EXPECT_EQ(beamWidth, 1);
        EXPECT_EQ(lengthPenalty, 0.0);
        EXPECT_TRUE(rescoreLM);
        if (word == u"silent" || word == u"é")
            return std::nullopt;
        return QStringLiteral("nˈuɹəl");
    }
    std::vector<QString> asked;
};

// With no neural model given, words missing from the lexicon are spelled out by letter names. A
// test that passes a model keeps its own shared pointer and can read `asked` afterwards.
EnglishG2P makeG2P(bool british = false, std::shared_ptr<NeuralFallback> neural = nullptr)
{
    return EnglishG2P(british, kUnk, std::make_shared<const Lexicon>(makeLexicon(british)), nullptr,
                      std::move(neural));
}

// The whitespace is what follows the token. Left empty, it means the token touches the next one,
// which decides compounds and the reading of dashes in retokenize.
MTokenPtr token(const char* text, std::optional<NLTag> tag, const char* whitespace = "")
{
    auto t = std::make_shared<MToken>();
    t->text = QString::fromUtf8(text);
    t->tag = tag;
    t->whitespace = QString::fromUtf8(whitespace);
    return t;
}

QString rebuilt(const std::vector<MTokenPtr>& tokens)
{
    QString s;
    for (const MTokenPtr& t : tokens)
        s += t->text + t->whitespace;
    return s;
}

struct Sentence {
    const char* text;
    const char* phonemes;
};

// Expected readings such as "read" and "record" depend on word classes, so tests that need the
// tagger skip without its model instead of failing.
bool taggerModelMissing()
{
    return !vz::nlp::PosLexTagger(vz::nlp::PosLexTagger::defaultModelFolder()).hasModel();
}

// Each text gives its phonemes, and its tokens rebuild the preprocessed text.
template <size_t N> void expectSentences(EnglishG2P g2p, const Sentence (&sentences)[N])
{
    // One g2p object reads all the sentences in turn, so state left over from one would show up as
    // a wrong reading in the next.
    for (const Sentence& c : sentences) {
        const QString text = QString::fromUtf8(c.text);
        const auto [out, tokens] = g2p.phonemize(text, true);
        EXPECT_EQ(out, QString::fromUtf8(c.phonemes)) << c.text;
        EXPECT_EQ(rebuilt(tokens), EnglishG2P::preprocess(text).first) << c.text;
        // Phonemizing must leave the timestamps unset.
        for (const MTokenPtr& t : tokens)
            EXPECT_FALSE(t->start_ts || t->end_ts);
    }
}

} // namespace

TEST(EnglishG2P, PreprocessReplacesSymbolsAndReadsLinks)
{
    using Value = EnglishG2P::PreprocessFeature::Value;
    struct Case {
        const char* input;
        const char* text;
        std::vector<EnglishG2P::PreprocessFeature> features;
    };
    // A replaced symbol gets a space before it but none after, hence "andT". A link always shrinks
    // to its bracketed text, yet yields no feature when its value is unusable, such as "+1" or a
    // number too large for 64 bits. Positions count UTF-16 units: the emoji takes two and the
    // space one, so "hi" starts at 3.
    const Case cases[] = {
        {"  50%  ", "50 percent", {}},
        {"AT&T", "AT andT", {}},
        {"x+y@z", "x plusy atz", {}},
        {"[word](/abc/)", "word", {{Value(QStringLiteral("/abc")), {0, 4}}}},
        {"I [read](-1) it", "I read it", {{Value(qint64(-1)), {2, 4}}}},
        {"[read](0.5)", "read", {{Value(0.5), {0, 4}}}},
        {"[read](-0.5)", "read", {{Value(-0.5), {0, 4}}}},
        {"[read](+1)", "read", {}},
        {"[word](#abc#)", "word", {{Value(QStringLiteral("#abc")), {0, 4}}}},
        {"[a](b) [a]()", "a a", {}},
        {"\U0001F600 [hi](/hˈI/) ok", "\U0001F600 hi ok", {{Value(QStringLiteral("/hˈI")), {3, 2}}}},
        {"[x](99999999999999999999)", "x", {}},
    };
    for (const Case& c : cases) {
        const auto [text, features] = EnglishG2P::preprocess(QString::fromUtf8(c.input));
        EXPECT_EQ(text, QString::fromUtf8(c.text)) << c.input;
        EXPECT_EQ(features, c.features) << c.input;
    }
}

TEST(EnglishG2P, LinksSetTokenAttributes)
{
    EnglishG2P g2p = makeG2P();
    // The three links cover the three kinds of value: phonemes between slashes, a stress number,
    // and number flags between hash signs.
    auto [out, tokens] = g2p.phonemize(QStringLiteral("[word](/abc/) [cat](-2) [cat](#n#)"), true);
    ASSERT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[0]->text, QStringLiteral("word"));
    EXPECT_EQ(tokens[0]->phonemes, QStringLiteral("abc"));
    // Phonemes written in a link get rating 5, above the 4 that retokenize gives to punctuation.
    EXPECT_EQ(tokens[0]->meta.rating, 5);
    EXPECT_EQ(tokens[1]->meta.stress, -2.0);
    // A stress of -2 strips the primary mark that the same word keeps in the third token.
    EXPECT_EQ(tokens[1]->phonemes, QStringLiteral("kæt"));
    EXPECT_EQ(tokens[2]->meta.num_flags, QStringLiteral("n"));
    EXPECT_EQ(out, QStringLiteral("abc kæt kˈæt"));
}

TEST(EnglishG2P, WholeSentences)
{
    if (taggerModelMissing())
        GTEST_SKIP() << "the tagger model is missing; tools/setup fetches it";
    // Several rows are pairs that differ only through context: "read" after "I" and after "have",
    // "record" as verb and as noun, and "the" before a consonant and before a vowel. Quotes turn
    // curly, parentheses are dropped, and a spaced hyphen becomes a long dash.
    const Sentence cases[] = {
        {"", ""},
        {"   \n ", ""},
        {"Hello world.", "həlˈO wˈɜɹld."},
        {"I read books.", "ˌI ɹˈid bˈʊks."},
        {"I have read it.", "ˌI hˈæv ɹˈɛd ˈɪt."},
        {"They want to record it.", "ðˈA wˈɑnt tə ɹəkˈɔɹd ˈɪt."},
        {"A record, the apple.", "ɐ ɹˈɛkəɹd, ði ˈæpəl."},
        {"The water", "ðə wˈɔTəɹ"},
        {"I don't know!", "ˌI dˈOnt nˈO!"},
        {"It costs $5.", "ˈɪt kˈɔsts fˈIv dˈɑləɹz."},
        {"50% of it", "fˈɪfti pəɹsˈɛnt ʌv ˈɪt"},
        {"b2b", "bˈitəbˈi"},
        {"\"Hello\" (world)", "“həlˈO” wˈɜɹld"},
        {"Hello - world", "həlˈO — wˈɜɹld"},
        {"1990s", "nˈIntˈin nˈIntiz"},
    };
    expectSentences(makeG2P(), cases);
}

// Readings that rest on the shipped lexicon's data as much as on the rules: minus signs, clitics
// after clitics, clock times, titles before a name, the past after a time word, initialisms whose
// lower-case form is a word, and British spellings the dictionary has only in American.
TEST(EnglishG2P, ReadingsWithTheShippedLexicon)
{
    const QString lexicon = vz::test::treePath(VZ_LEXICON_PAYLOAD_DIR);
    // This one dictionary file serves as the sign that the lexicon has been built.
    if (!QFile::exists(lexicon + QStringLiteral("/us_gold.json")))
        GTEST_SKIP() << "the English lexicon was not built; tools/setup installs its source";
    if (taggerModelMissing())
        GTEST_SKIP() << "the tagger model is missing; tools/setup fetches it";
    // Some rows only make sense side by side. "St." is "saint" before a name but "street" after
    // one, where its full stop also ends the sentence. "10:00" reads with "o'clock" and "9:05"
    // with "oh". "US" and "UN" are spelled out while "us" and "un" are words. Both the hyphen and
    // U+2212 read as "minus" before a number.
    const Sentence cases[] = {
        {"It fell to -5.", "ˈɪt fˈɛl tə mˈInəs fˈIv."},
        {"It fell to −5 and 5 − 3.", "ˈɪt fˈɛl tə mˈInəs fˈIv ænd fˈIv mˈInəs θɹˈi."},
        {"You shouldn't've.", "jˈu ʃˈʊdəntəv."},
        {"Y'all'd agree.", "jˌɔld əɡɹˈi."},
        {"At 10:30, 9:05 or 10:00.", "ˈæt tˈɛn θˈɜɹdˌi, nˈIn ˈO fˈIv ˈɔɹ tˈɛn əklˈɑk."},
        {"Dr. Smith met St. Paul.", "dˈɑktəɹ smˈɪθ mˈɛt sˈAnt pˈɔl."},
        {"Elm St. is here.", "ˈɛlm stɹˈit. ˈɪz hˈiɹ."},
        {"Yesterday I read it.", "jˈɛstəɹdˌA ˌI ɹˈɛd ˈɪt."},
        {"I read every day.", "ˌI ɹˈid ˈɛvəɹi dˈA."},
        {"The UN met the US team.", "ðə jˈuˈɛn mˈɛt ðə jˈuˈɛs tˈim."},
        {"Open at nine AM, shut at five PM.", "ˈOpən ˈæt nˈIn ˌAˈɛm, ʃˈʌt ˈæt fˈIv pˈiˈɛm."},
        {"I am here.", "ˌI ɐm hˈiɹ."},
        {"Tell us, un.", "tˈɛl ˈʌs, ˈʌn."},
        {"Forty litres, a sombre calibre.", "fˈɔɹti lˈitəɹz, ɐ sˈɑmbəɹ kˈæləbəɹ."},
    };
    expectSentences(EnglishG2P(false, kUnk, lexicon), cases);
}

// A month or weekday abbreviation before a date reads as the full word, with no stop inside the date;
// elsewhere its full stop still ends the sentence.
TEST(EnglishG2P, CalendarAbbreviationsBeforeADate)
{
    const QString lexicon = vz::test::treePath(VZ_LEXICON_PAYLOAD_DIR);
    if (!QFile::exists(lexicon + QStringLiteral("/us_gold.json")))
        GTEST_SKIP() << "the English lexicon was not built; tools/setup installs its source";
    if (taggerModelMissing())
        GTEST_SKIP() << "the tagger model is missing; tools/setup fetches it";
    // A date may start with "the", as in "Mon. the 5th", and may follow a second abbreviation, as
    // in "Wed. Mar. 5". The comma after "Tue." is kept though its stop is not. The last row guards
    // the opposite case: "sun." before an ordinary sentence stays a word with its full stop.
    const Sentence cases[] = {
        {"Feb. 3rd was cold.", "fˈɛbjəwˌɛɹi θˈɜɹd wˈɑz kˈOld."},
        {"On Mon. the 5th we met.", "ˈɑn mˈʌndi ðə fˈɪfθ wˈi mˈɛt."},
        {"Tue., Jan. 2 it is.", "tˈuzdi, ʤˈænjuˌɛɹi tˈu ˈɪt ˈɪz."},
        {"Born in Dec. 1990.", "bˈɔɹn ɪn dɪsˈɛmbəɹ nˈIntˈin nˈInti."},
        {"Wed. Mar. 5", "wˈɛnzdi mˈɑɹʧ fˈIv"},
        {"Sept. 11 and Thurs. the 2nd", "sɛptˈɛmbəɹ ɪlˈɛvən ænd θˈɜɹzdˌA ðə sˈɛkənd"},
        {"Apr. 1, Jun. 2, Jul. 3, Aug. 4, Oct. 5, Nov. 6",
         "ˈApɹəl wˈʌn, ʤˈun tˈu, ʤˌulˈI θɹˈi, ˈɑɡəst fˈɔɹ, ɑktˈObəɹ fˈIv, nOvˈɛmbəɹ sˈɪks"},
        {"Fri. 7, Sat. 8, Sun. 9, Tues. 10, Thu. 11, Thur. 12, Sep. 13",
         "fɹˈIdi sˈɛvən, sˈætəɹdi ˈAt, sˈʌndˌA nˈIn, tˈuzdi tˈɛn, θˈɜɹzdˌA ɪlˈɛvən, θˈɜɹzdˌA twˈɛlv, "
         "sɛptˈɛmbəɹ θˈɜɹtˈin"},
        {"I like the sun. The sky.", "ˌI lˈIk ðə sˈʌn. ðə skˈI."},
    };
    expectSentences(EnglishG2P(false, kUnk, lexicon), cases);
}

TEST(EnglishG2P, BritishSentences)
{
    EnglishG2P g2p = makeG2P(true);
    // The t in "waited" stays a plain t, where the American "water" has T. "for" is expected as
    // the letter names F, O, R, the reading given to a word that is found nowhere else.
    EXPECT_EQ(g2p.phonemize(QStringLiteral("The cat waited, waiting for buses.")),
              QStringLiteral("ðə kˈæt wˈAtɪd, wˈAtɪŋ ˌɛfˌOˈɑɹ bˈʌsɪz."));
}

TEST(EnglishG2P, TokensRebuildThePreprocessedText)
{
    EnglishG2P g2p = makeG2P();
    // Each input strains token boundaries in its own way: clitics and abbreviations, surrogate
    // pairs and other scripts, punctuation alone, and words that are split at capitals or digits.
    const QString inputs[] = {
        QStringLiteral("Hello, world! It's 5 o'clock; the U.S. team won 3-2."),
        QStringLiteral("\U0001F600 emoji \u043C\u0438\u0440 mixed \u4E16\u754C scripts"),
        QStringLiteral("?!.,;"),
        QStringLiteral("camelCase HTMLParser iPhone COVID19"),
    };
    for (const QString& input : inputs) {
        const auto [out, tokens] = g2p.phonemize(input, true);
        EXPECT_EQ(rebuilt(tokens), EnglishG2P::preprocess(input).first) << input.toStdString();
        EXPECT_FALSE(out.isEmpty());
    }
}

TEST(EnglishG2P, WithoutPreprocessingTextStaysAsTyped)
{
    EnglishG2P g2p = makeG2P();
    // With preprocessing off, the leading space, the percent sign and the link brackets all have
    // to survive in the tokens.
    const auto [out, tokens] = g2p.phonemize(QStringLiteral(" 50% [a](b)"), false);
    EXPECT_EQ(rebuilt(tokens), QStringLiteral(" 50% [a](b)"));
    const auto tagged = g2p.tokenize(QStringLiteral(" 50%"), {});
    // The three tokens are the space, "50" and "%".
    ASSERT_EQ(tagged.size(), 3u);
    EXPECT_EQ(tagged[0]->text, QStringLiteral(" ")); // leading whitespace is a token of its own
    EXPECT_EQ(tagged[2]->text, QStringLiteral("%"));
}

TEST(EnglishG2P, FlapsAndGlottalStopsAreRewritten)
{
    for (bool british : {false, true}) {
        // The entries hold ɾ and ʔ on purpose; phonemize has to give T and t for them under both
        // accents. fallbackWord does not do this rewriting, as its "tomato" result further down
        // still has ɾ.
        auto lexicon = std::make_shared<const Lexicon>(
            british, nlohmann::json{{"latter", "lˈæɾəɹ"}, {"uhoh", "ˈʌʔO"}}, nlohmann::json::object());
        EnglishG2P g2p(british, kUnk, lexicon);
        EXPECT_EQ(g2p.phonemize(QStringLiteral("latter uhoh")), QStringLiteral("lˈæTəɹ ˈʌtO"));
    }
}

TEST(EnglishG2P, RetokenizationRules)
{
    // The order matters, since currency, dashes and compounds are decided from neighbours. Adding
    // or moving a token can also shift the occurrence numbers passed to find below.
    std::vector<MTokenPtr> tokens = {token("$", NLTag::OtherWord),
                                     token("5", NLTag::Number, " "),
                                     token("million", NLTag::Noun, " "),
                                     token("$", NLTag::OtherWord),
                                     token("5", NLTag::Number, " "),
                                     token("5", NLTag::Number, " "),
                                     token("b2b", NLTag::Noun, " "),
                                     token("x-2-y", NLTag::Noun, " "),
                                     token("(", NLTag::OpenParenthesis),
                                     token("–", NLTag::Punctuation, " "),
                                     token("—", NLTag::Punctuation, " "),
                                     token("''", NLTag::Punctuation),
                                     token("a", NLTag::Punctuation, " "),
                                     token("1,000", NLTag::OtherWord, " "),
                                     token("do", NLTag::Verb),
                                     token("n't", NLTag::Adverb, " "),
                                     token("-", NLTag::Dash)};
    const auto items = EnglishG2P::retokenize(tokens);
    // An item holds one token or the parts of a compound; flattening them lets find search by text
    // alone.
    std::vector<MTokenPtr> flat;
    for (const auto& item : items)
        for (const auto& t : item.tokens)
            flat.push_back(t);
    auto find = [&](const char* text, int occurrence = 0) {
        // The count drops only when the text matches, because && stops early, so occurrence 2
        // means the third token with that text.
        for (const MTokenPtr& t : flat)
            if (t->text == QString::fromUtf8(text) && occurrence-- == 0)
                return t;
        ADD_FAILURE() << text;
        // An empty token instead of null lets the remaining checks run and report after a miss.
        return std::make_shared<MToken>();
    };
    // The sign itself is silent, with empty phonemes and not missing ones, so nothing tries to
    // read it later. The amount carries the currency instead.
    EXPECT_EQ(find("$")->phonemes, QString());
    EXPECT_EQ(find("$")->meta.rating, 4);
    EXPECT_EQ(find("5", 0)->meta.currency, QStringLiteral("$")); // next token is not a number
    // In "$5 5 b2b" the currency waits for the last number of the run, so the first 5 has none and
    // the next one gets it.
    EXPECT_EQ(find("5", 1)->meta.currency, std::nullopt);        // next token is a number
    EXPECT_EQ(find("5", 2)->meta.currency, QStringLiteral("$"));
    // A 2 between letters is split off and read as "to", with or without hyphens around it.
    EXPECT_EQ(find("2", 0)->meta.alias, QStringLiteral("to")); // b2b
    EXPECT_EQ(find("2", 1)->meta.alias, QStringLiteral("to")); // x-2-y
    EXPECT_EQ(find("(")->phonemes, QString());
    EXPECT_EQ(find("–")->phonemes, QStringLiteral("—"));
    EXPECT_EQ(find("–")->meta.rating, 3);
    EXPECT_EQ(find("—")->phonemes, QStringLiteral("—"));
    EXPECT_EQ(find("—")->meta.rating, 4);
    EXPECT_EQ(find("''")->phonemes, QStringLiteral("”"));
    // The punctuation class alone does not make a letter silent: "a" stays without phonemes and is
    // left for a later step to read.
    EXPECT_EQ(find("a")->phonemes, std::nullopt);
    // It came in as OtherWord; its digits turn it into a number.
    EXPECT_EQ(find("1,000")->tag, NLTag::Number);
    // Occurrences 0 and 1 are the hyphens inside "x-2-y", so 2 is the final token.
    EXPECT_EQ(find("-", 2)->phonemes, QStringLiteral("—")); // ends the text
    // "do" + "n't" touch: one compound; b2b's halves are singles around the alias.
    bool compoundFound = false;
    for (const auto& item : items)
        if (item.compound) {
            EXPECT_GE(item.tokens.size(), 2u);
            if (item.tokens.front()->text == u"do") {
                compoundFound = true;
                EXPECT_EQ(item.tokens[1]->text, QStringLiteral("n't"));
                EXPECT_FALSE(item.tokens[1]->meta.is_head);
            }
        }
    EXPECT_TRUE(compoundFound);
    // Subtokens own their attributes.
    find("x")->meta.stress = 3;
    // "x" and "y" were both cut from tokens[7]. If the parts shared their attributes, the stress
    // set on one would reach the other and the input token.
    EXPECT_FALSE(find("y")->meta.stress);
    EXPECT_FALSE(tokens[7]->meta.stress);

    // A dash that touches both words only separates them and reads as a space; with spaces around
    // it, it is a pause and reads as a long dash.
    const auto joined =
        EnglishG2P::retokenize({token("a", NLTag::Noun), token("-", NLTag::Dash), token("b", NLTag::Noun)});
    EXPECT_EQ(joined[1].tokens[0]->phonemes, QStringLiteral(" "));
    const auto spaced = EnglishG2P::retokenize(
        {token("a", NLTag::Noun, " "), token("-", NLTag::Dash, " "), token("b", NLTag::Noun)});
    EXPECT_EQ(spaced[1].tokens[0]->phonemes, QStringLiteral("—"));
}

TEST(EnglishG2P, FallbackOrder)
{
    auto neural = std::make_shared<FakeNeural>();
    EnglishG2P g2p = makeG2P(false, neural);
    struct Case {
        const char* word;
        const char* phonemes;
        int rating;
    };
    // The rating tells the source apart: 3 for the dictionary or letter names, 2 for the model, 1
    // for the unknown mark. Four capitals are spelled out and five go to the model.
    const Case cases[] = {
        {"tomato", "təmˈAɾO", 3},     // dictionary first
        {"XKCD", "ˌɛkskˌAsˌidˈi", 3}, // short capitals spelled before the model
        {"XKCDE", "nˈuɹəl", 2},       // longer: the model
        {"zork", "nˈuɹəl", 2},
        {"silent", "ˌɛsˌIˌɛlˌiˌɛntˈi", 3}, // the model has nothing: spelled out
        {"é", "❓", 1},                     // nothing at all
    };
    for (const Case& c : cases) {
        const auto [p, r] = g2p.fallbackWord(QString::fromUtf8(c.word));
        EXPECT_EQ(p, QString::fromUtf8(c.phonemes)) << c.word;
        EXPECT_EQ(r, c.rating) << c.word;
    }
    // "tomato" and "XKCD" never reach the model, and "XKCDE" arrives in lower case. "silent" and
    // "é" are asked for even though no answer comes back.
    EXPECT_EQ(neural->asked, (std::vector<QString>{"xkcde", "zork", "silent", "é"}));

    EnglishG2P bare = makeG2P();
    EXPECT_EQ(bare.fallbackWord(QStringLiteral("zork")), (std::pair<QString, int>{"zˌiˌOˌɑɹkˈA", 3}));
    // The whole word gives one unknown mark, not one for each letter.
    EXPECT_EQ(bare.phonemize(QStringLiteral("ÆØ")), QStringLiteral("❓"));
}

TEST(EnglishG2P, CapitalRunsAndCompounds)
{
    // The last capital of a run goes with the lower-case letters after it, so the cut falls before
    // "P" and not after it.
    EXPECT_EQ(EnglishG2P::splitCapitalRuns("HTMLParser"), (QStringList{"HTML", "Parser"}));
    EXPECT_EQ(EnglishG2P::splitCapitalRuns("iPhone"), (QStringList{"i", "Phone"}));
    EXPECT_EQ(EnglishG2P::splitCapitalRuns("hello"), (QStringList{"hello"}));
    EXPECT_EQ(EnglishG2P::splitCapitalRuns("1234"), (QStringList{"1234"}));

    EnglishG2P g2p = makeG2P();
    // Zork19: the lexicon finds "19" but nothing reads Zork, so the whole falls back and "19" is dropped.
    auto [out, tokens] = g2p.phonemize(QStringLiteral("Zork19"), true);
    // The parts are merged back into a single token when the whole word falls back.
    ASSERT_EQ(tokens.size(), 1u);
    EXPECT_EQ(out, QStringLiteral("zˌiˌOˌɑɹkˈA"));
    // An unknown all-capital part is read by its letters, so COVID19 resolves part by part.
    EXPECT_EQ(g2p.phonemize(QStringLiteral("COVID19")), QStringLiteral("sˌiˌOvˌiˌIdˈi nˈIntˈin"));
    // Letters and digits keep their own stress and are spaced.
    EXPECT_EQ(g2p.phonemize(QStringLiteral("cat5")), QStringLiteral("kˈæt fˈIv"));
    // A single letter followed by a word: the word's stress is lowered.
    EXPECT_EQ(g2p.phonemize(QStringLiteral("xCat")), QStringLiteral("ˈɛkskˌæt"));
}

TEST(EnglishG2P, MergeTokens)
{
    auto a = token("Do", NLTag::Verb);
    auto b = token("N'T", NLTag::Adverb, "  ");
    a->phonemes = QStringLiteral("dˈu");
    a->meta.rating = 4;
    a->meta.num_flags = QStringLiteral("na");
    a->meta.currency = QStringLiteral("$");
    b->meta.rating = 3;
    b->meta.prespace = true;
    b->meta.num_flags = QStringLiteral("a&");
    b->meta.currency = QStringLiteral("€");
    // Ranges are start and length: {2, 2} and {4, 3} touch, so the merged token covers {2, 5}.
    a->tokenRange = {2, 2};
    b->tokenRange = {4, 3};
    const MTokenPtr m = EnglishG2P::mergeTokens({a, b}, kUnk);
    EXPECT_EQ(m->text, QStringLiteral("DoN'T"));
    // "Do" scores 2 + 1 = 3, and the two capitals of "N'T" alone already give 4, so the second
    // token's class wins.
    EXPECT_EQ(m->tag, NLTag::Adverb); // capitals count double
    EXPECT_EQ(m->whitespace, QStringLiteral("  "));
    EXPECT_EQ(m->tokenRange, (TextRange{2, 5}));
    // The second part has no phonemes, so the unknown mark takes its place, and without a space
    // although prespace is set.
    EXPECT_EQ(m->phonemes, QStringLiteral("dˈu❓"));
    // The flags of both parts are joined, with the repeated "a" kept once and the characters
    // sorted.
    EXPECT_EQ(m->meta.num_flags, QStringLiteral("&an"));
    EXPECT_EQ(m->meta.currency, QStringLiteral("€"));
    // The merged token is only as sure as its weakest part, so the lower of 4 and 3 counts.
    EXPECT_EQ(m->meta.rating, 3);
    EXPECT_FALSE(EnglishG2P::mergeTokens({a, b}, std::nullopt)->phonemes);
    // One part without a rating leaves the merged token without one.
    b->meta.rating.reset();
    EXPECT_FALSE(EnglishG2P::mergeTokens({a, b}, kUnk)->meta.rating);
}

TEST(EnglishG2P, ContextAndStressWeight)
{
    TokenContext start;
    auto to = token("to", NLTag::Preposition);
    auto upperTo = token("TO", NLTag::Noun);
    // The preposition "to" sets the flag; "TO" tagged as a noun does not, although its phonemes
    // are the same.
    EXPECT_TRUE(EnglishG2P::tokenContext(start, QStringLiteral("tə"), *to).futureTo);
    EXPECT_FALSE(EnglishG2P::tokenContext(start, QStringLiteral("tə"), *upperTo).futureTo);
    // The stress mark is skipped, so the first sound after it decides.
    EXPECT_EQ(EnglishG2P::tokenContext(start, QStringLiteral("ˈæ"), *upperTo).futureVowel, true);
    EXPECT_EQ(EnglishG2P::tokenContext(start, QStringLiteral("kæ"), *upperTo).futureVowel, false);
    TokenContext vowel;
    vowel.futureVowel = true;
    // A comma clears what was known about the following sound, while an opening quote lets it
    // through.
    EXPECT_EQ(EnglishG2P::tokenContext(vowel, QStringLiteral(","), *upperTo).futureVowel, std::nullopt);
    EXPECT_EQ(EnglishG2P::tokenContext(vowel, QStringLiteral("“"), *upperTo).futureVowel, true);
    EXPECT_EQ(EnglishG2P::stressWeight(std::nullopt), 0);
    // Three symbols weigh 5, so two of them count double; missing phonemes weigh nothing.
    EXPECT_EQ(EnglishG2P::stressWeight(QStringLiteral("ʧAt")), 5);
}

TEST(EnglishG2P, HardInputsGiveDefinedResults)
{
    EnglishG2P g2p = makeG2P();
    // The long inputs aim at work that grows faster than the text and at deep recursion: a single
    // huge word, many splits within one run, and thousands of links.
    const QString inputs[] = {
        QStringLiteral("?!...,;"),
        QStringLiteral("\U0001F600\U0001F44D\U0001F3FD"),
        QStringLiteral("Hello \u043C\u0438\u0440 \u0645\u0631\u062D\u0628\u0627"),
        QString(100000, QChar(u'a')),
        QStringLiteral("aB1'").repeated(25000),
        QStringLiteral("Ab").repeated(50000), // one compound of 50,000 parts
        QStringLiteral("[a](1)").repeated(16000),
    };
    for (const QString& input : inputs) {
        const auto [out, tokens] = g2p.phonemize(input, true);
        // The bound holds because no input here has a symbol that preprocessing expands. A "%"
        // would become " percent" and could make the tokens longer than the input.
        EXPECT_EQ(rebuilt(tokens).size() <= input.size(), true);
    }
    // Punctuation passes through as itself and does not turn into the unknown mark.
    EXPECT_EQ(g2p.phonemize(QStringLiteral("?!")), QStringLiteral("?!"));
}
