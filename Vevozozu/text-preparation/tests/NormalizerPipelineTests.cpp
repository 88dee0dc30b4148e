// The whole normaliser, input to output, in the three language modes, and on hostile inputs.

#include "Vevozozu/text-preparation/SpeechTextNormalizer.h"
#include "Vevozozu/text-preparation/tests/SpeechTextNormalizerTestAccess.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

using namespace vz;
using namespace Qt::StringLiterals;

namespace {

// One row of a table, both strings in UTF-8. The parametrised English suite and the bracket test
// share it.
struct Case {
    const char* input;
    const char* expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// Without it a failing row would be shown as the raw bytes of two pointers instead of its input.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.input;
}

// Taking the row as a parameter makes each one a test of its own, so a failing row does not keep
// the later ones from running.
class EnglishPipeline : public testing::TestWithParam<Case> {};

TEST_P(EnglishPipeline, ReadsAsWords)
{
    // A new normaliser for each row, because an instance keeps the words of its last call. No row
    // can depend on the one before it.
    SpeechTextNormalizer normalizer;
    // Both sides are compared as UTF-8 bytes, so a failure prints readable text.
    EXPECT_EQ(normalizer.normalize(QString::fromUtf8(GetParam().input), u"en-US").toStdString(),
              GetParam().expected);
}

// Many rows stand next to a near twin that marks where a rule stops. "$3.50" has two decimals and
// is read in cents, while "$1.0" has one and is read as a decimal number. The comma in "12,50 €"
// is a decimal mark, but "2,5%" reads as twenty-five. "a $5 bill" takes the singular "dollar",
// "Ana $5 bill" does not. A changed rule should keep both halves of such a pair. In the character
// rows the literal is broken after \xA0 and \x8B because a hexadecimal escape takes in every hex
// digit that follows, and the next letters, "c" and "d", are hex digits.
INSTANTIATE_TEST_SUITE_P(
    Table, EnglishPipeline,
    testing::Values(
        // money
        Case{"$3.50", "three dollars and fifty cents"}, Case{"$0.99", "ninety-nine cents"},
        Case{"$1.01", "one dollar and one cent"}, Case{"$5.00", "five dollars"},
        Case{"$0.00", "zero dollars"}, Case{"£2.50", "two pounds and fifty pence"},
        Case{"£0.01", "one penny"}, Case{"¥500", "five hundred yen"}, Case{"$1", "one dollar"},
        Case{"$1.0", "one point zero dollars"}, Case{"$2.999", "two point nine nine nine dollars"},
        Case{"$1,234.56", "one thousand two hundred thirty-four dollars and fifty-six cents"},
        Case{"-$20", "negative twenty dollars"}, Case{"-$0.50", "negative fifty cents"},
        Case{"$1 million", "one million dollars"}, Case{"$2B", "two billion dollars"},
        Case{"$2 billion", "two billion dollars"}, Case{"$5k", "five thousand dollars"},
        Case{"$1.50 million", "one point five zero million dollars"},
        Case{"1.234,56 €", "one thousand two hundred thirty-four euros and fifty-six cents"},
        Case{"12,50 €", "twelve euros and fifty cents"}, Case{"5€", "five euros"}, Case{"5$", "five dollars"},
        Case{"$5-$10", "five dollars to ten dollars"}, Case{"€5-$10", "five euros to ten dollars"},
        Case{"10-20 €", "ten euros to twenty euros"}, Case{"$5-10", "five dollars-10"},
        Case{"USD 12", "twelve dollars"}, Case{"12 JPY", "twelve yen"}, Case{"usd 12", "usd twelve"},
        Case{"\xEF\xBF\xA5-5", "¥negative five"}, Case{"He found a $5 bill.", "He found a five dollar bill."},
        Case{"an €80 fine and a £20 note", "an eighty euro fine and a twenty pound note"},
        Case{"a $2 million deal", "a two million dollar deal"},
        Case{"a $1.5 million deal", "a one point five million dollar deal"},
        Case{"a 5$ tip", "a five dollar tip"},
        Case{"a $3.50 coffee", "a three dollars and fifty cents coffee"},
        Case{"It cost a $5.", "It cost a five dollars."}, Case{"Pay $5 now", "Pay five dollars now"},
        Case{"Ana $5 bill", "Ana five dollars bill"},
        // numbers, percents, degrees, fractions, ordinals
        Case{"-3.5%", "negative three point five percent"}, Case{"-0.5%", "negative zero point five percent"},
        Case{"2,5%", "twenty-five percent"}, Case{"10%-20%", "ten percent to twenty percent"},
        Case{"10-20%", "10-20%"}, Case{"72°F", "seventy-two degrees F"}, Case{"1°", "one degree"},
        Case{"-40°F", "negative forty degrees F"}, Case{"1.0°", "one point zero degrees"},
        Case{"32°-1°F", "thirty-two degrees to one degree F"}, Case{"1/2", "one half"},
        Case{"2/2", "two halves"}, Case{"0/4", "zero quarters"}, Case{"5/16", "five sixteenths"},
        Case{"2 3/4", "two and three quarters"}, Case{"⅓", "one third"}, Case{"2⅔", "two and two thirds"},
        Case{"1½", "one and one half"}, Case{"1/100", "1/100"}, Case{"3/14", "3/14"},
        Case{"21st", "twenty-first"}, Case{"21th", "twenty-first"}, Case{"101st", "one hundred first"},
        Case{"100th", "one hundredth"}, Case{"chapter 3", "chapter three"},
        Case{"CHAPTER 12", "CHAPTER twelve"}, Case{".75", "point seven five"},
        Case{"-.5", "negative point five"}, Case{"costs .5", "costs point five"},
        Case{"0.05", "zero point zero five"}, Case{"10.0", "ten point zero"},
        Case{"1,234", "one thousand two hundred thirty-four"}, Case{"-7", "negative seven"},
        Case{"2024", "2024"}, Case{"007", "007"}, Case{"call 555 1234", "call 555 1234"},
        Case{"March 5", "March 5"}, Case{"Sept. 5", "Sept. 5"}, Case{"5 apples", "five apples"},
        Case{"42", "forty-two"}, Case{"10:30", "10:30"},
        // measurements
        Case{"1920x1080", "one thousand nine hundred twenty by one thousand eighty"},
        Case{"3 x 4 ft", "three by four feet"}, Case{"3 X 4", "three X four"},
        Case{"3 X 4 cm", "three by four centimeters"},
        Case{"8.5 x 11 in", "eight point five by eleven inches"}, Case{"2 x 1 cm", "two by one centimeter"},
        Case{"5 ft 10 in", "five feet ten inches"}, Case{"6 ft 1 in", "six feet one inch"},
        Case{"1 ft 2 in", "one foot two inches"}, Case{"She is 5 ft 4 in.", "She is five feet four inches"},
        Case{"5 GB", "five gigabytes"}, Case{"1 GB", "one gigabyte"},
        Case{"1.5 kHz", "one point five kilohertz"}, Case{"1,0 GB", "ten gigabytes"},
        Case{"It weighs 2 lbs.", "It weighs two pounds."}, Case{"2 lbs. of flour", "two pounds of flour"},
        Case{"10-12 oz", "ten to twelve ounces"}, Case{"0-1 week", "zero to one week"},
        Case{"1-2 hours", "one to two hours"}, Case{"It was 25 °C.", "It was twenty-five degrees C."},
        Case{"The parcel weighs 3 kg.", "The parcel weighs three kilograms."},
        Case{"12 km long, 200 ml of milk", "twelve kilometers long, two hundred milliliters of milk"},
        Case{"5 cm, 1 mm, 10 mg", "five centimeters, one millimeter, ten milligrams"},
        Case{"30 mph here, 1 mph there", "thirty miles per hour here, one mile per hour there"},
        Case{"5 kgs", "five kgs"}, Case{"cm5 and 5cm", "cm5 and five centimeters"},
        // dates and times
        Case{"12/25/2024", "December twenty-fifth two thousand twenty-four"},
        Case{"7/4/76", "July fourth nineteen seventy-six"},
        Case{"1/2/69", "January second two thousand sixty-nine"},
        Case{"13/45/2020", "thirteen forty-fifth two thousand twenty"},
        Case{"due 3/15", "due March fifteenth"}, Case{"on 2/30", "on February thirtieth"},
        Case{"on 13/2", "on thirteen halves"}, Case{"by 0/5", "by zero fifths"},
        Case{"Dec. 25, 2024", "December twenty-fifth, two thousand twenty-four"},
        Case{"sept. 1, 1999", "September first, nineteen ninety-nine"},
        Case{"March 14 2024", "March 14 2024"}, Case{"in 2000", "in two thousand"},
        Case{"from 2009", "from two thousand nine"}, Case{"in 2100", "in 2100"},
        Case{"The war ended in 1945.", "The war ended in nineteen forty-five."},
        Case{"in 1999.5", "in one thousand nine hundred ninety-nine point five"},
        Case{"9:30am-5:00pm", "nine thirty AM to five PM"},
        Case{"9:15-10:45", "nine fifteen to ten forty-five"}, Case{"9:00-17:30", "nine to seventeen thirty"},
        Case{"9am-5pm", "nine AM to five PM"}, Case{"9 AM - 5 PM", "nine AM to five PM"},
        Case{"9a.m.-5p.m.", "nine AM to five PM."}, Case{"9a.m.-5p.m. today", "nine AM to five PM today"},
        Case{"at 7 p.m. today", "at seven PM today"}, Case{"5 p.m. Then", "five PM. Then"},
        Case{"10:30 pm", "ten thirty PM"}, Case{"9:05 pm", "nine oh five PM"}, Case{"12:00 am", "twelve AM"},
        Case{"11:59 pm", "eleven fifty-nine PM"}, Case{"25:70 pm", "twenty-five seventy PM"},
        // contacts and web forms
        Case{"+1 (555) 123-4567", "one, five five five, one two three, four five six seven"},
        Case{"(555) 123-4567", "five five five, one two three, four five six seven"},
        Case{"555-123-4567", "five five five, one two three, four five six seven"},
        Case{"555.123.4567", "five five five, one two three, four five six seven"},
        Case{"1-555-123-4567", "one, five five five, one two three, four five six seven"},
        Case{"555.123-4567", "555.123-4567"}, Case{"123-456-7890", "123-456-7890"},
        Case{"See https://docs.test/a-b?x=1#top.",
             "See docs dot test slash a dash b question mark x equals one hash top."},
        Case{"HTTPS://Docs.Test/", "Docs dot Test"},
        Case{"https://a.test/x%2Fy", "a dot test slash x slash y"},
        Case{"https://a.test/<b>", "a.test slash <b>"},
        Case{"first.last@mail.test", "first dot last at mail dot test"}, Case{"me@localhost", "me@localhost"},
        Case{"--dry-run", "dash dash dry run"}, Case{"--level=3", "dash dash level equals three"},
        Case{"--ratio=50%", "dash dash ratio equals fifty percent"},
        Case{"--out=\"a.txt\",", "dash dash out equals a dot txt,"}, Case{"x--y", "x--y"},
        Case{"@newsdesk.", "at newsdesk."},
        // character passes, protected tokens, list items, spacing
        Case{"a\tb\xC2\xA0"
             "c\xE2\x80\x8B"
             "d",
             "a b c d"},
        Case{"soft\xC2\xADhyphen", "softhyphen"}, Case{"word[1]", "word one"},
        Case{"\xE2\x80\x9CQuoted\xE2\x80\x9D \xE2\x80\x98single\xE2\x80\x99", "\"Quoted\" 'single'"},
        Case{"run `make -j4` now", "run `make -j4` now"},
        Case{"`5 apples` and 5 apples", "`5 apples` and five apples"},
        Case{"gpt-4o-mini has 2 modes", "gpt-4o-mini has two modes"},
        Case{"- buy milk\n1) call Bob!\n-not a list\n- a", "- buy milk.\n1) call Bob!\n-not a list\n- a"},
        Case{"1. Buy milk", "1. Buy milk."}, Case{"- [x] done (today)", "- x done (today)."},
        Case{"a  .b , c", "a.b, c"}, Case{"", ""}));

// The mode is first checked by itself and then through what normalize() does with it. The order of
// the calls matters from the French one on, because later checks look at the words an earlier call
// left in the shared instance.
TEST(LanguageModes, DecideWhichPassesRun)
{
    SpeechTextNormalizer normalizer;
    // A null view and an empty one are separate cases in Qt, so both are asked for.
    EXPECT_EQ(SpeechTextNormalizer::languageMode(QStringView()), SpeechTextNormalizer::LanguageMode::english);
    EXPECT_EQ(SpeechTextNormalizer::languageMode(u""), SpeechTextNormalizer::LanguageMode::english);
    EXPECT_EQ(SpeechTextNormalizer::languageMode(u"EN-gb"), SpeechTextNormalizer::LanguageMode::english);
    // The underscore decides here, not the language: "EN-gb" is English in spite of its capitals,
    // while "en_US" falls into the mode that leaves numbers alone, as the "42" further down shows.
    EXPECT_EQ(SpeechTextNormalizer::languageMode(u"en_US"), SpeechTextNormalizer::LanguageMode::other);
    EXPECT_EQ(SpeechTextNormalizer::languageMode(u"pt-BR"), SpeechTextNormalizer::LanguageMode::localized);
    EXPECT_EQ(SpeechTextNormalizer::languageMode(u"ja"), SpeechTextNormalizer::LanguageMode::other);

    // Other languages: characters and spacing only.
    EXPECT_EQ(normalizer.normalize(u"Hello  ,  world 42 $3.50"_s, u"ja"), u"Hello, world 42 $3.50"_s);
    EXPECT_EQ(normalizer.normalize(u"42"_s, u"en_US"), u"42"_s);
    // Localised: the rules speak the language's words and the remaining numbers go to the speller.
    EXPECT_EQ(normalizer.normalize(u"42"_s, u"fr-FR"), u"quarante-deux"_s);
    // The code is passed with a hyphen and the localization reports it with an underscore, "fr-FR"
    // becoming "fr_FR".
    EXPECT_EQ(SpeechTextNormalizerTestAccess::d(normalizer).words.localization().localeIdentifier(),
              u"fr_FR"_s);
    // The number and the fraction are Spanish, but the joining "and" stays English. The expected
    // text pins that mixture.
    EXPECT_EQ(normalizer.normalize(u"2 3/4"_s, u"es-ES"), u"dos and tres cuartos"_s);
    EXPECT_EQ(normalizer.normalize(u"5%"_s, u"es-ES"), u"cinco por ciento"_s);
    // Month names are matched in English whatever the language.
    EXPECT_EQ(normalizer.normalize(u"Sep 1, 1999"_s, u"es"),
              SpeechTextLocalization::localization(u"es").verboseDateWords(9, 1, u"1999"_s));
    // A call in the other mode leaves the words of the last call in place.
    normalizer.normalize(u"x"_s, u"ja");
    // Still Spanish from the "es" call, although a Japanese text was normalised in between. The
    // last check then passes no code at all and must get English words again, not these.
    EXPECT_EQ(SpeechTextNormalizerTestAccess::d(normalizer).words.localization().localeIdentifier(),
              u"es_ES"_s);
    EXPECT_EQ(normalizer.normalize(u"42"_s), u"forty-two"_s);
}

TEST(CharacterPasses, ScalarsLineBreaksAndDrops)
{
    // One string holds a case of each kind. "\r\n" gives a single line break, while "\r", U+2028
    // and U+0085 give one each, so "\r\r" gives two. Each tab becomes its own space, and two in a
    // row are not merged by this pass. The joiner U+200D, the selector U+FE0F, the tag U+E0001 and
    // the noncharacter U+FFFE vanish without leaving a space, which is why "ghijk" closes up.
    const QString in = u"a\r\nb\rc\u2028d\u0085e\r\rf\t\tg\u200Dh\uFE0Fi\U000E0001j\uFFFEk"_s;
    EXPECT_EQ(SpeechTextNormalizer::normalizeScalars(in), u"a\nb\nc\nd\ne\n\nf  ghijk"_s);
    // A lone surrogate reads as the replacement character: a space.
    QString lone = u"x"_s;
    lone.append(QChar(0xD800));
    lone.append(u'y');
    EXPECT_EQ(SpeechTextNormalizer::normalizeScalars(lone), u"x y"_s);
    // Combining marks and emoji stay; their variation selector goes.
    EXPECT_EQ(SpeechTextNormalizer::normalizeScalars(u"e\u0301 \u2764\uFE0F"_s), u"e\u0301 \u2764"_s);
}

TEST(CharacterPasses, SquareBrackets)
{
    // The pass runs alone here, so digits stay digits: "word[1]" gives "word 1", where the whole
    // pipeline gives "word one". A space is put in when the bracket was all that separated two
    // words. It is not doubled in "see [2] here", nor added before the full stop of "a[.]".
    const Case cases[] = {{"Call me at [555]", "Call me at 555"},
                          {"word[1]", "word 1"},
                          {"see [2] here", "see 2 here"},
                          {"[[note]]", "note"},
                          {"a[.]", "a."},
                          {"plain", "plain"}};
    for (const auto& c : cases)
        EXPECT_EQ(
            SpeechTextNormalizerPrivate::removingSquareBrackets(QString::fromUtf8(c.input)).toStdString(),
            c.expected)
            << c.input;
}

TEST(ProtectedTokens, WhatIsProtectedAndHowItComesBack)
{
    // Three pieces are taken and three left. The backticked span goes as a whole, with the
    // identifier inside it, so "build-7-rc" gets a number only where it stands outside.
    // "state-of-the-art" has no digit, "1-2-3" has no letter, and "x86-64" has one hyphenated part
    // where two are needed.
    std::vector<SpeechTextNormalizerPrivate::ProtectedToken> tokens;
    const QString out = SpeechTextNormalizerPrivate::protectingLiteralTokens(
        u"a `x build-7-rc` b build-7-rc c gpt-4o-mini d state-of-the-art 1-2-3 x86-64"_s, &tokens);
    EXPECT_EQ(out, u"a VEVOZOZUPROTECTEDTOKEN0X b VEVOZOZUPROTECTEDTOKEN1X c VEVOZOZUPROTECTEDTOKEN2X d "
                   u"state-of-the-art 1-2-3 x86-64"_s);
    // An assertion that ends the test, since the lines below index the vector up to 2. The numbers
    // in the placeholders run from left to right but the list runs the other way, so tokens[0]
    // belongs to placeholder 2.
    ASSERT_EQ(tokens.size(), 3u);
    // Listed from the last to the first.
    EXPECT_EQ(tokens[0].protectedText, u"gpt-4o-mini"_s);
    EXPECT_EQ(tokens[2].protectedText, u"`x build-7-rc`"_s);
    EXPECT_EQ(SpeechTextNormalizerPrivate::restoringProtectedTokens(out, tokens),
              u"a `x build-7-rc` b build-7-rc c gpt-4o-mini d state-of-the-art 1-2-3 x86-64"_s);

    // Twelve tokens: the trailing X keeps token 1 from matching token 10.
    QString many;
    // Twelve is enough to reach numbers of two digits: 10 and 11 both begin with the 1 of an
    // earlier placeholder.
    for (int i = 0; i < 12; ++i)
        many += u"`t%1` "_s.arg(i);
    const QString hidden = SpeechTextNormalizerPrivate::protectingLiteralTokens(many, &tokens);
    EXPECT_EQ(SpeechTextNormalizerPrivate::restoringProtectedTokens(hidden, tokens), many);

    // A placeholder already in the text is restored as well.
    SpeechTextNormalizer normalizer;
    // The backticked "a" is given number 0, the same as the placeholder typed by hand, and
    // restoring replaces both.
    EXPECT_EQ(normalizer.normalize(u"`a` VEVOZOZUPROTECTEDTOKEN0X"_s), u"`a` `a`"_s);
}

TEST(ProtectedTokens, IdentifierLookAheadsSeeTheWholeRun)
{
    // The digit or letter that makes an identifier may stand after the match, in the same run.
    std::vector<SpeechTextNormalizerPrivate::ProtectedToken> tokens;
    // The match ends at "ghi", because the second hyphen of "--" cannot start another part. The
    // digit that qualifies it is the 1 beyond, reached through a run of letters, digits, dots and
    // hyphens.
    EXPECT_EQ(SpeechTextNormalizerPrivate::protectingLiteralTokens(u"abc-def-ghi--1 x"_s, &tokens),
              u"VEVOZOZUPROTECTEDTOKEN0X--1 x"_s);
    // The space ends the run before the 1, so there is no digit to be found and the text stays as
    // it was.
    EXPECT_EQ(SpeechTextNormalizerPrivate::protectingLiteralTokens(u"abc-def-ghi 1"_s, &tokens),
              u"abc-def-ghi 1"_s);
}

TEST(ProtectedTokens, SameIdentifiersAsTheFullPattern)
{
    // The identifier pattern as written, look-aheads included, searched the plain way.
    const auto full = unicode::Regex::fromLiteral(
        uR"(\b(?=[A-Za-z0-9.-]*[0-9])(?=[A-Za-z0-9.-]*[A-Za-z])[A-Za-z0-9]+(?:-[A-Za-z0-9.]+){2,}\b)"_s);
    // The hyphen is in here three times out of twelve, so that names with two hyphenated parts
    // turn up often. "é" and "_" count as word characters for \b but cannot be part of an
    // identifier, which tries the edges of a match. There is no backtick, so no code span can take
    // a number and the pattern alone predicts the result.
    const QString alphabet = u"ab1-.-x9 -é_"_s;
    // The fixed seed gives the same texts on each run, so a mismatch can be repeated and the count
    // checked at the end does not vary.
    QRandomGenerator random(7);
    size_t protectedCount = 0;
    for (int i = 0; i < 3000; ++i) {
        QString text;
        for (int k = 0, n = 1 + int(random.bounded(30)); k < n; ++k)
            text += alphabet[int(random.bounded(int(alphabet.size())))];
        QString expected = text;
        const auto matches = full.matches(text);
        protectedCount += matches.size();
        // Replacing from the last match keeps the ranges of the earlier ones valid, as a
        // placeholder seldom has the length of what it replaces. The number is still the match's
        // place from the left.
        for (size_t m = matches.size(); m-- > 0;)
            expected.replace(matches[m].range().location, matches[m].range().length,
                             u"VEVOZOZUPROTECTEDTOKEN%1X"_s.arg(m));
        std::vector<SpeechTextNormalizerPrivate::ProtectedToken> tokens;
        ASSERT_EQ(SpeechTextNormalizerPrivate::protectingLiteralTokens(text, &tokens), expected)
            << text.toStdString();
    }
    // Guards against a comparison that passes because hardly any text held an identifier.
    EXPECT_GT(protectedCount, 100u);
}

TEST(HostileInputs, DefinedResultsWithoutCrashing)
{
    SpeechTextNormalizer normalizer;
    // Repeats the unit past the size and cuts, so the text may end inside a unit: "$1," at 20,000
    // code units ends in "$1".
    const auto repeated = [](const QString& unit, qsizetype size) {
        QString s;
        while (s.size() < size)
            s += unit;
        return s.left(size);
    };
    // Each would take minutes with a quadratic pass; together they run in well under a second.
    for (const QString& unit :
         {u"1"_s, u"1,"_s, u"%"_s, u"%@"_s, u"a.a-"_s, u"$1,"_s, u"- "_s, u"1 "_s, u"9:"_s, u"1/"_s, u"@a."_s,
          u"`"_s, u"[a"_s, u"\u05D0\u05D1 "_s, u"e\u0301"_s}) {
        const QString text = repeated(unit, 20'000);
        const QString out = normalizer.normalize(text, u"en");
        // Asks only that a text with visible characters does not come out empty. The exact wording
        // is left to the table above; what matters here is that the call comes back in reasonable
        // time.
        EXPECT_FALSE(out.isEmpty() && !text.trimmed().isEmpty())
            << unit.toStdString() << " -> " << out.left(40).toStdString();
    }
    // A repeated group over a megabyte runs out of ICU's backtracking stack: that pass ends there instead
    // of retrying at every later start.
    const QString hyphens = repeated(u"a-"_s, 1'000'000);
    // The text has no digit, so nothing in it can be an identifier, and it has to come back
    // unchanged whether or not the search was completed.
    EXPECT_EQ(normalizer.normalize(hyphens, u"en"), hyphens);
    // Digit runs too long for 64 bits read their integer part as zero.
    EXPECT_EQ(normalizer.normalize(u"99999999999999999999%"_s), u"zero percent"_s);
    // A long address is read in one piece.
    const QString url = u"https://example.test/"_s + repeated(u"a1,b-c.d_"_s, 10'000);
    // The address is far too long to compare in full, so its two ends are checked. The start
    // covers one whole unit, "a1,b-c.d_", and the beginning of the next, with the scheme left
    // unspoken. The end shows that the word after the space was neither taken into the address nor
    // lost.
    const QString spoken = normalizer.normalize(url + u" end"_s);
    EXPECT_TRUE(spoken.startsWith(u"example dot test slash a1,b dash c dot d underscore a1,b"_s))
        << spoken.left(80).toStdString();
    EXPECT_TRUE(spoken.endsWith(u" end"_s));

    // Random mixtures of the characters the rules care about.
    auto* random = QRandomGenerator::global();
    // The global generator gives other texts on each run, unlike the seeded one above, and no
    // result is compared: finishing is the test. "ſ" and the Kelvin sign U+212A are included
    // because they fold to "s" and "k" when case is ignored, so they can match where a pattern
    // names only the ASCII letter.
    const QString alphabet = u"0123456789,.-/:%°$£€¥xX×aAmMpP @_+()`[]\n\t-–—½ſ\u212AéM"_s;
    for (int i = 0; i < 300; ++i) {
        QString s;
        // The bound is exclusive, so lengths run from 0 to 59 and the empty text can come up too.
        for (int k = 0, n = int(random->bounded(60)); k < n; ++k)
            s += alphabet[int(random->bounded(int(alphabet.size())))];
        // English and French alternate on one instance, so its words are switched at each call.
        normalizer.normalize(s, i % 2 ? u"en" : u"fr");
    }
}

} // namespace
