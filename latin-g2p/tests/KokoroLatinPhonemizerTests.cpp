/*
 * Tests how a text is cut into runs and projected to phoneme tokens that still point at their
 * place in the source. A fake speller with a small fixed table makes the number cases predictable
 * and records what it was asked. Worked cases compare whole projections, while expectConsistent
 * checks rules that must hold for any input, so it also serves the messy texts whose exact
 * phonemes are not fixed. Some tests use the default speller and therefore compare with the
 * converter's own output instead of literal phonemes.
 */
#include "latin-g2p/KokoroLatinPhonemizer.h"
#include "platform/unicode/Unicode.h"

#include <QHash>
#include <gtest/gtest.h>

// GoogleTest finds PrintTo through the namespace of the argument's type, so this overload has to
// sit in Qt's namespace, which the macros open if Qt was built with one. The token overload below
// is in vz for the same reason.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& s, std::ostream* os)
{
    *os << '"' << s.toStdString() << '"';
}
QT_END_NAMESPACE

namespace vz {
inline void PrintTo(const KokoroLatinPhonemeToken& t, std::ostream* os)
{
    *os << "{" << t.text.toStdString() << ", " << t.sourceUTF16Location << ", " << t.sourceUTF16Length << ", "
        << t.phonemes.toStdString() << ", '" << t.trailingWhitespace.toStdString() << "'}";
}
} // namespace vz

using namespace vz;
using Kind = KokoroLatinPhonemizer::RunKind;

namespace {

// Projections deliver NFD phonemes while the expectations are typed in whatever form is readable,
// so expectations go through here before they are compared.
QString decomposed(const QString& s)
{
    return unicode::normalized(s, unicode::NormalizationForm::NFD);
}

// Spells a few numbers the way the shared speller would for Spanish.
class FakeSpeller final : public LatinNumberSpelling {
public:
    // Keys are the run texts exactly as written, with sign and decimal comma. A text missing here,
    // such as "abc12", is refused and falls to the letter rules.
    QHash<QString, QString> table{
        {"12", "doce"}, {"-5", "menos cinco"}, {"3,5", "tres coma cinco"}, {"3", "tres"}};
    // Mutable because words() is const. Texts are added before the lookup, so refused ones are
    // recorded too.
    mutable QStringList asked;
    std::optional<QString> localeIdentifier(const QString& code) const override
    {
        // Spanish is the one language given a locale, which lets a test use French for the case
        // without a speller.
        return code == "es" ? std::optional<QString>("es_ES") : std::nullopt;
    }
    std::optional<QString> words(const QString& text, const QString& locale) const override
    {
        asked.append(text);
        if (locale != "es_ES" || !table.contains(text))
            return std::nullopt;
        return table.value(text);
    }
};

// Checks three rules: phonemes and trailing whitespace of the tokens, put end to end, give the
// full phoneme string; each source range cuts the token's own text out of the input; and the last
// token has no whitespace after it.
void expectConsistent(const KokoroLatinPhonemeProjection& p)
{
    QString joined;
    for (const auto& t : p.tokens) {
        joined += t.phonemes + t.trailingWhitespace;
        EXPECT_EQ(p.preprocessedText.mid(t.sourceUTF16Location, t.sourceUTF16Length), t.text);
    }
    EXPECT_EQ(joined, p.phonemes);
    if (!p.tokens.empty()) {
        EXPECT_TRUE(p.tokens.back().trailingWhitespace.isEmpty());
    }
}

} // namespace

