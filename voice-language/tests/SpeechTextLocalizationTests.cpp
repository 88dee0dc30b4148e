/*
 * Checks the words and tables of the five language sets, and how numbers, years, times and dates
 * are put together from them. Expectations are either literal phrases or built with the local
 * helper, which asks VoiceNumberSpeller for the en_US cardinal. The tests share no mutable state
 * of their own, so their order does not matter. Loops over cases stream the input into the failure
 * message, so a broken row can be told from its neighbours.
 */
#include "voice-language/SpeechTextLocalization.h"
#include "voice-language/VoiceNumberSpeller.h"
#include "voice-language/tests/Printers.h"

#include <gtest/gtest.h>
#include <limits>

using namespace vz;

namespace {
const QString en = QStringLiteral("en_US");
// Expectations built with this follow ICU's own wording for the cardinal part, so they test how
// the parts are joined and not how ICU phrases a number.
QString words(qint64 n)
{
    return VoiceNumberSpeller::integerWords(n, en);
}
} // namespace

TEST(SpeechTextLocalization, ChoosesSetByPrimarySubtag)
{
    // The subtag ends at a hyphen but not at an underscore: "es-MX" selects Spanish, while "es_MX"
    // matches no language and falls back to English. Upper case is accepted, and null and empty
    // codes are separate rows because QString tells them apart.
    const std::pair<QString, const char*> cases[] = {
        {QStringLiteral("es-MX"), "es_ES"},
        {QStringLiteral("PT"), "pt_BR"},
        {QStringLiteral("fr"), "fr_FR"},
        {QStringLiteral("it-IT"), "it_IT"},
        {QStringLiteral("es_MX"), "en_US"},
        {QStringLiteral("de"), "en_US"},
        {QStringLiteral("en-GB"), "en_US"},
        {QStringLiteral(""), "en_US"},
        {QString(), "en_US"},
    };
    for (const auto& [code, locale] : cases) {
        EXPECT_EQ(SpeechTextLocalization::localization(code).localeIdentifier(), QString::fromLatin1(locale))
            << code.toStdString();
    }
    EXPECT_EQ(SpeechTextLocalization::english().localeIdentifier(), en);
}

TEST(SpeechTextLocalization, LocalizedVerbalizationOnlyForTheFourLanguages)
{
    for (const char* code : {"fr-CA", "es", "IT", "pt-BR"})
        EXPECT_TRUE(SpeechTextLocalization::hasLocalizedVerbalization(QString::fromLatin1(code))) << code;
    // English is false here although it has a set of its own, and "it_IT" fails for its underscore
    // just as in the selection test.
    for (const char* code : {"en", "de", "it_IT", ""})
        EXPECT_FALSE(SpeechTextLocalization::hasLocalizedVerbalization(QString::fromLatin1(code))) << code;
    EXPECT_FALSE(SpeechTextLocalization::hasLocalizedVerbalization(QString()));
}

