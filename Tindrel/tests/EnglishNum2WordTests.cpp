/*
 * Checks the English wording of whole numbers, decimals, ordinals and years against tables of
 * expected text. Each test makes one converter, walks its table and compares exact strings, so
 * commas, hyphens and "and" matter as much as the words. Cardinals go in as qint64, while the
 * table rows of the other tests are parsed from text, which lets them hold fractions and values
 * past 64 bits. EXPECT_EQ does not end the loop, so one run reports each failing row, named by the
 * value streamed after it.
 */
#include "Tindrel/EnglishNum2Word.h"

#include "Tindrel/tests/Fixture.h"

#include <gtest/gtest.h>

using namespace vz::tindrel;

namespace {
// The text must parse, since the result is dereferenced unchecked; input meant to be refused goes
// straight to DecimalValue::parse, as at the end of the Decimals test.
DecimalValue dec(const char* s)
{
    return *DecimalValue::parse(QString::fromLatin1(s));
}
} // namespace

TEST(EnglishNum2Word, Cardinals)
{
    const EnglishNum2Word n;
    // "and" follows the hundreds inside a group of three digits (101) but does not join groups, so
    // 1001 is "one thousand, one". A group of zeros is not spoken: 1000000 mentions no thousands.
    const std::pair<qint64, const char*> cases[] = {
        {0, "zero"},
        {20, "twenty"},
        {21, "twenty-one"},
        {40, "forty"},
        {99, "ninety-nine"},
        {100, "one hundred"},
        {101, "one hundred and one"},
        {999, "nine hundred and ninety-nine"},
        {1000, "one thousand"},
        {1001, "one thousand, one"},
        {1100, "one thousand, one hundred"},
        {12345, "twelve thousand, three hundred and forty-five"},
        {1000000, "one million"},
        {2500000, "two million, five hundred thousand"},
        {1234567, "one million, two hundred and thirty-four thousand, five hundred and sixty-seven"},
        {-15, "minus fifteen"},
        {9223372036854775807LL, "nine quintillion, two hundred and twenty-three quadrillion, three hundred "
                                "and seventy-two trillion, thirty-six "
                                "billion, eight hundred and fifty-four million, seven hundred and "
                                "seventy-five thousand, eight hundred and seven"},
        // The most negative value has no positive counterpart; its magnitude is read unsigned.
        {std::numeric_limits<qint64>::min(), "minus nine quintillion, two hundred and twenty-three "
                                             "quadrillion, three hundred and seventy-two trillion, "
                                             "thirty-six billion, eight hundred and fifty-four million, "
                                             "seven hundred and seventy-five thousand, eight "
                                             "hundred and eight"},
    };
    for (const auto& [value, words] : cases)
        EXPECT_EQ(n.cardinal(value), QString::fromLatin1(words)) << value;
}

TEST(EnglishNum2Word, Decimals)
{
    const EnglishNum2Word n;
    // Trailing zeros of a fraction are dropped, so 12.50 ends in "point five" and 7.0 has no
    // point, but the zero in 2.05 is read. The sign survives a whole part of zero (-0.5).
    // 18446744073709551616 is 2^64, one more than an unsigned 64-bit integer holds.
    const std::pair<const char*, const char*> cases[] = {
        {"7", "seven"},
        {"7.0", "seven"},
        {"0.5", "zero point five"},
        {"2.05", "two point zero five"},
        {"3.14", "three point one four"},
        {"-2.5", "minus two point five"},
        {"-0.5", "minus zero point five"},
        {"12.50", "twelve point five"},
        {"18446744073709551616.5", "eighteen quintillion, four hundred and forty-six quadrillion, seven "
                                   "hundred and forty-four trillion, seventy-three "
                                   "billion, seven hundred and nine million, five hundred and fifty-one "
                                   "thousand, six hundred and sixteen point five"},
        {"1000000000000000000000", "one thousand quintillion"},
    };
    for (const auto& [value, words] : cases)
        EXPECT_EQ(n.toWords(dec(value)), QString::fromLatin1(words)) << value;
    EXPECT_FALSE(DecimalValue::parse(u"1.2.3"));
    EXPECT_FALSE(DecimalValue::parse(u"abc"));
    // A hundred nines are well-formed digits, so this refusal is about size and not syntax.
    EXPECT_FALSE(DecimalValue::parse(QString(100, u'9')));
}

TEST(EnglishNum2Word, Ordinals)
{
    const EnglishNum2Word n;
    // Zero and negatives give an empty string, and a fraction is cut off, not rounded: 2.7 is
    // "second". Only the last word takes the ordinal form, as in 111.
    const std::pair<const char*, const char*> cases[] = {
        {"0", ""},
        {"-3", ""},
        {"1", "first"},
        {"2.7", "second"},
        {"12", "twelfth"},
        {"13", "thirteenth"},
        {"20", "twentieth"},
        {"21", "twenty-first"},
        {"90", "ninetieth"},
        {"100", "one hundredth"},
        {"111", "one hundred and eleventh"},
        {"1000000", "one millionth"},
    };
    for (const auto& [value, words] : cases)
        EXPECT_EQ(n.toOrdinal(dec(value)), QString::fromLatin1(words)) << value;
}

TEST(EnglishNum2Word, Years)
{
    const EnglishNum2Word n;
    struct Case {
        const char* value;
        std::optional<const char*> suffix;
        const char* words;
    };
    // 1984 splits into 19 and 84, and 1905 puts "oh" before its single digit. 2000, 2005, 800 and
    // 10000 read as plain cardinals instead. A negative year drops its sign and gets BC unless a
    // suffix is given.
    const Case cases[] = {
        {"1984", std::nullopt, "nineteen eighty-four"},
        {"1900", std::nullopt, "nineteen hundred"},
        {"1905", std::nullopt, "nineteen oh-five"},
        {"2000", std::nullopt, "two thousand"},
        {"2005", std::nullopt, "two thousand, five"},
        {"2010", std::nullopt, "twenty ten"},
        {"1066", std::nullopt, "ten sixty-six"},
        {"800", std::nullopt, "eight hundred"},
        {"100", std::nullopt, "one hundred"},
        {"476", std::nullopt, "four seventy-six"},
        {"99", std::nullopt, "ninety-nine"},
        {"10000", std::nullopt, "ten thousand"},
        {"-44", std::nullopt, "forty-four BC"},
        {"-44", "BCE", "forty-four BCE"},
        {"1984", "AD", "nineteen eighty-four AD"},
    };
    for (const Case& c : cases) {
        const std::optional<QString> suffix =
            c.suffix ? std::optional<QString>(QString::fromLatin1(*c.suffix)) : std::nullopt;
        EXPECT_EQ(n.toYear(dec(c.value), suffix), QString::fromLatin1(c.words)) << c.value;
    }
    // The year's magnitude, 9223372036854775808, does not fit in qint64. Its last ten characters,
    // from the "d" of "and", show that the final 8 and the default suffix come out right.
    EXPECT_EQ(n.toYear(DecimalValue::fromInteger(std::numeric_limits<qint64>::min())).right(10),
              QStringLiteral("d eight BC"));
}
