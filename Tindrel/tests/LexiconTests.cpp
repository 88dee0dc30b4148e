/*
 * Exercises how a lexicon turns a token into phonemes with a rating, and how its dictionaries are
 * read from JSON and packed into a byte table. The word tests are case tables: read() builds a
 * token and its context from a Query, phonemes() answers, and expectAll() compares. Their expected
 * strings depend on the entries that makeLexicon() supplies. The table tests work on bytes
 * instead: they send one large fixture through LexiconTable and back, overwrite chosen fields of
 * it, and pair prebuilt tables with their JSON source by a stamp.
 */
#include "Tindrel/DataResourcesUtil.h"
#include "Tindrel/Lexicon.h"
#include "Tindrel/tests/Fixture.h"

#include "platform/core/tests/TreePaths.h"
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstring>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace vz::tindrel;
using vz::tindrel::testing::makeLexicon;

namespace {

// The cases fill these fields by position, so a new field belongs at the end; placed earlier it
// would shift the values behind it. The defaults describe a head token without tag, currency,
// flags or stress, whose following sound is undecided.
struct Query {
    const char* text;
    std::optional<NLTag> tag = std::nullopt;
    // Three states: true when a vowel sound follows, false when another sound follows, and no
    // value while that is undecided. "the" reads ði for true and ðə for false.
    std::optional<bool> futureVowel = std::nullopt;
    // Separates the two readings of "used": jˈust when "to" follows, jˈuzd otherwise.
    bool futureTo = false;
    std::optional<const char*> currency = std::nullopt;
    bool isHead = true;
    // Letters that change how a number is worded. On "105", "n" gives hˈʌndɹədən, "&" puts ˈænd
    // before the five, and "a" opens with ə instead of wˈʌn.
    const char* numFlags = "";
    // Applied to the finished reading, so -2 strips the mark that the dictionary gives "cat".
    std::optional<double> stress = std::nullopt;
    // A Penn-style tag such as "VBD" that picks among the verb readings of a tagged entry.
    const char* fine = "";
};

// Looks up one query on a fresh token and context, so nothing carries over from one case to the
// next. Anything the query leaves unset goes to the lexicon as unset.
Reading read(const Lexicon& lexicon, const Query& q)
{
    MToken t;
    t.text = QString::fromUtf8(q.text);
    t.tag = q.tag;
    t.fineTag = QString::fromLatin1(q.fine);
    // Assigned only when given, which keeps "no currency" distinct from a currency with some text.
    if (q.currency)
        t.meta.currency = QString::fromUtf8(*q.currency);
    t.meta.is_head = q.isHead;
    t.meta.num_flags = QString::fromLatin1(q.numFlags);
    t.meta.stress = q.stress;
    TokenContext c;
    c.futureVowel = q.futureVowel;
    c.futureTo = q.futureTo;
    return lexicon.phonemes(t, c);
}

// Without phonemes the case expects no reading at all; its rating is then written {} and is not
// compared.
struct Expectation {
    Query query;
    std::optional<const char*> phonemes;
    std::optional<int> rating;
};

// Uses EXPECT rather than ASSERT, so one wrong case does not hide those after it. Each message
// carries the query text, because the reported line is the same for every case.
void expectAll(const Lexicon& lexicon, std::initializer_list<Expectation> cases)
{
    for (const Expectation& e : cases) {
        const Reading r = read(lexicon, e.query);
        const std::optional<QString> expected =
            e.phonemes ? std::optional<QString>(QString::fromUtf8(*e.phonemes)) : std::nullopt;
        // Compares the optionals themselves, so an empty reading does not pass for a missing one.
        EXPECT_EQ(r.phonemes, expected)
            << e.query.text << " got " << r.phonemes.value_or(QStringLiteral("(none)")).toStdString();
        // The rating counts only beside a reading, which lets cases without one leave it out.
        if (e.phonemes) {
            EXPECT_EQ(r.rating, e.rating) << e.query.text;
        }
    }
}

} // namespace