TEST(SpeechTextLocalization, PlainWordsAndTablesOfEachSet)
{
    const auto es = SpeechTextLocalization::localization(u"es");
    EXPECT_EQ(es.decimalSeparatorWord(), QStringLiteral("coma"));
    EXPECT_EQ(es.magnitudeWords().value(QStringLiteral("billion")), QStringLiteral("mil millones"));
    EXPECT_EQ(es.currencyWords().value(QStringLiteral(u"\u00A5")).whole,
              SpeechTextLocalization::WordPair(QStringLiteral("yen"), QStringLiteral("yenes")));
    const auto fr = SpeechTextLocalization::localization(u"fr");
    EXPECT_EQ(fr.rangeConnector(), QStringLiteral(u"à"));
    EXPECT_EQ(fr.unitWords().value(QStringLiteral("mb")).singular, QStringLiteral(u"mégaoctet"));
    const auto it = SpeechTextLocalization::localization(u"it");
    // The extra parentheses around the braced value are needed: the preprocessor would otherwise
    // split the macro's arguments at the commas inside the braces.
    EXPECT_EQ(
        it.currencyWords().value(QStringLiteral(u"\u20AC")),
        (SpeechTextLocalization::CurrencyWords{{QStringLiteral("euro"), QStringLiteral("euro")},
                                               {QStringLiteral("centesimo"), QStringLiteral("centesimi")}}));
    const auto pt = SpeechTextLocalization::localization(u"pt");
    EXPECT_EQ(pt.degreeWords(),
              SpeechTextLocalization::WordPair(QStringLiteral("grau"), QStringLiteral("graus")));
    EXPECT_EQ(pt.unitWords().value(QStringLiteral("khz")).plural, QStringLiteral("quilo-hertz"));
    EXPECT_EQ(SpeechTextLocalization::english().currencyWords().value(QStringLiteral(u"\u00A3")).cent,
              SpeechTextLocalization::WordPair(QStringLiteral("penny"), QStringLiteral("pence")));

    // English keys serve as the reference. Equal size together with containing every English key
    // means that each language has exactly the same units, so a unit added to one set must be
    // added to all five and the count raised.
    const auto englishUnits = SpeechTextLocalization::english().unitWords().keys();
    for (const char* code : {"en", "es", "fr", "it", "pt"}) {
        const auto set = SpeechTextLocalization::localization(QString::fromLatin1(code));
        EXPECT_EQ(set.unitWords().size(), 34) << code;
        for (const QString& key : englishUnits)
            EXPECT_TRUE(set.unitWords().contains(key)) << code << " " << key.toStdString();
        EXPECT_EQ(set.magnitudeWords().size(), 3) << code;
        EXPECT_EQ(set.currencyWords().size(), 4) << code;
        EXPECT_EQ(set.monthNames().size(), 12) << code;
        // Sixteenths exist in English only, which accounts for its ten denominators against nine
        // elsewhere.
        EXPECT_EQ(set.fractionDenominators().contains(16), QByteArray(code) == "en") << code;
        EXPECT_EQ(set.fractionDenominators().size(), QByteArray(code) == "en" ? 10 : 9) << code;
    }
}

// Zero and negative months are covered as well as valid ones, since a table lookup by month minus
// one would run out of range for them.
TEST(SpeechTextLocalization, MonthNameFallsBackToDigits)
{
    const auto english = SpeechTextLocalization::english();
    EXPECT_EQ(english.monthName(12), QStringLiteral("December"));
    EXPECT_EQ(english.monthName(0), QStringLiteral("0"));
    EXPECT_EQ(english.monthName(-3), QStringLiteral("-3"));
    EXPECT_EQ(SpeechTextLocalization::localization(u"fr").monthName(8), QStringLiteral(u"août"));
}

TEST(SpeechTextLocalization, EnglishOrdinals)
{
    const auto english = SpeechTextLocalization::english();
    // Only the last part of the number turns ordinal. 101 splits into the cardinal of 100 and
    // "first", and 2024 into 2000 and "twenty-fourth". When the last two digits are zero, as in
    // 100 or 1000000, there is no such part and "th" is added to the whole cardinal.
    const std::pair<qint64, QString> cases[] = {
        {1, QStringLiteral("first")},
        {12, QStringLiteral("twelfth")},
        {20, QStringLiteral("twentieth")},
        {21, QStringLiteral("twenty-first")},
        {30, QStringLiteral("thirtieth")},
        {99, QStringLiteral("ninety-ninth")},
        {0, QStringLiteral("zeroth")},
        {100, words(100) + QStringLiteral("th")},
        {101, words(100) + QStringLiteral(" first")},
        {112, words(100) + QStringLiteral(" twelfth")},
        {150, words(100) + QStringLiteral(" fiftieth")},
        {2024, words(2000) + QStringLiteral(" twenty-fourth")},
        {1000000, QStringLiteral("one millionth")},
    };
    for (const auto& [n, expected] : cases)
        EXPECT_EQ(english.ordinalWords(n), expected) << n;
}

