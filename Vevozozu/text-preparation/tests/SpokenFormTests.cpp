// The normaliser's parts: its pass patterns against ICU's plain search, the spoken-form builders, the
// amount and year helpers and the strict address parser.

#include "Vevozozu/text-preparation/detail/CharClasses.h"
#include "Vevozozu/text-preparation/detail/NormalizerPatterns.h"
#include "Vevozozu/text-preparation/detail/SpeechTextNormalizerPrivate.h"
#include "Vevozozu/text-preparation/detail/StrictURL.h"

#include <gtest/gtest.h>

#include <QRandomGenerator>

using namespace vz;
using namespace Qt::StringLiterals;

namespace {

std::vector<std::pair<qsizetype, qsizetype>> spans(const std::vector<unicode::RegexMatch>& matches)
{
    std::vector<std::pair<qsizetype, qsizetype>> out;
    for (const auto& m : matches)
        for (const auto& g : m.groups)
            out.emplace_back(g.location, g.length);
    return out;
}

// The shared passes and the currency passes of each of these locales.
auto everyPass(std::initializer_list<const char*> locales)
{
    auto all = detail::NormalizerPatterns::shared().all();
    SpeechTextNormalizerPrivate normalizer;
    for (const char* code : locales) {
        normalizer.words.setLocalization(SpeechTextLocalization::localization(QString::fromUtf8(code)));
        QStringList codes;
        for (const auto& [c, symbol] : NormalizerMoneyRules::currencySymbolsByCode())
            if (normalizer.money.hasCurrencyWords(symbol))
                codes.append(c);
        const auto currency = detail::CurrencyPatterns::forLocalization(
            normalizer.words.localization(), normalizer.money.currencySymbolPattern(),
            normalizer.money.dotDecimalCurrencySymbolPattern(),
            normalizer.money.flexibleCurrencySymbolPattern(), codes.join(u'|'));
        for (const auto& entry : currency->all())
            all.push_back(entry);
    }
    return all;
}

// Trying a pattern only where a match can start must find exactly what trying everywhere finds.
TEST(PassPatterns, FindWhatAPlainSearchFinds)
{
    const QStringList pieces{
        u"1"_s,      u"12"_s,  u"123"_s,      u"1,234"_s,   u"0"_s,   u"5"_s,      u"."_s,     u","_s,
        u"-"_s,      u"–"_s,   u"/"_s,        u":"_s,       u"%"_s,   u"°"_s,      u"$"_s,     u"£"_s,
        u"€"_s,      u"¥"_s,   u"\uFFE5"_s,   u"x"_s,       u"X"_s,   u"×"_s,      u" "_s,     u"  "_s,
        u"\t"_s,     u"\n"_s,  u"a"_s,        u"A"_s,       u"m"_s,   u"pm"_s,     u"a.m."_s,  u"GB"_s,
        u"kHz"_s,    u"lbs"_s, u"oz"_s,       u"ft"_s,      u"in"_s,  u"inches"_s, u"cm"_s,    u"hours"_s,
        u"week"_s,   u"st"_s,  u"th"_s,       u"Chapter"_s, u"on"_s,  u"due"_s,    u"since"_s, u"March"_s,
        u"Sept."_s,  u"jan"_s, u"https://"_s, u"HTTP://"_s, u"@"_s,   u"b.cc"_s,   u"first"_s, u"_"_s,
        u"+"_s,      u"+1"_s,  u"("_s,        u")"_s,       u"`"_s,   u"½"_s,      u"⅔"_s,     u"\u017F"_s,
        u"\u212A"_s, u"é"_s,   u"\u05D0"_s,   u"USD"_s,     u"EUR"_s, u"--"_s,     u"="_s,     u"'"_s,
        u"\u2028"_s, u"-rc"_s, u"a1"_s,       u"%"_s,       u"a-"_s,  u"\uFB06"_s};
    QRandomGenerator generator(20261216);
    auto* random = &generator;
    std::vector<QString> texts;
    for (int i = 0; i < 1200; ++i) {
        QString s;
        for (int k = 0, n = 1 + int(random->bounded(18)); k < n; ++k)
            s += pieces[int(random->bounded(int(pieces.size())))];
        texts.push_back(s);
    }
    // Written forms each pass is after, with random pieces around and inside them.
    const QStringList forms{u"`a b`"_s,
                            u"gpt-4o-mini"_s,
                            u"a1-b-c--1"_s,
                            u"1,5"_s,
                            u"https://a.test/b?c#d."_s,
                            u"x@mail.test"_s,
                            u"--level=3"_s,
                            u"@news."_s,
                            u"+1 (555) 123-4567"_s,
                            u"1-555-123-4567"_s,
                            u"12/25/2024"_s,
                            u"due 3/14"_s,
                            u"Sept. 3, 1999"_s,
                            u"since 1999"_s,
                            u"9:30 am - 5:00 pm"_s,
                            u"9am-5pm"_s,
                            u"9:30-17:00"_s,
                            u"5 p.m. x"_s,
                            u"10:30 pm"_s,
                            u"5 ft 10 in"_s,
                            u"3 x 4 cm"_s,
                            u"1920x1080"_s,
                            u"\uFFE5-5"_s,
                            u"10%-20%"_s,
                            u"-5°-10°C"_s,
                            u"1-2 GB"_s,
                            u"1-2 hours"_s,
                            u"2 1/2"_s,
                            u"3/4"_s,
                            u"1½"_s,
                            u"¾"_s,
                            u"-3.5%"_s,
                            u"72 °F"_s,
                            u"2 lbs."_s,
                            u"21st"_s,
                            u"Chapter 12"_s,
                            u"-.25"_s,
                            u"3.14"_s,
                            u"1,234"_s,
                            u"USD 5"_s,
                            u"5EUR"_s,
                            u"$5-$10"_s,
                            u"10-20 €"_s,
                            u"$1.5 million"_s,
                            u"€1.234,50"_s,
                            u"12,50 €"_s,
                            u"a  ."_s,
                            u" ,"_s};
    for (const QString& form : forms) {
        texts.push_back(form);
        for (int i = 0; i < 25; ++i) {
            QString s = form;
            if (i % 5 != 0)
                s.insert(int(random->bounded(int(s.size()) + 1)),
                         pieces[int(random->bounded(int(pieces.size())))]);
            s.prepend(pieces[int(random->bounded(int(pieces.size())))]);
            s.append(pieces[int(random->bounded(int(pieces.size())))]);
            texts.push_back(s);
        }
    }
    const auto all = everyPass({"en", "es", "fr"});
    size_t found = 0;
    for (const auto& [name, pass] : all) {
        const auto plain = detail::PassRegex::anywhere(pass->pattern(), pass->flags());
        size_t foundByPass = 0;
        const bool ruleFree = std::string_view(name) == "urlScheme";
        for (const QString& text : texts) {
            const auto expected = plain.matches(text);
            foundByPass += expected.size();
            ASSERT_EQ(spans(pass->matches(text)), spans(expected))
                << name << " on \"" << text.toStdString() << "\"";
        }
        found += foundByPass;
        EXPECT_TRUE(foundByPass > 0 || ruleFree) << name << " never matched";
    }
    // The texts exercise the patterns rather than miss them all.
    EXPECT_GT(found, all.size() * 20);
}

// A pass is skipped when its text lacks every character of one of the sets the pass needs. The skip must
// never hide a match: with all characters of such a set taken out, a plain search finds nothing.
TEST(PassPatterns, SkippedOnlyWhenNothingCanMatch)
{
    // Each pass's written forms, with the variants of its needed characters.
    const QStringList forms{u"`a b`"_s,
                            u"gpt-4o-mini"_s,
                            u"https://a.test/b?c#d."_s,
                            u"HTTP://a.b"_s,
                            u"x.y@mail.test"_s,
                            u"a%b@c.de"_s,
                            u"--level=3"_s,
                            u"@news."_s,
                            u"+1 (555) 123-4567"_s,
                            u"1.555.123.4567"_s,
                            u"1-555-123-4567"_s,
                            u"12/25/2024"_s,
                            u"due 3/14"_s,
                            u"Sept. 3, 1999"_s,
                            u"since 1999"_s,
                            u"9:30 am – 5:00 pm"_s,
                            u"9:30am—5pm"_s,
                            u"9am-5pm"_s,
                            u"9 a.m. – 5 p.m."_s,
                            u"9:30-17:00"_s,
                            u"5 p.m. x"_s,
                            u"10:30 pm"_s,
                            u"5 ft 10 in"_s,
                            u"3 × 4 cm"_s,
                            u"3 X 4 in"_s,
                            u"1920x1080"_s,
                            u"\uFFE5-5"_s,
                            u"10%–20%"_s,
                            u"-5°—10°C"_s,
                            u"1–2 GB"_s,
                            u"1—2 hours"_s,
                            u"2 1/2"_s,
                            u"3/4"_s,
                            u"1½"_s,
                            u"⅞"_s,
                            u"-3.5%"_s,
                            u"72 °F"_s,
                            u"2 lbs."_s,
                            u"21st"_s,
                            u"Chapter 12"_s,
                            u"-.25"_s,
                            u"3.14"_s,
                            u"1,234"_s,
                            u"USD 5"_s,
                            u"5EUR"_s,
                            u"5 JPY"_s,
                            u"$5–$10"_s,
                            u"£5 - £10"_s,
                            u"10-20 €"_s,
                            u"10 — 20¥"_s,
                            u"$1.5 million"_s,
                            u"€1.234,50"_s,
                            u"12,50 €"_s,
                            u"a  ."_s,
                            u" ,"_s,
                            u"-12"_s};
    const QStringList pieces{u" "_s,      u"1"_s, u"."_s,      u","_s,      u"-"_s,      u"/"_s,
                             u":"_s,      u"a"_s, u"\u000B"_s, u"\u0085"_s, u"\u3000"_s, u"₹"_s,
                             u"\uFE69"_s, u"m"_s, u"("_s,      u"%"_s,      u"x"_s,      u"\u2028"_s};
    QRandomGenerator random(20261217);
    std::vector<QString> texts;
    for (const QString& form : forms) {
        texts.push_back(form);
        for (int i = 0; i < 12; ++i) {
            QString s = form;
            s.insert(int(random.bounded(int(s.size()) + 1)), pieces[int(random.bounded(int(pieces.size())))]);
            s.prepend(pieces[int(random.bounded(int(pieces.size())))]);
            texts.push_back(s + pieces[int(random.bounded(int(pieces.size())))]);
        }
    }

    const auto all = everyPass({"en", "es", "fr", "it", "pt"});
    for (const auto& [name, pass] : all) {
        const bool unconditional =
            std::string_view(name) == "spaceRuns" || std::string_view(name) == "urlScheme";
        EXPECT_EQ(pass->needCount() == 0, unconditional) << name;
        const auto plain = detail::PassRegex::anywhere(pass->pattern(), pass->flags());
        size_t matched = 0;
        for (const QString& text : texts) {
            matched += plain.matches(text).empty() ? 0 : 1;
            for (uint32_t k = 0; k < pass->needCount(); ++k) {
                const uint32_t need = pass->needs()[k];
                QString stripped;
                for (QChar c : text)
                    if (!(detail::classesOf(c) & need))
                        stripped += c;
                ASSERT_FALSE(pass->mayMatch(detail::classesOf(stripped))) << name;
                ASSERT_TRUE(plain.matches(stripped).empty())
                    << name << " matches \"" << stripped.toStdString() << "\" without need " << k;
            }
        }
        // The texts hold what the pass matches, so it is the missing characters that stop it.
        EXPECT_GT(matched, 0u) << name;
    }
}

// ICU's \s is the White_Space property, which holds the vertical tab and U+0085 too: the start tests
// must skip them as the patterns do.
TEST(PassPatterns, EveryWhiteSpaceIsSpace)
{
    const QStringList texts{u"72\u000B°F"_s,
                            u"3\u000Bx\u00854 cm"_s,
                            u"5 ft\u000B10 in"_s,
                            u"2\u00851/2"_s,
                            u"1\u000B½"_s,
                            u"9\u000Bam"_s,
                            u"9\u0085a.m.\u000B-\u000B5pm"_s,
                            u"+1\u000B(555) 123-4567"_s,
                            u"1-2\u000BGB"_s,
                            u"5\u0085GB"_s,
                            u"10%\u000B-\u000B20%"_s,
                            u"10\u000B-\u008520 €"_s,
                            u"Chapter\u000B12"_s,
                            u"since\u00851999"_s,
                            u"due\u000B3/14"_s};
    for (const auto& [name, pass] : detail::NormalizerPatterns::shared().all()) {
        const auto plain = detail::PassRegex::anywhere(pass->pattern(), pass->flags());
        for (const QString& text : texts)
            EXPECT_EQ(spans(pass->matches(text)), spans(plain.matches(text)))
                << name << " on \"" << text.toStdString() << "\"";
    }
    SpeechTextNormalizerPrivate n;
    EXPECT_EQ(n.numbers.normalizeDegrees(u"72\u000B°F"_s), u"seventy-two degrees F"_s);
}

// List lines are found without running the item pattern on every line: the same lines must end with a
// period as when every line goes through the pattern.
TEST(ListItems, SameLinesAsThePatternOnEveryLine)
{
    const auto& item = detail::NormalizerPatterns::shared().listItem;
    const auto reference = [&](QString text) {
        text.replace(u"\r\n"_s, u"\n"_s);
        text.replace(u'\r', u'\n');
        QStringList lines = text.split(u'\n');
        for (QString& line : lines)
            if (!line.isEmpty() && item.contains(line) &&
                !SpeechTextNormalizerPrivate::endsWithTerminalPunctuation(line))
                line.append(u'.');
        return lines.join(u'\n');
    };
    // Lines of a white-space lead, an item mark or none, and a random rest.
    const QStringList leads{u""_s,       u" "_s,      u"\t"_s,     u"\u000B"_s, u"\f"_s,
                            u"\u0085"_s, u"\u00A0"_s, u"\u3000"_s, u"\u0001"_s};
    const QStringList marks{u""_s,  u"1. "_s, u"12) "_s,   u"1."_s,    u"\u0663. "_s, u"• "_s,
                            u"•"_s, u"- "_s,  u"- [x] "_s, u"- [ ]"_s, u"-"_s,        u"a. "_s};
    const QStringList pieces{u" "_s, u"\t"_s,  u"\u000B"_s, u"\u0085"_s, u"\u3000"_s, u"\u2028"_s,
                             u"1"_s, u"."_s,   u")"_s,      u"•"_s,      u"-"_s,      u"[X]"_s,
                             u"a"_s, u"b c"_s, u"!"_s,      u"\""_s,     u"\u0301"_s, u":"_s};
    const QStringList breaks{u"\n"_s, u"\r\n"_s, u"\r"_s, u"\n\n"_s};
    QRandomGenerator random(20261218);
    const auto any = [&](const QStringList& list) { return list[int(random.bounded(int(list.size())))]; };
    size_t terminated = 0;
    for (int i = 0; i < 3000; ++i) {
        QString text;
        for (int line = 0, lines = 1 + int(random.bounded(4)); line < lines; ++line) {
            if (line > 0)
                text += any(breaks);
            text += any(leads) + any(marks);
            for (int k = 0, n = int(random.bounded(6)); k < n; ++k)
                text += any(pieces);
        }
        const QString expected = reference(text);
        ASSERT_EQ(SpeechTextNormalizerPrivate::terminatingListItems(text), expected) << text.toStdString();
        terminated += size_t(expected.count(u'.') - text.count(u'.'));
    }
    EXPECT_GT(terminated, 1000u);
}

TEST(SpokenNumbers, Builders)
{
    SpeechTextNormalizerPrivate n;
    const std::pair<const char*, const char*> numbers[] = {
        {"1,250", "one thousand two hundred fifty"},
        {"1,234,567", "one million two hundred thirty-four thousand five hundred sixty-seven"},
        {"3.14159", "three point one four one five nine"},
        {"2.50", "two point five zero"},
        {"12.5.3", "twelve point five"},
        {".5", "zero point five"},
        {"99999999999999999999.5", "zero point five"}};
    for (const auto& [in, out] : numbers)
        EXPECT_EQ(n.words.spokenNumber(QString::fromUtf8(in)).toStdString(), out) << in;

    EXPECT_EQ(n.words.spokenFraction(3, 4), u"three quarters"_s);
    EXPECT_EQ(n.words.spokenFraction(1, 2), u"one half"_s);
    EXPECT_EQ(n.words.spokenFraction(0, 2), u"zero halves"_s);
    EXPECT_EQ(n.words.spokenFraction(1, 32), u"one thirty-twoths"_s);
    EXPECT_EQ(n.words.spokenPointDigits(u"-"_s, u"25"_s), u"negative point two five"_s);
    EXPECT_EQ(n.words.spokenPointDigits(u"+"_s, u"25"_s), u"point two five"_s);
    EXPECT_EQ(n.numbers.normalizeOrdinals(u"30th 0th 21th"_s), u"thirtieth zeroth twenty-first"_s);

    // The mixed-number connector stays English in every language.
    n.words.setLocalization(SpeechTextLocalization::localization(u"es"));
    EXPECT_EQ(n.numbers.normalizeFractions(u"3 3/4"_s), u"tres and tres cuartos"_s);
}

TEST(SpokenMoney, AmountsAndClasses)
{
    SpeechTextNormalizerPrivate n;
    EXPECT_EQ(n.money.currencySymbolPattern(), u"[\\$£¥€]"_s);
    EXPECT_EQ(n.money.dotDecimalCurrencySymbolPattern(), u"[\\$£]"_s);
    EXPECT_EQ(n.money.flexibleCurrencySymbolPattern(), u"[¥€]"_s);
    EXPECT_EQ(n.money.spokenCurrencyAmount(u"$"_s, QString(), u"5"_s, std::nullopt), u"five dollars"_s);
    EXPECT_EQ(n.money.spokenCurrencyAmount(u"$"_s, u"-"_s, u"1.5"_s, u"million"_s),
              u"negative one point five million dollars"_s);
    EXPECT_EQ(n.money.spokenCurrencyAmount(u"$"_s, QString(), u"1"_s, u"million"_s),
              u"one million dollars"_s);
    // A symbol without words of its own reads with the English dollar words.
    EXPECT_EQ(n.money.spokenCurrencyAmount(u"₩"_s, QString(), u"2"_s, std::nullopt), u"two dollars"_s);
    const auto dollars = SpeechTextLocalization::english().currencyWords().value(u"$"_s);
    EXPECT_EQ(n.money.spokenMajorMinorAmount(u"3.50"_s, dollars), u"three dollars and fifty cents"_s);
    EXPECT_EQ(n.money.spokenMajorMinorAmount(u"3.5"_s, dollars), std::nullopt);
    EXPECT_EQ(n.money.spokenMajorMinorAmount(u".50"_s, dollars), std::nullopt);
    EXPECT_EQ(n.money.spokenMajorMinorAmount(u"1,000.00"_s, dollars), u"one thousand dollars"_s);
    EXPECT_EQ(NormalizerMoneyRules::removingGroupSeparators(u"1.234,5x"_s), u"12345x"_s);

    // Spanish words, English fallback for nothing: every symbol has Spanish words.
    n.words.setLocalization(SpeechTextLocalization::localization(u"es"));
    EXPECT_EQ(n.money.normalizeCurrencyAmounts(u"5 €"_s), u"cinco euros"_s);
}

TEST(MatchHelpers, AmountsYearsMagnitudesIntegers)
{
    const std::pair<const char*, std::optional<QString>> amounts[] = {
        {"1.234", u"1234"_s},       {"1,234", u"1234"_s},       {"1.234,56", u"1234.56"_s},
        {"1,234.56", u"1234.56"_s}, {"12,5", u"12.5"_s},        {"007", u"007"_s},
        {"1,2345", std::nullopt},   {"1,23,456", std::nullopt}, {"12345.678", std::nullopt},
        {"1.2.3", std::nullopt},    {"", std::nullopt},         {"1a", std::nullopt}};
    for (const auto& [in, out] : amounts)
        EXPECT_EQ(detail::canonicalAmountDigits(QString::fromUtf8(in)), out) << in;

    EXPECT_EQ(detail::expandedTwoDigitYear(u"25"_s), u"2025"_s);
    EXPECT_EQ(detail::expandedTwoDigitYear(u"69"_s), u"2069"_s);
    EXPECT_EQ(detail::expandedTwoDigitYear(u"70"_s), u"1970"_s);
    EXPECT_EQ(detail::expandedTwoDigitYear(u"2024"_s), u"2024"_s);
    EXPECT_EQ(detail::expandedTwoDigitYear(u"x1"_s), u"x1"_s);

    EXPECT_EQ(detail::canonicalMagnitudeWord(u"k"_s), u"thousand"_s);
    EXPECT_EQ(detail::canonicalMagnitudeWord(u"B"_s), std::nullopt);

    EXPECT_EQ(detail::parseInteger(u"+42"), 42);
    EXPECT_EQ(detail::parseInteger(u"-9223372036854775808"), std::numeric_limits<qint64>::min());
    EXPECT_EQ(detail::parseInteger(u"9223372036854775808"), std::nullopt);
    EXPECT_EQ(detail::parseInteger(u"-"), std::nullopt);
    EXPECT_EQ(detail::parseInteger(u"1 "), std::nullopt);

    EXPECT_EQ(detail::splitTrailingPunctuation(u"a.b)."_s), std::make_pair(u"a.b"_s, u")."_s));
    EXPECT_TRUE(SpeechTextNormalizerPrivate::endsWithTerminalPunctuation(u"done!\")  "));
    EXPECT_FALSE(SpeechTextNormalizerPrivate::endsWithTerminalPunctuation(u"\")"));
    EXPECT_EQ(SpeechTextNormalizerPrivate::terminatingListItems(u"- [x] done (today)\r\n• \r- [ ] a b"_s),
              u"- [x] done (today).\n• \n- [ ] a b."_s);
}

TEST(SlashDates, CuedDatesHoldMonthAndDayToRange)
{
    SpeechTextNormalizerPrivate n;
    EXPECT_EQ(n.web.normalizeSlashDates(u"on 13/2, by 0/5, Due 2/30"_s),
              u"on 13/2, by 0/5, Due February thirtieth"_s);
}

TEST(StrictURL, WhatParsesAndWhatDoesNot)
{
    const char* parseable[] = {"https://a.test",
                               "https://a.test/",
                               "https://u:p@a.test:8080/p?q#f",
                               "https://[::1]:80/x",
                               "http://a.test/%41%2F",
                               "https://a.test/?",
                               "https://a.test/#",
                               "https://a.test/a;b=c,d!$&'()*+",
                               "https://a.test:/p"};
    for (const char* s : parseable)
        EXPECT_TRUE(detail::StrictURL::parse(QString::fromUtf8(s))) << s;
    const char* unparseable[] = {"https://a.test/<b>",  "https://a.test/a b", "https://exämple.test",
                                 "https://a.test/%zz",  "https://a.test/%4",  "https://a.test:8x/",
                                 "https://[::1/x",      "https://a.test/{x}", "https://a.test/a|b",
                                 "https://a.test/#a#b", "https://a@b@c.test", "https://a.test/\\",
                                 "https://a.test/^",    "https://a.test/`"};
    for (const char* s : unparseable)
        EXPECT_FALSE(detail::StrictURL::parse(QString::fromUtf8(s))) << s;

    const auto url = detail::StrictURL::parse(u"https://u@Docs.Test:8080/a%20b?x=1#top"_s);
    ASSERT_TRUE(url);
    EXPECT_EQ(url->host, u"Docs.Test"_s);
    EXPECT_EQ(url->port, u"8080"_s);
    EXPECT_EQ(url->percentEncodedPath, u"/a%20b"_s);
    EXPECT_EQ(url->percentEncodedQuery, u"x=1"_s);
    EXPECT_EQ(url->percentEncodedFragment, u"top"_s);
    // Escapes that do not make UTF-8 are read in their encoded form.
    EXPECT_EQ(detail::percentDecoded(u"%C3%A9"_s), u"é"_s);
    EXPECT_EQ(detail::percentDecoded(u"%FF"_s), std::nullopt);

    SpeechTextNormalizerPrivate n;
    EXPECT_EQ(n.web.spokenURLText(u"https://a.test/%FF"_s), u"a dot test slash %FF"_s);
    EXPECT_EQ(n.web.spokenURLText(u"HTTPS://a.test/<b>?q#f"_s),
              u"HTTPS: slash slash a.test slash <b> question mark q hash f"_s);
}

} // namespace