// Shows which keys gain a twin in the other case, and that a twin does not replace an entry
// already present.
TEST(Lexicon, CaseVariants)
{
    // "abc" and "Xyz" each lack their counterpart, "def" and "Def" are both given with different
    // values, and the rest are keys whose shape limits what may be added.
    const nlohmann::json d = {{"abc", "1"}, {"Xyz", "2"},        {"def", "3"},   {"Def", "4"},
                              {"a", "5"},   {"well-known", "6"}, {"don't", "7"}, {"NASA", "8"}};
    const LexiconDictionary e = Lexicon::addingCaseVariants(d);
    EXPECT_EQ(e.value("Abc").phonemes, "1");
    EXPECT_EQ(e.value("xyz").phonemes, "2");
    // Both spellings were in the source, so each keeps its own value, 3 and 4, and neither is
    // overwritten by a variant of the other.
    EXPECT_EQ(e.value("def").phonemes, "3");
    EXPECT_EQ(e.value("Def").phonemes, "4");
    // A one-letter key gets no capital twin. That matters because "a" and "A" have separate
    // readings.
    EXPECT_FALSE(e.contains("A"));
    // Only the first letter is raised: the part after a hyphen or an apostrophe stays as it was.
    EXPECT_EQ(e.value("Well-known").phonemes, "6");
    EXPECT_EQ(e.value("Don't").phonemes, "7");
    // A key all in capitals gains neither a lower-case nor a capitalized form, so an acronym is
    // not found under an ordinary word's spelling.
    EXPECT_FALSE(e.contains("nasa"));
    EXPECT_FALSE(e.contains("Nasa"));
    // The rest of each word is lowered as well, as "WORLD" becoming "World" shows.
    EXPECT_EQ(Lexicon::capitalized("hello big WORLD"), "Hello Big World");
}

// Follows a word through the plain dictionary, the capital forms, and the spelling out of letters.
// The ratings help tell the paths apart: the spelled-out cases here expect 3, while "hello", found
// in gold, expects 4.
TEST(Lexicon, DictionaryReadingsAndCapitals)
{
    const Lexicon lex = makeLexicon();
    expectAll(lex,
              {
                  {{"cat"}, "kˈæt", 4},
                  {{"tomato"}, "təmˈAɾO", 3},
                  {{"Cat"}, "kˈæt", 4},                             // 0.5 on a marked word changes nothing
                  {{"CAT"}, "kˈæt", 4},                             // lower-cased, 2.0 keeps the primary mark
                  {{"hello"}, "həlˈO", 4},                          // gold wins over silver
                  {{"NASA", NLTag::PersonalName}, "nˈæsə", 4},      // name: the gold reading has a mark
                  {{"NATO", NLTag::PersonalName}, "ˌɛnˌAtˌiˈO", 3}, // name: unmarked gold reading is spelled
                  {{"NATO", NLTag::Noun}, "nˈAtO", 4},              // capitals stress 2.0 marks it
                  {{"XYZ"}, "ˌɛkswˌIzˈi", 3},                       // unknown capitals are spelled out
                  {{"cat’s"}, "kˈæts", 4},                          // curly apostrophe as '
                  {{"weird"}, "dˌʌbəljuˌiˌIˌɑɹdˈi", 3},             // a number value has no phonemes: letters
                  {{"nothing", NLTag::Verb}, "ˌɛnˌOtˌiˌAʧˌIˌɛnʤˈi", 3}, // null value, no DEFAULT: letters
                  {{"cat", std::nullopt, std::nullopt, false, std::nullopt, true, "", -2},
                   "kæt",
                   4},                     // token stress last
                  {{"ｃａｔ"}, "kˈæt", 4}, // full-width letters through NFKC
              });
}

// One spelling with several readings: the tag selects among them, and the fine tag narrows it
// further. "read" as a verb gives ɹˈɛd for VBD and VBN but ɹˈid for VBP. As a noun it stays ɹˈid
// even with VBD, so the fine tag does not override the coarse one. Without a tag, "record" gives
// the same reading as the noun.
TEST(Lexicon, TaggedEntries)
{
    const Lexicon lex = makeLexicon();
    expectAll(
        lex,
        {
            {{"record", NLTag::Noun, true}, "ɹˈɛkəɹd", 4},
            {{"record", NLTag::Verb, true}, "ɹəkˈɔɹd", 4},
            {{"record", std::nullopt, true}, "ɹˈɛkəɹd", 4},
            {{"use", NLTag::Verb, false}, "jˈuz", 4},
            {{"use", NLTag::Noun, false}, "jˈus", 4},
            {{"read", NLTag::Verb, false, false, std::nullopt, true, "", std::nullopt, "VBP"}, "ɹˈid", 4},
            {{"read", NLTag::Verb, false, false, std::nullopt, true, "", std::nullopt, "VBN"}, "ɹˈɛd", 4},
            {{"read", NLTag::Verb, false, false, std::nullopt, true, "", std::nullopt, "VBD"}, "ɹˈɛd", 4},
            {{"read", NLTag::Noun, false, false, std::nullopt, true, "", std::nullopt, "VBD"}, "ɹˈid", 4},
            // "None" only while the right context has not decided the next sound.
            {{"lead", NLTag::Noun, std::nullopt}, "lˈid", 4},
            {{"lead", NLTag::Noun, true}, "lˈɛd", 4},
            {{"lead", NLTag::Adverb, false}, "lˈɛd", 4},
        });
}

