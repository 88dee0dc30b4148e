/*
 * Tests the conversion of single words at two levels: phonemizeWord with its replacements, stress
 * mark and NFD output, and the raw rule sets underneath. Expected values are typed composed and
 * brought to NFD before comparison. Further tests cover silent letters, characters without a rule,
 * decomposed input and a long word.
 */
#include "latin-g2p/KokoroLatinPhonemizer.h"
#include "latin-g2p/detail/LatinPhonemizer.h"
#include "platform/unicode/Unicode.h"

#include <gtest/gtest.h>

using namespace vz;

namespace {

QString nfd(const QString& s)
{
    return unicode::normalized(s, unicode::NormalizationForm::NFD);
}

struct WordCase {
    KokoroLatinLanguage language;
    const char16_t* word;
    const char16_t* phonemes;
};

} // namespace

TEST(LatinWordConversion, WorkedExamples)
{
    using L = KokoroLatinLanguage;
    // The expected values include replacements made after the raw rules: Italian "tʃ" appears as
    // "ʧ", French "ʁ" as "ɹ", and the "ɐ" of Portuguese "ã" as "ə".
    const WordCase cases[] = {
        {L::spanish, u"hola", u"ola"},
        {L::spanish, u"cena", u"ˈθena"},
        {L::spanish, u"guerra", u"ˈɡerːa"},
        {L::spanish, u"gente", u"ˈxente"},
        {L::spanish, u"México", u"ˈmeːksiko"},
        {L::french, u"bon", u"bɔ̃"},
        {L::french, u"bonne", u"ˈbonə"},
        {L::french, u"gens", u"ʒɑ̃"},
        {L::french, u"est", u"əs"},
        {L::french, u"chat", u"ʃa"},
        {L::french, u"rouge", u"ˈɹuːʒə"},
        {L::french, u"prix", u"ˈpɹik"},
        {L::french, u"nation", u"ˈnatjɔ̃"},
        {L::italian, u"gli", u"ʎi"},
        {L::italian, u"ciao", u"ˈʧiao"},
        {L::italian, u"gnocchi", u"ˈɲokːi"},
        {L::portuguese, u"nação", u"ˈnasaːw̃"},
        {L::portuguese, u"pão", u"ˈpaːw̃"},
        {L::portuguese, u"cena", u"ˈsena"},
        {L::portuguese, u"lhe", u"ʎe"},
        {L::french, u"pain", u"pɛ̃"},
        {L::portuguese, u"lições", u"ˈlisõːjs"},
        {L::italian, u"pizza", u"ˈpitːsa"},
        {L::spanish, u"niño", u"ˈniɲo"},
        {L::portuguese, u"maçã", u"ˈmasə̃ː"},
        {L::french, u"l'été", u"ˈl'eːteː"},
    };
    for (const WordCase& c : cases) {
        const QString word = QString::fromUtf16(c.word);
        const QString got = KokoroLatinPhonemizer(c.language).phonemizeWord(word);
        EXPECT_EQ(got, nfd(QString::fromUtf16(c.phonemes)))
            << rawValue(c.language).toStdString() << " " << word.toStdString();
        // Normalizing once more must change nothing, so the result is already in NFD.
        EXPECT_EQ(got, nfd(got));
    }
}

// A word of silent letters gives an empty string with no stress mark, and the capital shows that
// lowercasing comes before the rules.
TEST(LatinWordConversion, EmptyAndSilentWords)
{
    for (KokoroLatinLanguage l : allKokoroLatinLanguages) {
        const KokoroLatinPhonemizer p(l);
        EXPECT_EQ(p.phonemizeWord(""), "");
        EXPECT_EQ(p.phonemizeWord("h"), "");
        EXPECT_EQ(p.phonemizeWord("H"), "");
    }
}

// Each input contains something its language has no row for: "ñ" in French, "q" without its u in
// Spanish, and digits or a hyphen. These are kept in place while their neighbours are still
// converted.
TEST(LatinWordConversion, UnknownCharactersPassThrough)
{
    EXPECT_EQ(KokoroLatinPhonemizer(KokoroLatinLanguage::french).phonemizeWord("ñ"), nfd("ñ"));
    EXPECT_EQ(KokoroLatinPhonemizer(KokoroLatinLanguage::spanish).phonemizeWord("q"), "q");
    EXPECT_EQ(KokoroLatinPhonemizer(KokoroLatinLanguage::spanish).phonemizeWord("a1-b"), "ˈa1-b");
    EXPECT_EQ(KokoroLatinPhonemizer(KokoroLatinLanguage::italian).phonemizeWord("x2"), "ks2");
}

// Both spellings of an accent must give equal phonemes, with "ÇA" adding capitals to the mix.
TEST(LatinWordConversion, DecomposedInputConvertsLikePrecomposed)
{
    for (KokoroLatinLanguage l : allKokoroLatinLanguages) {
        const KokoroLatinPhonemizer p(l);
        for (const char16_t* w : {u"México", u"été", u"nação", u"perché", u"ÇA"}) {
            const QString composed = QString::fromUtf16(w);
            EXPECT_EQ(p.phonemizeWord(nfd(composed)), p.phonemizeWord(composed)) << composed.toStdString();
        }
    }
}

// Calls the rule sets directly, so "ciao" still shows "tʃ" and no stress mark appears.
TEST(LatinWordConversion, RawRuleSetsStopBeforeReplacementsAndStress)
{
    EXPECT_EQ(LatinPhonemizer::phonemizeItalian("ciao"), "tʃiao");
    EXPECT_EQ(LatinPhonemizer::phonemizeFrench("rouge"), "ʁuːʒə");
    EXPECT_EQ(LatinPhonemizer::phonemizeFrench("x"), "k"); // "ks" has two characters
    EXPECT_EQ(LatinPhonemizer::phonemizeFrench("prix"), "pʁik");
    EXPECT_EQ(LatinPhonemizer::phonemizeSpanish("cielo"), "θielo");
    EXPECT_EQ(LatinPhonemizer::phonemizePortuguese("gelo"), "ɡelo"); // no g rule in Portuguese
    EXPECT_EQ(LatinPhonemizer{LatinPhonemizer::Language::french}.phonemize("vin"), "vɛ̃");
}

TEST(LatinWordConversion, LongWordsRunWithoutFault)
{
    const KokoroLatinPhonemizer p(KokoroLatinLanguage::portuguese);
    // Three characters repeated 66 times plus two make the 200 checked below.
    const QString word = QString("ção").repeated(66) + "xx";
    const QString out = p.phonemizeWord(word);
    EXPECT_TRUE(out.startsWith(u"ˈ"));
    EXPECT_EQ(word.size(), 200);
}