TEST(SpeechTextLocalization, NegativeEnglishOrdinalsTerminate)
{
    const auto english = SpeechTextLocalization::english();
    EXPECT_EQ(english.ordinalWords(-1), QStringLiteral("negative first"));
    EXPECT_EQ(english.ordinalWords(-25), QStringLiteral("negative twenty-fifth"));
    EXPECT_EQ(english.ordinalWords(-300), QStringLiteral("negative three hundredth"));
    // The lowest qint64 has no positive counterpart in the type, so code that simply negates it
    // would overflow. Its digits end in 808, hence the final "eighth"; only the two ends of the
    // long phrase are checked.
    const QString lowest = english.ordinalWords(std::numeric_limits<qint64>::min());
    EXPECT_TRUE(lowest.startsWith(QStringLiteral("negative "))) << lowest.toStdString();
    EXPECT_TRUE(lowest.endsWith(QStringLiteral(" eighth"))) << lowest.toStdString();
}

TEST(SpeechTextLocalization, OtherLanguagesUseCardinalsForOrdinals)
{
    // Outside English the sign also comes from the cardinal, so -3 gives "menos tres" with no
    // separate negative word put in front.
    const auto es = SpeechTextLocalization::localization(u"es");
    EXPECT_EQ(es.ordinalWords(3), es.integerWords(3));
    EXPECT_EQ(es.ordinalWords(-3), QStringLiteral("menos tres"));
}

TEST(SpeechTextLocalization, Years)
{
    const auto english = SpeechTextLocalization::english();
    EXPECT_EQ(english.yearWords(QStringLiteral("2000")), QStringLiteral("two thousand"));
    EXPECT_EQ(english.yearWords(QStringLiteral("2005")), QStringLiteral("two thousand ") + words(5));
    EXPECT_EQ(english.yearWords(QStringLiteral("2024")), QStringLiteral("two thousand twenty-four"));
    // Four-digit years are read in pairs: 1945 is 19 and 45, 1905 puts "oh" before the 5, and 1900
    // ends in "hundred". Exact thousands such as 1000 and 3000 stay plain cardinals, as do the
    // years 2005 and 2024 above, while 2150 returns to pairs. A leading plus is dropped, and 999
    // is too short to pair.
    const std::pair<const char*, const char*> pairs[] = {
        {"1945", "nineteen forty-five"}, {"+1999", "nineteen ninety-nine"},  {"1905", "nineteen oh five"},
        {"1900", "nineteen hundred"},    {"1066", "ten sixty-six"},          {"1001", "ten oh one"},
        {"2100", "twenty-one hundred"},  {"2150", "twenty-one fifty"},       {"1000", "one thousand"},
        {"3000", "three thousand"},      {"999", "nine hundred ninety-nine"}};
    for (const auto& [year, said] : pairs)
        EXPECT_EQ(english.yearWords(QString::fromLatin1(year)), QString::fromLatin1(said)) << year;
    // Negative and five-digit years fall outside the pairing and are read as cardinals.
    EXPECT_EQ(english.yearWords(QStringLiteral("-44")), words(-44));
    EXPECT_EQ(english.yearWords(QStringLiteral("12000")), words(12000));
    // Text that is not wholly a number comes back as it was: a stray letter, an apostrophe,
    // nothing at all, a lone sign, a leading space, or twenty digits that do not fit in 64 bits.
    for (const char* text : {"19a9", "'99", "", "+", " 1999", "99999999999999999999"})
        EXPECT_EQ(english.yearWords(QString::fromLatin1(text)), QString::fromLatin1(text)) << text;

    const auto fr = SpeechTextLocalization::localization(u"fr");
    // French has no pairing, so the year is simply the cardinal.
    EXPECT_EQ(fr.yearWords(QStringLiteral("2024")), QStringLiteral("deux mille vingt-quatre"));
    EXPECT_EQ(fr.yearWords(QStringLiteral("l'an")), QStringLiteral("l'an"));
}