// Words and symbols whose reading hangs on the tag, the capitals or the sound that follows. "to"
// as a preposition is tʊ before a vowel, tə before another sound and tˈu while that is undecided.
// "TO" tagged as a noun keeps tˈu even before a vowel, and "in" loses its mark only when it is a
// preposition with the next sound known.
TEST(Lexicon, SpecialReadings)
{
    const Lexicon lex = makeLexicon();
    expectAll(lex, {
                       {{".", NLTag::Punctuation}, "dˌɑt", 4},
                       {{"/", NLTag::Punctuation}, "slˌæʃ", 4},
                       {{"&"}, "ˈænd", 4},
                       {{"U.S."}, "jˌuˈɛs", 3},
                       {{"e.g."}, "ˌiʤˈi", 3},
                       {{"a", NLTag::Determiner}, "ɐ", 4},
                       {{"A", NLTag::Noun}, "ˈA", 4},
                       {{"an"}, "ɐn", 4},
                       {{"AN", NLTag::Noun}, "ˌAˈɛn", 3},
                       {{"am", NLTag::Verb, true}, "ɐm", 4},
                       {{"am", NLTag::Verb}, "ˈæm", 4},
                       {{"AM", NLTag::Noun}, "ˌAˈɛm", 3},
                       {{"AM", NLTag::Verb}, "ˌAˈɛm", 3},
                       {{"Am", NLTag::Verb}, "ˈæm", 4},
                       {{"I", NLTag::Pronoun}, "ˌI", 4},
                       {{"I", NLTag::Noun}, "ˈI", 4},
                       {{"by", NLTag::Adverb}, "bˈI", 4},
                       {{"to", NLTag::Preposition, true}, "tʊ", 4},
                       {{"to", NLTag::Preposition, false}, "tə", 4},
                       {{"to", NLTag::Preposition}, "tˈu", 4},
                       {{"TO", NLTag::Noun, true}, "tˈu", 4},
                       {{"in", NLTag::Preposition, true}, "ɪn", 4},
                       {{"in", NLTag::Preposition}, "ˈɪn", 4},
                       {{"in", std::nullopt, true}, "ˈɪn", 4},
                       {{"the", NLTag::Determiner, true}, "ði", 4},
                       {{"The", NLTag::Determiner, false}, "ðə", 4},
                       {{"vs.", NLTag::Preposition}, "vˈɜɹsəs", 4},
                       {{"used", NLTag::Verb, false, true}, "jˈust", 4},
                       {{"used", NLTag::Verb, false, false}, "jˈuzd", 4},
                   });
}

// Inflected forms are read from the stem plus an ending whose sound depends on how the stem ends.
// The American and British lexicons differ in that step, so both are built and given some of the
// same words.
TEST(Lexicon, StemsAndEndings)
{
    // The flag selects British when true. Both objects are needed below, since the ending helpers
    // are called on a particular lexicon.
    const Lexicon us = makeLexicon(false);
    const Lexicon gb = makeLexicon(true);
    // In the American readings a t between vowels turns into ɾ before the ending, so "waiting" is
    // wˈAɾɪŋ, while the t after n in "wanted" stays. Spelling changes are undone to reach the
    // stem: "flies" leads to fly, "running" drops its doubled n, and "hoping" regains its e.
    // "zzzz" ends like a plural but has no stem to build on, so there is no reading.
    expectAll(us, {
                      {{"cats"}, "kˈæts", 4},
                      {{"buses"}, "bˈʌsᵻz", 4},
                      {{"flies"}, "flˈIz", 4},
                      {{"waited"}, "wˈAɾᵻd", 4},
                      {{"waiting"}, "wˈAɾɪŋ", 4},
                      {{"wanted"}, "wˈɑntᵻd", 4},
                      {{"hoped"}, "hˈOpt", 4},
                      {{"running"}, "ɹˈʌnɪŋ", 4},
                      {{"sitting"}, "sˈɪɾɪŋ", 4},
                      {{"hoping"}, "hˈOpɪŋ", 4},
                      {{"cat's"}, "kˈæts", 4},
                      {{"cats'"}, std::nullopt, {}},
                      {{"zzzz"}, std::nullopt, {}},
                  });
    // The same words in British keep a plain t and take ɪ where American has ᵻ: "waited" is wˈAtɪd
    // here and wˈAɾᵻd above.
    expectAll(gb, {
                      {{"buses"}, "bˈʌsɪz", 4},
                      {{"waited"}, "wˈAtɪd", 4},
                      {{"waiting"}, "wˈAtɪŋ", 4},
                  });
    // British stems ending in ə or in the length mark ː get no -ing form, so callers have to
    // expect an empty result even for a stem that has text.
    EXPECT_EQ(gb.addIng(QStringLiteral("wˈɔtə")), std::nullopt);
    EXPECT_EQ(gb.addIng(QStringLiteral("kɑː")), std::nullopt);
    // With nothing before the t there is no vowel to flap after, so the bare stem gets a plain ɪd.
    // A stem ending in d takes ᵻd.
    EXPECT_EQ(us.addEd(QStringLiteral("t")), QStringLiteral("tɪd"));
    EXPECT_EQ(us.addEd(QStringLiteral("bˈæd")), QStringLiteral("bˈædᵻd"));
    // No stem, no reading: the ending is not returned on its own.
    EXPECT_EQ(us.addS(QString()), std::nullopt);
}