// Language codes match in lowercase only, while group codes are taken here in capitals and without
// a region. The list comparison also pins the order of allKokoroLatinLanguages.
TEST(KokoroLatinLanguage, RawValuesAndGroupCodes)
{
    EXPECT_EQ(kokoroLatinLanguage("es"), KokoroLatinLanguage::spanish);
    EXPECT_EQ(kokoroLatinLanguage("pt"), KokoroLatinLanguage::portuguese);
    EXPECT_FALSE(kokoroLatinLanguage("ES"));
    EXPECT_FALSE(kokoroLatinLanguage("en"));
    EXPECT_EQ(kokoroLatinLanguageForGroupCode("FR"), KokoroLatinLanguage::french);
    EXPECT_FALSE(kokoroLatinLanguageForGroupCode("it-IT"));
    QStringList raws;
    for (KokoroLatinLanguage l : allKokoroLatinLanguages) {
        raws << rawValue(l);
        EXPECT_TRUE(supportsSourceAssociation(l));
    }
    EXPECT_EQ(raws, (QStringList{"es", "fr", "it", "pt"}));
}

TEST(KokoroLatinRuns, SplitsWordsNumbersPunctuationAndSpace)
{
    struct Case {
        const char16_t* text;
        std::vector<std::pair<Kind, const char16_t*>> runs;
    };
    // The cases show that position matters. Digits at the start end their run where letters begin
    // ("12abc" gives two words), but digits after letters stay inside the word ("abc12", "a-5"). A
    // minus after a number starts the next number, so "5-3" gives "5" and "-3". A separator
    // belongs to a number only with digits behind it, so "3." leaves its full stop as punctuation.
    const Case cases[] = {
        {u"-1.234,5", {{Kind::word, u"-1.234,5"}}},
        {u"3.", {{Kind::word, u"3"}, {Kind::punctuation, u"."}}},
        {u"12abc", {{Kind::word, u"12"}, {Kind::word, u"abc"}}},
        {u"abc12", {{Kind::word, u"abc12"}}},
        {u"a-5", {{Kind::word, u"a-5"}}},
        {u"-a", {{Kind::word, u"-a"}}},
        {u"1.000,50", {{Kind::word, u"1.000,50"}}},
        {u"½x", {{Kind::word, u"½"}, {Kind::word, u"x"}}},
        {u"l’été, d'ici!?",
         {{Kind::word, u"l’été"},
          {Kind::punctuation, u","},
          {Kind::space, u" "},
          {Kind::word, u"d'ici"},
          {Kind::punctuation, u"!?"}}},
        {u"a \r\n\t b", {{Kind::word, u"a"}, {Kind::space, u" \r\n\t "}, {Kind::word, u"b"}}},
        {u"5-3", {{Kind::word, u"5"}, {Kind::word, u"-3"}}},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        const auto runs = KokoroLatinPhonemizer::runs(text);
        // A fatal check, since the loop below indexes the expected runs by the actual count.
        ASSERT_EQ(runs.size(), c.runs.size()) << text.toStdString();
        int64_t offset = 0;
        for (size_t i = 0; i < runs.size(); ++i) {
            EXPECT_EQ(runs[i].kind, c.runs[i].first) << text.toStdString() << " run " << i;
            EXPECT_EQ(runs[i].text, QString::fromUtf16(c.runs[i].second)) << text.toStdString();
            // Each run must start where the one before it ended, and the final sum must reach the
            // text length, so no code unit is lost or counted twice.
            EXPECT_EQ(runs[i].location, offset);
            offset += runs[i].length;
        }
        EXPECT_EQ(offset, text.size());
    }
}

