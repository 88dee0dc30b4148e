#include "platform/nlp/PosLexTagger.h"

#include <gtest/gtest.h>

using namespace vz::nlp;

namespace {

const PosLexTagger& tagger()
{
    static const PosLexTagger instance(PosLexTagger::defaultModelFolder());
    return instance;
}

struct Tagged {
    QString text;
    std::optional<NLTag> tag;
    QString penn;
};

std::vector<Tagged> tagged(const PosLexTagger& t, const QString& text)
{
    std::vector<Tagged> out;
    for (const TaggedRange& r : t.tag(text))
        out.push_back({text.mid(r.range.location, r.range.length), r.tag, r.pennTag});
    return out;
}

const Tagged& word(const std::vector<Tagged>& tokens, const QString& text, int occurrence = 0)
{
    for (const Tagged& t : tokens)
        if (t.text == text && occurrence-- == 0)
            return t;
    static const Tagged none;
    ADD_FAILURE() << "no token " << text.toStdString();
    return none;
}

// Every character lies in exactly one range, in order.
void expectCovers(const PosLexTagger& t, const QString& text)
{
    qsizetype at = 0;
    bool previousWasSpace = false;
    for (const TaggedRange& r : t.tag(text)) {
        ASSERT_EQ(r.range.location, at) << text.left(40).toStdString();
        ASSERT_GT(r.range.length, 0);
        const bool space = r.tag == NLTag::Whitespace;
        EXPECT_FALSE(space && previousWasSpace) << "adjacent whitespace ranges";
        previousWasSpace = space;
        at = r.range.end();
    }
    EXPECT_EQ(at, text.size());
}

} // namespace

#define VZ_REQUIRE_MODEL()                                                                                   \
    if (!tagger().hasModel())                                                                                \
    GTEST_SKIP() << "the tagger model is missing; tools/setup fetches it"

struct HeteronymCase {
    const char* sentence;
    const char* word;
    NLTag tag;
    const char* penn; // expected prefix of the fine tag
    int occurrence = 0;
};