// Covers ordinals, years, decimals, signs and digit strings. Whether the token is the head of its
// group decides much of the wording: "105" is "one hundred five" as a head, but "one O five" when
// it is not.
TEST(Lexicon, NumberReadings)
{
    const Lexicon lex = makeLexicon();
    // A plain four-digit number may be read as a year, "1990" as nineteen ninety, but a sign
    // switches to the full count: "-1990" is minus one thousand nine hundred ninety. "2005" is
    // read in full too. Away from the head, a leading zero makes the digits go one by one, as in
    // "007", and "123" splits into one and twenty three, while the round "100" stays whole. The
    // ordinal ending is not checked against the number, so "21th" reads like "21st".
    expectAll(
        lex,
        {
            {{"21st"}, "twˈɛnti fˈɜɹst", 4},
            {{"21th"}, "twˈɛnti fˈɜɹst", 4},
            {{"1990"}, "nˈIntˈin nˈInti", 4},
            {{"1990s"}, "nˈIntˈin nˈIntiz", 4},
            {{"2005"}, "tˈu θˈWzənd fˈIv", 4},
            {{"42"}, "fˈɔɹɾi tˈu", 4},
            {{"1,000"}, "wˈʌn θˈWzənd", 4},
            {{"3.14"}, "θɹˈi pYnt wˈʌn fˈɔɹ", 4},
            {{"0.5"}, "zˈɪɹO pYnt fˈIv", 4},
            {{".5"}, "fˈIv", 4},
            {{"-5"}, "mˈInəs fˈIv", 4},
            {{"-1990"}, "mˈInəs wˈʌn θˈWzənd nˈIn hˈʌndɹəd nˈInti", 4},
            {{"-1990", std::nullopt, std::nullopt, false, std::nullopt, false},
             std::nullopt,
             {}}, // "-" not a number there
            {{"007", std::nullopt, std::nullopt, false, std::nullopt, false}, "zˈɪɹO zˈɪɹO sˈɛvən", 4},
            {{"105", std::nullopt, std::nullopt, false, std::nullopt, false}, "wˈʌn O fˈIv", 4},
            {{"123", std::nullopt, std::nullopt, false, std::nullopt, false}, "wˈʌn twˈɛnti θɹˈi", 4},
            {{"100", std::nullopt, std::nullopt, false, std::nullopt, false}, "wˈʌn hˈʌndɹəd", 4},
            {{"105"}, "wˈʌn hˈʌndɹəd fˈIv", 4},
            {{"105", std::nullopt, std::nullopt, false, std::nullopt, true, "n"}, "wˈʌn hˈʌndɹədən fˈIv", 4},
            {{"105", std::nullopt, std::nullopt, false, std::nullopt, true, "&"},
             "wˈʌn hˈʌndɹəd ˈænd fˈIv",
             4},
            {{"105", std::nullopt, std::nullopt, false, std::nullopt, true, "a"}, "ə hˈʌndɹəd fˈIv", 4},
            {{"12a"}, std::nullopt, {}},
            {{"1.2.3.4"}, "wˈʌn pYnt tˈu pYnt θɹˈi pYnt fˈɔɹ", 4},
            {{"99999999999999999999999"}, std::nullopt, {}}, // beyond 64 bits: not read, no crash
        });
}