TEST(SpeechTextLocalization, ClockWords)
{
    const auto english = SpeechTextLocalization::english();
    EXPECT_EQ(english.clockWords(3, 0), words(3));
    // Minutes below ten take "oh" in English, full hours drop the minutes, and from ten on the two
    // numbers just follow each other.
    EXPECT_EQ(english.clockWords(3, 5), words(3) + QStringLiteral(" oh ") + words(5));
    EXPECT_EQ(english.clockWords(3, 10), words(3) + QStringLiteral(" ") + words(10));
    EXPECT_EQ(english.clockWords(3, -1), words(3) + QStringLiteral(" oh ") + words(-1));

    const auto fr = SpeechTextLocalization::localization(u"fr");
    EXPECT_EQ(fr.clockWords(1, 0), QStringLiteral("un heures"));
    EXPECT_EQ(fr.clockWords(14, 30), QStringLiteral("quatorze heures trente"));
    // The joining word differs by language: Spanish uses "y" and Portuguese "e", whereas French
    // puts "heures" after the hour and keeps it on the full hour. Portuguese 9:05 has no
    // counterpart to the English "oh".
    EXPECT_EQ(SpeechTextLocalization::localization(u"es").clockWords(9, 15),
              QStringLiteral("nueve y quince"));
    EXPECT_EQ(SpeechTextLocalization::localization(u"it").clockWords(9, 0), QStringLiteral("nove"));
    EXPECT_EQ(SpeechTextLocalization::localization(u"pt").clockWords(9, 5), QStringLiteral("nove e cinco"));
}

TEST(SpeechTextLocalization, Dates)
{
    const auto english = SpeechTextLocalization::english();
    EXPECT_EQ(english.shortDateWords(3, 5), QStringLiteral("March fifth"));
    EXPECT_EQ(english.dateWords(3, 5, QStringLiteral("2024")),
              QStringLiteral("March fifth two thousand twenty-four"));
    // The comma after the day is the only difference between the verbose English form and the
    // plain one.
    EXPECT_EQ(english.verboseDateWords(3, 5, QStringLiteral("2024")),
              QStringLiteral("March fifth, two thousand twenty-four"));

    const auto es = SpeechTextLocalization::localization(u"es");
    EXPECT_EQ(es.shortDateWords(3, 5), QStringLiteral("cinco de marzo"));
    // Month 13 shows the digit fallback of monthName reaching a finished phrase; the date is not
    // rejected.
    EXPECT_EQ(es.shortDateWords(13, 5), QStringLiteral("cinco de 13"));
    EXPECT_EQ(es.dateWords(3, 5, QStringLiteral("2024")),
              QStringLiteral("cinco de marzo de dos mil veinticuatro"));
    // Italian joins day, month and year with spaces alone, where Spanish puts "de" between them.
    // The year must compare equal as one unbroken word, so a soft hyphen left inside it would fail
    // here.
    EXPECT_EQ(SpeechTextLocalization::localization(u"it").dateWords(1, 21, QStringLiteral("2024")),
              QStringLiteral("ventuno gennaio duemilaventiquattro"));
    EXPECT_EQ(SpeechTextLocalization::localization(u"pt").shortDateWords(12, 1),
              QStringLiteral("um de dezembro"));
    EXPECT_EQ(SpeechTextLocalization::localization(u"fr").shortDateWords(7, 14),
              QStringLiteral("quatorze juillet"));

    // The four other languages have no separate verbose form, so both calls must agree; English is
    // left out because its comma makes them differ.
    for (const char* code : {"es", "fr", "it", "pt"}) {
        const auto set = SpeechTextLocalization::localization(QString::fromLatin1(code));
        EXPECT_EQ(set.dateWords(6, 2, QStringLiteral("1999")),
                  set.verboseDateWords(6, 2, QStringLiteral("1999")))
            << code;
    }
}