TEST(PosLexTagger, TellsApartTheHeteronymContexts)
{
    VZ_REQUIRE_MODEL();
    const HeteronymCase cases[] = {
        {"I read books every day.", "read", NLTag::Verb, "VBP"},
        {"I have read it.", "read", NLTag::Verb, "VBN"},
        {"She read the letter yesterday.", "read", NLTag::Verb, "VBD"},
        {"He set a record.", "record", NLTag::Noun, "NN"},
        {"They want to record the song.", "record", NLTag::Verb, "VB"},
        {"The use of force is wrong.", "use", NLTag::Noun, "NN"},
        {"We use the tools.", "use", NLTag::Verb, "VB"},
        {"I will use it.", "use", NLTag::Verb, "VB"},
        {"The present was nice.", "present", NLTag::Noun, "NN"},
        {"They will present the plan.", "present", NLTag::Verb, "VB"},
        {"I read a book.", "a", NLTag::Determiner, "DT"},
        {"The apple is red.", "The", NLTag::Determiner, "DT"},
        {"I read a book.", "I", NLTag::Pronoun, "PRP"},
        {"He went to Paris.", "to", NLTag::Preposition, "TO"},
        {"He wants to go.", "to", NLTag::Particle, "TO"},
        {"It was quickly done.", "quickly", NLTag::Adverb, "RB"},
        {"A big dog barked.", "big", NLTag::Adjective, "JJ"},
        {"Cats and dogs.", "and", NLTag::Conjunction, "CC"},
        {"I left because it rained.", "because", NLTag::Conjunction, "IN"},
        {"It costs 1,000 dollars.", "1,000", NLTag::Number, "CD"},
        // A time word earlier in the sentence makes a form that can be past the past.
        {"Yesterday I read the book.", "read", NLTag::Verb, "VBD"},
        {"Yesterday I read it.", "read", NLTag::Verb, "VBD"},
        {"Two days ago we read them all.", "read", NLTag::Verb, "VBD"},
        {"Last week they read it; now they read poems.", "read", NLTag::Verb, "VBD"},
        {"Last week they read it; now they read poems.", "read", NLTag::Verb, "VBP", 1},
        {"Yesterday I wanted to read it.", "read", NLTag::Verb, "VB"},
        {"Yesterday I didn't read it.", "read", NLTag::Verb, "VB"},
        {"It fell to -5 today.", "-5", NLTag::Number, "CD"},
        // Irregular past forms the lexicon lacks are verbs, not nouns guessed from their shape.
        {"The fish swam past the boat.", "swam", NLTag::Verb, "VBD"},
        {"She knelt and read the letter.", "knelt", NLTag::Verb, "VBD"},
        {"She knelt and read the letter.", "read", NLTag::Verb, "VBD"},
        {"He had swum the river twice.", "swum", NLTag::Verb, "VBN"},
        // The model's pronoun tag, told apart where the word is a possessive determiner.
        {"They sold their house.", "their", NLTag::Pronoun, "PRP$"},
        {"The archer strung his bow.", "his", NLTag::Pronoun, "PRP$"},
        {"The book is his.", "his", NLTag::Pronoun, "PRP"},
        {"They sold their house.", "They", NLTag::Pronoun, "PRP"},
        // Right after an article or "these"/"those" a word is no verb but a participle.
        {"We saw those does in the field.", "does", NLTag::Noun, "NNS"},
        {"The does grazed.", "does", NLTag::Noun, "NNS"},
        {"The learned man spoke.", "learned", NLTag::Verb, "VBN"},
        {"He does it well.", "does", NLTag::Verb, "VBZ"},
    };
    for (const HeteronymCase& c : cases) {
        const auto tokens = tagged(tagger(), QString::fromUtf8(c.sentence));
        const Tagged& t = word(tokens, QString::fromUtf8(c.word), c.occurrence);
        EXPECT_EQ(t.tag, c.tag) << c.sentence << " / " << c.word << " got "
                                << (t.tag ? tagName(*t.tag).toStdString() : "none");
        EXPECT_TRUE(t.penn.startsWith(QLatin1String(c.penn)))
            << c.sentence << " / " << c.word << " got " << t.penn.toStdString();
    }
}