// With a currency set, an amount is split at the point into a main and a smaller unit, and a part
// that is zero is left unsaid.
TEST(Lexicon, CurrencyAmounts)
{
    const Lexicon lex = makeLexicon();
    // "1.50" gives one dollar and fifty cents, "0.05" only the cents, "3.00" only the dollars. The
    // unit follows the count, dollar for 1 and dollars for 2, and "£" brings its own word for the
    // small unit. "1990" is counted in full here, not read as a year. "12.505" does not fit two
    // places, so it falls back to a plain decimal with no unit.
    expectAll(lex,
              {
                  {{"1.50", NLTag::Number, std::nullopt, false, "$"}, "wˈʌn dˈɑləɹ ˈænd fˈɪfti sˈɛnts", 4},
                  {{"0.05", NLTag::Number, std::nullopt, false, "$"}, "fˈIv sˈɛnts", 4},
                  {{"2", NLTag::Number, std::nullopt, false, "$"}, "tˈu dˈɑləɹz", 4},
                  {{"3.00", NLTag::Number, std::nullopt, false, "$"}, "θɹˈi dˈɑləɹz", 4},
                  {{"0.50", NLTag::Number, std::nullopt, false, "£"}, "fˈɪfti pˈɛns", 4},
                  {{"1990", NLTag::Number, std::nullopt, false, "$"},
                   "wˈʌn θˈWzənd nˈIn hˈʌndɹəd nˈInti dˈɑləɹz",
                   4},
                  {{"12.505", NLTag::Number, std::nullopt, false, "$"}, "twˈɛlv pYnt fˈIv zˈɪɹO fˈIv", 4},
              });
    // An amount may have no point, or one point followed by at most two places that matter.
    // "12.000" passes because its third place is zero, while "12.505" does not.
    EXPECT_TRUE(Lexicon::isCurrency("12"));
    EXPECT_TRUE(Lexicon::isCurrency("12.5"));
    EXPECT_TRUE(Lexicon::isCurrency("12.000"));
    EXPECT_FALSE(Lexicon::isCurrency("12.505"));
    // A second point means a version or section number rather than an amount.
    EXPECT_FALSE(Lexicon::isCurrency("1.2.3"));
}

// Grouping commas, decimals, a fraction sign and endings such as "s", "st" and "'d" still count as
// a number. An unknown ending, as in "12a", does not.
TEST(Lexicon, NumberTest)
{
    const std::pair<const char*, bool> heads[] = {{"1,000", true}, {"3.14", true}, {"1990s", true},
                                                  {"21st", true},  {"5'd", true},  {"-5", true},
                                                  {"abc", false},  {"12a", false}, {"½", true}};
    // The words go through UTF-8 because "½" is outside ASCII.
    for (const auto& [word, expected] : heads)
        EXPECT_EQ(Lexicon::isNumber(QString::fromUtf8(word), true), expected) << word;
    // A leading minus belongs to the number only on a head token; elsewhere the same text is
    // refused.
    EXPECT_FALSE(Lexicon::isNumber("-5", false));
}

// Calls the two fallbacks directly, without the token rules around them.
TEST(Lexicon, SpelledOutAndDictionaryFallbackReadings)
{
    const Lexicon lex = makeLexicon();
    // Each letter's name gets a secondary mark, then the last mark is raised to primary: A, bi and
    // si join as ˌA bˌi sˈi without the spaces.
    EXPECT_EQ(lex.spelledOutPhonemes("ABC"), (Reading{QStringLiteral("ˌAbˌisˈi"), 3}));
    // Characters that are not letters are skipped. With none left the result is an empty string
    // rated 3, which is not the same as no reading.
    EXPECT_EQ(lex.spelledOutPhonemes("1-2"), (Reading{QString(), 3}));
    EXPECT_EQ(lex.spelledOutPhonemes("Aé"), Reading{}); // no gold entry for É
    // Takes a bare word without tag or context, yet a capitalized form is still found, and a
    // tagged entry such as "record" gives its general reading.
    EXPECT_EQ(lex.dictionaryPhonemes("Tomato"), QStringLiteral("təmˈAɾO"));
    EXPECT_EQ(lex.dictionaryPhonemes("record"), QStringLiteral("ɹˈɛkəɹd"));
    EXPECT_EQ(lex.dictionaryPhonemes("qqq"), std::nullopt);
}