// Compares full projections, including source offsets in UTF-16 units.
TEST(KokoroLatinProjection, WorkedProjections)
{
    FakeSpeller speller;
    const KokoroLatinPhonemizer spanish(KokoroLatinLanguage::spanish, speller);
    const KokoroLatinPhonemizer french(KokoroLatinLanguage::french, speller);
    struct Token {
        const char16_t* text;
        int64_t location, length;
        const char16_t* phonemes;
        const char16_t* trailing;
    };
    struct Case {
        const KokoroLatinPhonemizer* phonemizer;
        const char16_t* input;
        const char16_t* phonemes;
        std::vector<Token> tokens;
    };
    // Some cases carry a rule of their own. "-5" stays one token though it is spelled as two
    // words. The emoji takes two code units, so the "b" after it starts at 3. In "sol\n\n  mar"
    // four whitespace units shrink to one space, yet "mar" keeps its source offset 7. The silent
    // "h" keeps a token with empty phonemes, and the space after it is dropped, so the output does
    // not begin with a blank.
    const Case cases[] = {
        {&spanish,
         u"Hola, mundo.",
         u"ola, ˈmundo.",
         {{u"Hola", 0, 4, u"ola", u""},
          {u",", 4, 1, u",", u" "},
          {u"mundo", 6, 5, u"ˈmundo", u""},
          {u".", 11, 1, u".", u""}}},
        {&spanish,
         u"¿Qué?",
         u"¿keː?",
         {{u"¿", 0, 1, u"¿", u""}, {u"Qué", 1, 3, u"keː", u""}, {u"?", 4, 1, u"?", u""}}},
        {&french, u"l'été", u"ˈl'eːteː", {{u"l'été", 0, 5, u"ˈl'eːteː", u""}}},
        {&spanish, u"12abc", u"ˈdoθeabk", {{u"12", 0, 2, u"ˈdoθe", u""}, {u"abc", 2, 3, u"abk", u""}}},
        {&spanish, u"abc12", u"ˈabk12", {{u"abc12", 0, 5, u"ˈabk12", u""}}},
        {&spanish,
         u"-5 y 3,5",
         u"ˈmenos ˈθinko ʝ ˈtɾes ˈkoma ˈθinko",
         {{u"-5", 0, 2, u"ˈmenos ˈθinko", u" "},
          {u"y", 3, 1, u"ʝ", u" "},
          {u"3,5", 5, 3, u"ˈtɾes ˈkoma ˈθinko", u""}}},
        {&spanish, u"3.", u"ˈtɾes.", {{u"3", 0, 1, u"ˈtɾes", u""}, {u".", 1, 1, u".", u""}}},
        {&spanish,
         u"a😀b",
         u"a😀b",
         {{u"a", 0, 1, u"a", u""}, {u"😀", 1, 2, u"😀", u""}, {u"b", 3, 1, u"b", u""}}},
        {&spanish, u"sol\n\n  mar", u"sol maɾ", {{u"sol", 0, 3, u"sol", u" "}, {u"mar", 7, 3, u"maɾ", u""}}},
        {&spanish, u"h  sol", u"sol", {{u"h", 0, 1, u"", u""}, {u"sol", 3, 3, u"sol", u""}}},
        {&spanish, u"  sol  ", u"sol", {{u"sol", 2, 3, u"sol", u""}}},
    };
    for (const Case& c : cases) {
        const QString input = QString::fromUtf16(c.input);
        const KokoroLatinPhonemeProjection p = c.phonemizer->projection(input);
        SCOPED_TRACE(input.toStdString());
        EXPECT_EQ(p.preprocessedText, input);
        EXPECT_EQ(p.phonemes, decomposed(QString::fromUtf16(c.phonemes)));
        ASSERT_EQ(p.tokens.size(), c.tokens.size());
        for (size_t i = 0; i < c.tokens.size(); ++i) {
            const KokoroLatinPhonemeToken want{QString::fromUtf16(c.tokens[i].text), c.tokens[i].location,
                                               c.tokens[i].length,
                                               decomposed(QString::fromUtf16(c.tokens[i].phonemes)),
                                               QString::fromUtf16(c.tokens[i].trailing)};
            EXPECT_EQ(p.tokens[i], want) << "token " << i;
        }
        expectConsistent(p);
    }
}

// Whitespace alone must yield no token at all, not an empty one.
TEST(KokoroLatinProjection, EmptyAndWhitespaceOnlyTexts)
{
    for (const char* text : {"", " ", "\n\t  \r\n"}) {
        const auto p = KokoroLatinPhonemizer(KokoroLatinLanguage::italian).projection(text);
        EXPECT_TRUE(p.phonemes.isEmpty());
        EXPECT_TRUE(p.tokens.empty());
    }
}