TEST(PosLexTagger, SegmentsLikeTheTreebank)
{
    struct Case {
        const char* text;
        std::vector<const char*> tokens;
    };
    const Case cases[] = {
        {"I don't know.", {"I", " ", "do", "n't", " ", "know", "."}},
        {"John's car", {"John", "'s", " ", "car"}},
        {"In the U.S. today", {"In", " ", "the", " ", "U.S.", " ", "today"}},
        {"3.14 and 1,000", {"3.14", " ", "and", " ", "1,000"}},
        {"well-known", {"well", "-", "known"}},
        {"Wait... what?!", {"Wait", "...", " ", "what", "?!"}},
        {"$5", {"$", "5"}},
        // A minus sign before a number belongs to it; a hyphen between words or numbers does not.
        {"to -5 or (-2.5)", {"to", " ", "-5", " ", "or", " ", "(", "-2.5", ")"}},
        {"5-3 a-5 --4", {"5", "-", "3", " ", "a", "-", "5", " ", "--", "4"}},
        // Clock times keep their colons; other colons between numbers stay punctuation.
        {"At 10:30, 9:05:07 or 3:1.",
         {"At", " ", "10:30", ",", " ", "9:05:07", " ", "or", " ", "3", ":", "1", "."}},
        {"123:45 10:300", {"123", ":", "45", " ", "10", ":", "300"}},
        // A title keeps its full stop before a name, and only there.
        {"Dr. Smith and St. Louis", {"Dr.", " ", "Smith", " ", "and", " ", "St.", " ", "Louis"}},
        {"the dr. said; Elm St. is",
         {"the", " ", "dr", ".", " ", "said", ";", " ", "Elm", " ", "St", ".", " ", "is"}},
        {"I met Bob. Then", {"I", " ", "met", " ", "Bob", ".", " ", "Then"}},
        // A month or weekday keeps its full stop where a date goes on, and only there.
        {"Feb. 3rd, Mon. the 5th", {"Feb.", " ", "3rd", ",", " ", "Mon.", " ", "the", " ", "5th"}},
        {"Tue., Jan. 2", {"Tue.", ",", " ", "Jan.", " ", "2"}},
        {"in Dec. 1990 on Sun. Mar. 3",
         {"in", " ", "Dec.", " ", "1990", " ", "on", " ", "Sun.", " ", "Mar.", " ", "3"}},
        {"the sun. The sky", {"the", " ", "sun", ".", " ", "The", " ", "sky"}},
        {"we sat. 3 left in Feb. Then",
         {"we", " ", "sat", ".", " ", "3", " ", "left", " ", "in", " ", "Feb", ".", " ", "Then"}},
        {"shouldn't've", {"shouldn't", "'ve"}},
        {"hi \xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD ok",
         {"hi", " ", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD", " ", "ok"}},
    };
    for (const Case& c : cases) {
        const auto tokens = tagged(tagger(), QString::fromUtf8(c.text));
        std::vector<std::string> texts;
        for (const Tagged& t : tokens)
            texts.push_back(t.text.toStdString());
        EXPECT_EQ(texts, std::vector<std::string>(c.tokens.begin(), c.tokens.end())) << c.text;
    }
}

TEST(PosLexTagger, PunctuationAndSymbolTags)
{
    const auto tokens = tagged(tagger(), QStringLiteral("\"Hi,\" she said (quietly) - $5 \u2014 ok?"));
    EXPECT_EQ(tokens[0].tag, NLTag::OpenQuote);
    EXPECT_EQ(word(tokens, QStringLiteral(",")).tag, NLTag::Punctuation);
    EXPECT_EQ(word(tokens, QStringLiteral("\""), 1).tag, NLTag::CloseQuote);
    EXPECT_EQ(word(tokens, QStringLiteral("(")).tag, NLTag::OpenParenthesis);
    EXPECT_EQ(word(tokens, QStringLiteral(")")).tag, NLTag::CloseParenthesis);
    EXPECT_EQ(word(tokens, QStringLiteral("-")).tag, NLTag::Dash);
    EXPECT_EQ(word(tokens, QStringLiteral("\u2014")).tag, NLTag::Dash);
    EXPECT_EQ(word(tokens, QStringLiteral("$")).tag, NLTag::OtherWord);
    EXPECT_EQ(word(tokens, QStringLiteral("5")).tag, NLTag::Number);
    EXPECT_EQ(word(tokens, QStringLiteral("?")).tag, NLTag::SentenceTerminator);
}

TEST(PosLexTagger, CoversEveryCharacterOfHardInput)
{
    const QString inputs[] = {
        QString(),
        QStringLiteral("   "),
        QStringLiteral(" \t\n leading and trailing \n\n "),
        QStringLiteral("?!...,;"),
        QStringLiteral(
            "\xF0\x9F\x98\x80\xF0\x9F\x98\x80 \xF0\x9F\x91\xA8\u200D\xF0\x9F\x91\xA9\u200D\xF0\x9F\x91\xA7"),
        QStringLiteral("Hello \u043C\u0438\u0440 \u4E16\u754C \u0645\u0631\u062D\u0628\u0627 ok"),
        QStringLiteral("e\u0301t\u00E9 'quoted' ''double'' ``tex''"),
        QString(QChar(0xD800)) + QStringLiteral("lone surrogate"),
        QString(100000, QChar(u'a')),
        QStringLiteral("ab1").repeated(30000),
    };
    for (const QString& text : inputs)
        expectCovers(tagger(), text);
}

TEST(PosLexTagger, WorksWithoutModel)
{
    const PosLexTagger bare(QStringLiteral("/nonexistent"));
    EXPECT_FALSE(bare.hasModel());
    expectCovers(bare, QStringLiteral("Running quickly, the dogs barked at 5 cats."));
    const auto tokens = tagged(bare, QStringLiteral("the dogs"));
    EXPECT_EQ(tokens.size(), 3u);
    EXPECT_EQ(tokens[1].tag, NLTag::Whitespace);
}