// A lexicon file that is missing, broken or of the wrong shape must leave an empty dictionary
// rather than stop loading, and the lexicon built on it must still answer what it can.
TEST(DataResourcesUtil, MalformedFilesGiveEmptyDictionaries)
{
    QTemporaryDir dir;
    // Returns nothing because ASSERT_TRUE needs a void function; a failed open leaves only this
    // lambda. The file is closed as f goes out of scope, so the data is on disk before the next
    // read.
    auto write = [&](const char* name, const QByteArray& data) {
        QFile f(dir.filePath(QString::fromLatin1(name)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    };
    // The four files cover odd values inside a valid object, valid JSON that is not an object,
    // text that does not parse, and an empty object.
    write("us_gold.json", R"({"cat": "kˈæt", "bad": 5, "odd": ["x"]})");
    write("us_silver.json", "[1, 2, 3]");
    write("gb_gold.json", "{ not json");
    write("gb_silver.json", "{}");
    // All three keys are kept, even those whose values cannot serve as phonemes; they are sorted
    // out later, at lookup.
    EXPECT_EQ(DataResourcesUtil::goldLexicon(false, dir.path()).size(), 3u);
    EXPECT_TRUE(DataResourcesUtil::silverLexicon(false, dir.path()).empty());
    EXPECT_TRUE(DataResourcesUtil::goldLexicon(true, dir.path()).empty());
    EXPECT_TRUE(DataResourcesUtil::silverLexicon(true, dir.path()).empty());
    // Even without a folder the result is an object rather than null, so callers can look up keys
    // without testing first.
    EXPECT_TRUE(DataResourcesUtil::goldLexicon(false, QStringLiteral("/nonexistent")).is_object());

    // The streaming reader gives what the parsed document gives, for every kind of value.
    write("mixed.json", R"({"a": "x", "n": 1, "f": 1.5, "b": true, "z": null, "arr": [1, {"k": "v"}],
                            "t": {"DEFAULT": "d", "VBD": null, "X": 3, "Y": {"deep": "v"}, "DEFAULT": "e"}, "a": "y"})");
    const QString mixed = dir.filePath(QStringLiteral("mixed.json"));
    // The input repeats "a" at the top level and "DEFAULT" inside "t", so both readers must also
    // settle duplicate keys in the same way.
    EXPECT_EQ(DataResourcesUtil::readDictionary(mixed),
              lexiconDictionary(DataResourcesUtil::readObject(mixed)));
    // Pins which duplicate wins: the later one, "y" over "x".
    EXPECT_EQ(DataResourcesUtil::readDictionary(mixed).value("a").phonemes, QStringLiteral("y"));
    EXPECT_TRUE(DataResourcesUtil::readDictionary(dir.filePath(QStringLiteral("us_silver.json"))).isEmpty());
    EXPECT_TRUE(DataResourcesUtil::readDictionary(dir.filePath(QStringLiteral("gb_gold.json"))).isEmpty());

    const Lexicon us(false, dir.path());
    // "bad" and "odd" exist but hold no phonemes, and this gold file has no letters to spell them
    // with, so they end without a reading. "a" is answered although neither file lists it.
    expectAll(us, {{{"cat"}, "kˈæt", 4},
                   {{"bad"}, std::nullopt, {}},
                   {{"odd"}, std::nullopt, {}},
                   {{"a", NLTag::Determiner}, "ɐ", 4}});
    // With no gold entries at all, "the" still gets its reading from the special cases, while an
    // ordinary word gets none.
    const Lexicon gb(true, dir.path());
    EXPECT_TRUE(gb.golds.isEmpty());
    expectAll(gb, {{{"the", NLTag::Determiner, true}, "ði", 4}, {{"cat"}, std::nullopt, {}}});
}

namespace {

// Gives six hand-picked entries plus 3000 generated ones, 3006 in total. The damage test below
// computes byte offsets and repeat counts from that number, so a change here has to be carried
// over there.
LexiconDictionary tableFixture()
{
    // Covers each kind of value the table must tell apart: plain phonemes, tagged readings with a
    // null among them, and a value that is neither. The accented keys check text outside ASCII.
    LexiconDictionary d = lexiconDictionary(nlohmann::json{
        {"cat", "kˈæt"},
        {"silence", ""},
        {"read", {{"DEFAULT", "ɹˈid"}, {"VBD", "ɹˈɛd"}, {"None", nullptr}}},
        {"odd", 5},
        {"café", "kæfˈA"},
        {"naïve", "nɑˈiv"},
    });
    // Enough keys for collisions and long probe runs.
    for (int i = 0; i < 3000; ++i)
        d.insert(QStringLiteral("w%1").arg(i),
                 LexiconEntry{LexiconEntry::Kind::Phonemes, QString::number(i % 7), {}});
    return d;
}

} // namespace

// Packs the fixture, reads it back from raw bytes, and compares both the whole and single lookups.
TEST(LexiconTable, KeepsEveryEntryThroughItsBytes)
{
    const LexiconDictionary d = tableFixture();
    // Going through fromBytes() rather than using the built table directly also runs the header
    // checks on a good table.
    const std::optional<LexiconTable> table =
        LexiconTable::fromBytes(LexiconTable::fromDictionary(d).bytes());
    ASSERT_TRUE(table);
    EXPECT_EQ(table->size(), d.size());
    EXPECT_EQ(table->toDictionary(), d);
    // Near misses of real keys: another case, a prefix, an extension, no text, and the number just
    // past the last generated key. A lookup that compared only hashes or prefixes could accept
    // some of them.
    for (const char* absent : {"dog", "Cat", "ca", "cats", "", "w3000"})
        EXPECT_FALSE(table->contains(QString::fromUtf8(absent))) << absent;

    const auto read = table->find(u"read");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->kind(), LexiconEntry::Kind::Tagged);
    EXPECT_EQ(read->reading(u"VBD"), QStringLiteral("ɹˈɛd"));
    // A null value is there and gives no reading; a missing key is not there.
    EXPECT_TRUE(read->has(u"None"));
    // has() and reading() answer different questions: "None" is a key here, but its value is null.
    EXPECT_EQ(read->reading(u"None"), std::nullopt);
    EXPECT_FALSE(read->has(u"NOUN"));
    EXPECT_EQ(table->find(u"silence")->phonemes(), QString(""));
    EXPECT_EQ(table->find(u"odd")->kind(), LexiconEntry::Kind::Other);
    EXPECT_EQ(table->find(u"café")->phonemes(), QStringLiteral("kæfˈA"));

    // A table built from nothing must be usable: lookups miss instead of failing, and its bytes
    // are accepted again because they still carry a header.
    const LexiconTable empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_FALSE(empty.contains(u"cat"));
    EXPECT_TRUE(LexiconTable::fromBytes(empty.bytes()));
}