// The speller sees words and numbers in text order and in their original case, but neither the
// punctuation nor the spaces.
TEST(KokoroLatinProjection, EveryWordRunIsOfferedToTheSpeller)
{
    FakeSpeller speller;
    (void)KokoroLatinPhonemizer(KokoroLatinLanguage::spanish, speller).projection("Hola, 12 amigos.");
    EXPECT_EQ(speller.asked, (QStringList{"Hola", "12", "amigos"}));
    // No locale for the language: the speller is not asked for words.
    speller.asked.clear();
    (void)KokoroLatinPhonemizer(KokoroLatinLanguage::french, speller).projection("12 amis");
    EXPECT_TRUE(speller.asked.isEmpty());
}

// No exact phonemes are expected here. Normalizing the output again must change nothing, which
// shows that joining the tokens leaves it in NFD.
TEST(KokoroLatinProjection, MessyTextKeepsTheInvariants)
{
    const char16_t* texts[] = {u"¡¡Hola!! ¿Qué tal? 1.000,50 € — ok…", u"C'est l’été: 3,5 °C, «très» chaud!",
                               u"x\u0301y  \t z", u"a1b2-c3 ,, -- '' ’", u"Ça va? Não! Perché?"};
    for (KokoroLatinLanguage l : allKokoroLatinLanguages)
        for (const char16_t* t : texts) {
            const auto p = KokoroLatinPhonemizer(l).projection(QString::fromUtf16(t));
            expectConsistent(p);
            EXPECT_EQ(p.phonemes, decomposed(p.phonemes));
        }
}

TEST(KokoroLatinProjection, SpellsNumbersWithTheSharedSpeller)
{
    // The words come from the platform's spell-out rules; what matters here is that numbers
    // become words, each converted and stressed on its own, and plain words are left alone.
    const KokoroLatinPhonemizer spanish(KokoroLatinLanguage::spanish);
    const auto p = spanish.projection("Tengo 12 gatos y 1.000,50 euros.");
    expectConsistent(p);
    // The seven are "Tengo", "12", "gatos", "y", "1.000,50", "euros" and the full stop, so index 4
    // is the grouped number.
    ASSERT_EQ(p.tokens.size(), 7u);
    EXPECT_EQ(p.tokens[1].text, "12");
    EXPECT_EQ(p.tokens[1].phonemes, spanish.phonemizeWord("doce"));
    EXPECT_EQ(p.tokens[0].phonemes, spanish.phonemizeWord("Tengo"));
    EXPECT_EQ(p.tokens[4].text, "1.000,50"); // not a number the speller reads: the letter rules
    EXPECT_EQ(p.tokens[4].phonemes, spanish.phonemizeWord("1.000,50"));
    const auto french = KokoroLatinPhonemizer(KokoroLatinLanguage::french).projection("-5");
    ASSERT_EQ(french.tokens.size(), 1u);
    EXPECT_TRUE(french.tokens[0].phonemes.contains(u' ')); // "moins cinq": two words
    // No digit may remain, which shows that the number was spelled and not passed through by the
    // letter rules.
    EXPECT_FALSE(french.tokens[0].phonemes.contains(u'5'));
}

// Half a surrogate pair between two letters must become a token of its own, one unit long, and
// split the word around it. The text is built by insertion to place that single unit at offset 1.
TEST(KokoroLatinProjection, LoneSurrogateIsPunctuation)
{
    QString text = QStringLiteral("ab");
    text.insert(1, QChar(0xD800));
    const auto p = KokoroLatinPhonemizer(KokoroLatinLanguage::spanish).projection(text);
    ASSERT_EQ(p.tokens.size(), 3u);
    EXPECT_EQ(p.tokens[1].sourceUTF16Location, 1);
    EXPECT_EQ(p.tokens[1].sourceUTF16Length, 1);
    expectConsistent(p);
}
