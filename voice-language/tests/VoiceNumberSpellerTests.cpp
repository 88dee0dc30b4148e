#include "voice-language/PrimaryLanguageSubtag.h"
#include "voice-language/VoiceNumberSpeller.h"
#include "voice-language/tests/Printers.h"

#include <gtest/gtest.h>
#include <optional>
#include <thread>

using namespace vz;

namespace {
constexpr char16_t softHyphen = 0x00AD;
}

struct IntegerCase {
    const char* locale;
    qint64 value;
    const char16_t* words;
};

TEST(VoiceNumberSpeller, IntegerWordsPerLanguage)
{
    const IntegerCase cases[] = {
        {"en_US", 0, u"zero"},
        {"en_US", 21, u"twenty-one"},
        {"en_US", -12, u"minus twelve"},
        {"en_US", 1999, u"one thousand nine hundred ninety-nine"},
        {"es_ES", 21, u"veintiuno"},
        {"es_ES", 100, u"cien"},
        {"es_ES", 1234, u"mil doscientos treinta y cuatro"},
        {"es_ES", 1000000000, u"mil millones"},
        {"fr_FR", 21, u"vingt-et-un"},
        {"fr_FR", 1234, u"mille deux cent trente-quatre"},
        {"fr_FR", -12, u"moins douze"},
        {"it_IT", 21, u"ventuno"},
        {"it_IT", 23, u"ventitré"},
        {"it_IT", 2024, u"duemilaventiquattro"},
        {"it_IT", -12, u"meno dodici"},
        {"pt_BR", 2024, u"dois mil e vinte e quatro"},
        {"pt_BR", 23, u"vinte e três"},
        {"pt_BR", 1000000000, u"um bilhão"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(VoiceNumberSpeller::integerWords(c.value, QString::fromLatin1(c.locale)),
                  QString::fromUtf16(c.words))
            << c.locale << " " << c.value;
    }
}

TEST(VoiceNumberSpeller, ItalianCompoundsCarryNoSoftHyphen)
{
    const QString it = QStringLiteral("it_IT");
    for (qint64 v : {21, 23, 99, 1234, 2024, 12345, 987654321, -4321}) {
        EXPECT_FALSE(VoiceNumberSpeller::integerWords(v, it).contains(softHyphen)) << v;
    }
    for (const char* text : {"12345,678", "1.234", "-2024", "1,234,567"}) {
        const auto words = VoiceNumberSpeller::words(QString::fromLatin1(text), it);
        ASSERT_TRUE(words.has_value()) << text;
        EXPECT_FALSE(words->contains(softHyphen)) << text;
    }
    EXPECT_FALSE(VoiceNumberSpeller::digitWords(QStringLiteral("0123456789"), it).contains(softHyphen));
}

struct WordsCase {
    const char* text;
    const char* locale;
    std::optional<const char16_t*> words;
};

TEST(VoiceNumberSpeller, WordsAcceptsGroupedDecimalAndPlainNumbers)
{
    const WordsCase cases[] = {
        // Grouping and decimal separators are read the same way in every language.
        {"1,234", "en_US", u"one thousand two hundred thirty-four"},
        {"1.234", "en_US", u"one thousand two hundred thirty-four"},
        {"1.234", "es_ES", u"mil doscientos treinta y cuatro"},
        {"1,234", "fr_FR", u"mille deux cent trente-quatre"},
        {"1,234,567", "en_US", u"one million two hundred thirty-four thousand five hundred sixty-seven"},
        {"2,5", "en_US", u"two point five"},
        {"2.5", "en_US", u"two point five"},
        {"2,5", "es_ES", u"dos coma cinco"},
        {"2.5", "pt_BR", u"dois vírgula cinco"},
        {"1,23", "en_US", u"one point two three"},
        {"12345,678", "en_US", u"twelve thousand three hundred forty-five point six seven eight"},
        {"-12", "en_US", u"minus twelve"},
        {"-12", "fr_FR", u"moins douze"},
        {"-2.5", "it_IT", u"meno due virgola cinque"},
        {"-0", "en_US", u"zero"},
        {"-0,0", "en_US", u"zero"},
        {"0012", "en_US", u"twelve"},
        {"123456789012345678", "en_US",
         u"one hundred twenty-three quadrillion four hundred fifty-six trillion seven hundred eighty-nine "
         u"billion twelve million three hundred forty-five thousand six hundred seventy-eight"},
        // Rejected texts.
        {"", "en_US", std::nullopt},
        {"abc", "en_US", std::nullopt},
        {"+5", "en_US", std::nullopt},
        {"12a", "en_US", std::nullopt},
        {"-", "en_US", std::nullopt},
        {"1.2.3", "en_US", std::nullopt},
        {"1,234.56", "en_US", std::nullopt},
        {"12.", "en_US", std::nullopt},
        {"12\n", "en_US", std::nullopt},
        {" 12", "en_US", std::nullopt},
        {"12345678901234567890", "en_US", std::nullopt},
        {"20000000000000000000", "en_US", std::nullopt}, // would wrap to a 19-digit number
        {"20,000,000,000,000,000,000", "en_US", std::nullopt},
        {"9223372036854775807", "en_US", u"9,223,372,036,854,775,807"}, // beyond ICU's English rules
        {"9223372036854775808", "en_US", std::nullopt},
        {"-9,223,372,036,854,775,808", "en_US", std::nullopt},
    };
    for (const auto& c : cases) {
        const auto words =
            VoiceNumberSpeller::words(QString::fromLatin1(c.text), QString::fromLatin1(c.locale));
        if (c.words) {
            ASSERT_TRUE(words.has_value()) << c.text << " " << c.locale;
            EXPECT_EQ(*words, QString::fromUtf16(*c.words)) << c.text << " " << c.locale;
        } else {
            EXPECT_FALSE(words.has_value()) << c.text << " gave " << words->toStdString();
        }
    }
}

TEST(VoiceNumberSpeller, DigitWordsSpeaksEachCharacter)
{
    const QString en = QStringLiteral("en_US");
    EXPECT_EQ(VoiceNumberSpeller::digitWords(QStringLiteral("2024"), en),
              QStringLiteral("two zero two four"));
    EXPECT_EQ(VoiceNumberSpeller::digitWords(QStringLiteral("4a"), en), QStringLiteral("four zero"));
    EXPECT_EQ(VoiceNumberSpeller::digitWords(QString(), en), QString());
    // Other scripts' digits and a digit with a combining mark are single characters that are not 0-9.
    EXPECT_EQ(VoiceNumberSpeller::digitWords(QStringLiteral(u"\u0663"), en), QStringLiteral("zero"));
    EXPECT_EQ(VoiceNumberSpeller::digitWords(QStringLiteral(u"1\u0301 2"), en),
              QStringLiteral("zero zero two"));
    EXPECT_EQ(VoiceNumberSpeller::digitWords(QStringLiteral("17"), QStringLiteral("es_ES")),
              QStringLiteral("uno siete"));
}

TEST(VoiceNumberSpeller, LocaleIdentifierByPrimarySubtag)
{
    const std::pair<QString, std::optional<QString>> cases[] = {
        {QStringLiteral("en"), QStringLiteral("en_US")},
        {QStringLiteral("EN"), QStringLiteral("en_US")},
        {QStringLiteral("es-419"), QStringLiteral("es_ES")},
        {QStringLiteral("fr-CA"), QStringLiteral("fr_FR")},
        {QStringLiteral("it"), QStringLiteral("it_IT")},
        {QStringLiteral("pt-PT"), QStringLiteral("pt_BR")},
        {QStringLiteral("-pt"), QStringLiteral("pt_BR")},
        {QStringLiteral("en_GB"), std::nullopt},
        {QStringLiteral("de"), std::nullopt},
        {QStringLiteral(""), std::nullopt},
        {QString(), std::nullopt},
    };
    for (const auto& [code, expected] : cases)
        EXPECT_EQ(VoiceNumberSpeller::localeIdentifier(code), expected) << code.toStdString();
}

TEST(PrimaryLanguageSubtag, FirstNonEmptyRunBeforeHyphen)
{
    EXPECT_EQ(primaryLanguageSubtag(u"es-MX"), QStringLiteral("es"));
    EXPECT_EQ(primaryLanguageSubtag(u"--FR-ca"), QStringLiteral("fr"));
    EXPECT_EQ(primaryLanguageSubtag(u"pt_BR"), QStringLiteral("pt_br"));
    EXPECT_EQ(primaryLanguageSubtag(u"---"), QStringLiteral("---"));
    EXPECT_EQ(primaryLanguageSubtag(u""), QString());
}

TEST(VoiceNumberSpeller, ThreadsShareOneFormatterPerIdentifier)
{
    const qsizetype before = VoiceNumberSpeller::cachedFormatterCount();
    bool frenchOk = true;
    bool spanishOk = true;
    std::thread a([&] {
        for (int i = 0; i < 200; ++i)
            frenchOk &= VoiceNumberSpeller::integerWords(21, QStringLiteral("fr_CH")) ==
                        QStringLiteral("vingt-et-un");
    });
    std::thread b([&] {
        for (int i = 0; i < 200; ++i)
            spanishOk &= VoiceNumberSpeller::words(QStringLiteral("21"), QStringLiteral("es_MX")) ==
                         QStringLiteral("veintiuno");
    });
    a.join();
    b.join();
    EXPECT_TRUE(frenchOk);
    EXPECT_TRUE(spanishOk);
    EXPECT_EQ(VoiceNumberSpeller::cachedFormatterCount(), before + 2);
}