// Damage is caught at two levels. A wrong header makes fromBytes() refuse the bytes, while damage
// inside the records lets the table open and is caught in the lookup.
TEST(LexiconTable, RefusesDamagedBytes)
{
    const LexiconDictionary d = tableFixture();
    const QByteArray good = LexiconTable::fromDictionary(d).bytes();
    // Copies the good bytes and overwrites count values of 32 bits, step bytes apart, starting at
    // the given offset. With step 24 the same field is hit in each entry; with step 4 it covers
    // neighbouring buckets.
    auto patched = [&](qsizetype at, quint32 value, int count = 1, int step = 4) {
        QByteArray b = good;
        for (int i = 0; i < count; ++i)
            std::memcpy(b.data() + at + qsizetype(i) * step, &value, 4);
        return b;
    };
    // Header: magic 8 bytes, then version, entries, buckets, tags, pool units; buckets follow at 48,
    // 8,192 of them for 3,006 entries, then the entries of 24 bytes, key offset first.
    const struct {
        // Says which damage was done, so a failure can be told from its neighbours.
        const char* what;
        QByteArray bytes;
    } headers[] = {
        {"empty", QByteArray()},
        {"truncated", good.left(good.size() - 8)},
        {"longer", good + QByteArray(8, '\0')},
        {"magic", QByteArray("XX") + good.mid(2)},
        {"version", patched(8, 2)},
        {"more entries than buckets", patched(12, 1u << 30)},
        {"buckets not a power of two", patched(16, 8191)},
    };
    // The length cases go both ways: eight bytes too few and eight too many are both refused, so
    // the size must match exactly what the header implies.
    for (const auto& c : headers)
        EXPECT_FALSE(LexiconTable::fromBytes(c.bytes)) << c.what;

    // Damaged records are found when a lookup reaches them, and give nothing.
    const qsizetype entries = 48 + 8192 * 4;
    // The entries start at 48 + 8192 * 4 = 32816. The last three cases change one field in all
    // 3006 entries, at offset 0, 16 or 12 within the entry, so no intact record remains to be
    // found by luck.
    const struct {
        const char* what;
        QByteArray bytes;
    } records[] = {
        {"buckets past the entries", patched(48, 0x7fffffff, 8192)},
        {"keys past the pool", patched(entries, 0x7fffffff, 3006, 24)},
        {"readings past the pool", patched(entries + 16, 0x7fffffff, 3006, 24)},
        {"unknown kinds", patched(entries + 12, 9, 3006, 24)},
    };
    for (const auto& c : records) {
        // The header is untouched in these cases, so opening has to succeed; the test is what
        // happens afterwards.
        const auto table = LexiconTable::fromBytes(c.bytes);
        ASSERT_TRUE(table) << c.what;
        int found = 0;
        // The keys come from the undamaged dictionary, so each original key is asked for once and
        // the hits are added up.
        for (auto it = d.constBegin(); it != d.constEnd(); ++it)
            found += table->contains(it.key());
        // Damaged readings leave the keys of entries without readings ("odd") and of empty ones.
        EXPECT_LE(found, 2) << c.what;
        // Overwriting the buckets leaves the entries themselves intact, so the limit of two does
        // not apply to a full dump in that case. The string_view makes this a comparison of text
        // rather than of pointers.
        if (c.what != std::string_view("buckets past the entries"))
            EXPECT_LE(table->toDictionary().size(), 2) << c.what;
    }
}

// The prebuilt table beside a dictionary file counts only while it was built from that file.
TEST(LexiconTable, PrebuiltTableUsedOnlyForItsSource)
{
    QTemporaryDir dir;
    const QString json = dir.filePath(QStringLiteral("us_gold.json"));
    // Takes a full path, unlike the helper above, because it writes both the JSON and the table
    // beside it. The file is closed on return, before anything reads it.
    auto write = [](const QString& path, const QByteArray& data) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(data);
    };
    const QByteArray source = R"({"cat": "kˈæt", "dog": "dˈɔɡ"})";
    write(json, source);
    EXPECT_EQ(DataResourcesUtil::prebuiltTablePath(json), dir.filePath(QStringLiteral("us_gold.lexicon")));

    // A table made from other bytes, stamped as this source's: proof that the prebuilt file is read.
    LexiconTable marked =
        LexiconTable::fromDictionary(lexiconDictionary(nlohmann::json{{"cat", "PREBUILT"}}));
    // The stamp must match the bytes written to the JSON file, since it is what ties the table to
    // its source. The differing content then shows which of the two was used.
    marked.setSourceStamp(LexiconTable::stampOf(source));
    write(DataResourcesUtil::prebuiltTablePath(json), marked.bytes());
    EXPECT_EQ(DataResourcesUtil::readTable(json).find(u"cat")->phonemes(), QStringLiteral("PREBUILT"));

    // Once the source changes, the stale table is passed over.
    const QByteArray edited = R"({"cat": "kˈæt", "dog": "dˈɑɡ"})";
    // The edit swaps one two-byte character for another, so the file keeps its length: the stamp
    // has to depend on content, not just on size.
    write(json, edited);
    const LexiconTable fresh = DataResourcesUtil::readTable(json);
    EXPECT_EQ(fresh.find(u"cat")->phonemes(), QStringLiteral("kˈæt"));
    // The source holds only "dog", so finding "Dog" shows that reading from JSON adds the variants
    // too.
    EXPECT_EQ(fresh.find(u"Dog")->phonemes(),
              QStringLiteral("dˈɑɡ")); // case variants as the lexicon adds them

    // So is a damaged one.
    write(DataResourcesUtil::prebuiltTablePath(json), marked.bytes().left(100));
    EXPECT_EQ(DataResourcesUtil::readTable(json).toDictionary(), fresh.toDictionary());
}

// The tables prebuilt by the build read exactly as the JSON they were made from.
TEST(LexiconTable, ShippedPrebuiltTablesEqualTheirDictionaries)
{
    const QDir payload(vz::test::treePath(VZ_LEXICON_PAYLOAD_DIR));
    // Each of the four dictionaries is checked against its own table, American and British, gold
    // and silver.
    for (const char* name : {"us_gold.json", "us_silver.json", "gb_gold.json", "gb_silver.json"}) {
        const QString json = payload.filePath(QString::fromLatin1(name));
        QFile prebuilt(DataResourcesUtil::prebuiltTablePath(json));
        // Skipping returns from the test, so the first table that cannot be opened ends the check
        // for the remaining names as well.
        if (!prebuilt.open(QIODevice::ReadOnly))
            GTEST_SKIP() << "the English lexicon was not built; tools/setup installs its source";
        const std::optional<LexiconTable> table = LexiconTable::fromBytes(prebuilt.readAll());
        ASSERT_TRUE(table) << name;
        QFile source(json);
        ASSERT_TRUE(source.open(QIODevice::ReadOnly));
        const QByteArray bytes = source.readAll();
        // Checked apart from the content, so a table left over from an older source shows up as
        // such.
        EXPECT_EQ(table->sourceStamp(), LexiconTable::stampOf(bytes)) << name;
        // The table already holds the case variants, so the parsed source has to be expanded
        // before the two can be equal.
        EXPECT_EQ(table->toDictionary(),
                  Lexicon::addingCaseVariants(DataResourcesUtil::parseDictionary(bytes)))
            << name;
    }
}
