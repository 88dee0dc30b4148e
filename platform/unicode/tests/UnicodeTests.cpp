/*
 * Checks text handling against strings with known UTF-16 offsets and against ICU's own character
 * properties. Many inputs mix characters of one and two code units, or of several code points, so
 * an offset counted in the wrong unit gives a different number. Some tests compare two routes to
 * one answer, such as a cluster count with the cluster list or a replacement with and without a
 * deadline. The tests share no state; each builds its own text and objects.
 */
#include "platform/unicode/CaselessCanonicalText.h"
#include "platform/unicode/GraphemeCursor.h"
#include "platform/unicode/Unicode.h"

#include <gtest/gtest.h>
#include <unicode/uchar.h>

using namespace vz::unicode;

TEST(Regex, MatchesReportUtf16RangesAndMissingGroups)
{
    auto re = Regex::fromLiteral(QStringLiteral("(\\d+)(x)?"));
    const QString text = QStringLiteral("😀 12 and 7x");
    auto found = re.matches(text);
    ASSERT_EQ(found.size(), 2u);
    // The emoji takes units 0 and 1 and the space unit 2, so "12" starts at 3; counted in code
    // points it would start at 2.
    EXPECT_EQ(found[0].range(), (Range{3, 2}));
    EXPECT_FALSE(found[0].hasGroup(2));
    EXPECT_EQ(found[1].captured(text, 1), QStringLiteral("7"));
    EXPECT_TRUE(found[1].hasGroup(2));
}

TEST(Regex, ReplaceInsertsLiterallyFromLastToFirst)
{
    auto re = Regex::fromLiteral(QStringLiteral("\\d"));
    QString out =
        re.replace(QStringLiteral("a1b22"), [](const RegexMatch&) { return QStringLiteral("$0\\"); });
    // Each digit is a match of its own, so "22" gives two insertions. A handler's text read as a
    // template would turn "$0" back into the digit and treat the backslash as an escape.
    EXPECT_EQ(out, QStringLiteral("a$0\\b$0\\$0\\"));
}

TEST(Regex, ReplaceWithinADeadline)
{
    // Both inline flags matter for the text below: i lets "<B" pair with "</b>", and s lets the
    // dot cross the line feed inside the first element.
    const Regex tag = Regex::fromLiteral(QStringLiteral("(?is)<b\\b[^>]*>.*?</b>"));
    const QString text = QStringLiteral("x<B id=1>bold\nmore</b>y<b>z</b>");
    EXPECT_EQ(tag.replaceTemplateWithin(text, QStringLiteral(" "), QDeadlineTimer(QDeadlineTimer::Forever)),
              tag.replaceTemplate(text, QStringLiteral(" ")));
    EXPECT_EQ(tag.replaceTemplateWithin(text, QStringLiteral(" "), QDeadlineTimer(1000)),
              QStringLiteral("x y "));
    // A deadline of 0 has already expired, so the result is nothing even for this short text, not
    // the text unchanged.
    EXPECT_EQ(tag.replaceTemplateWithin(text, QStringLiteral(" "), QDeadlineTimer(0)), std::nullopt);
    // A search that cannot finish in time: every opening tag scans to the end for its closing one.
    QString hostile;
    // The work grows with the square of the count: 50,000 starting points, each scanning what is
    // left of a text of over a million units.
    for (int i = 0; i < 50'000; ++i)
        hostile += QStringLiteral("<b>aaaaaaaaaaaaaaaaaaaa");
    EXPECT_EQ(tag.replaceTemplateWithin(hostile, QStringLiteral(" "), QDeadlineTimer(50)), std::nullopt);
}

TEST(Regex, IcuWordClassAndLookBehind)
{
    // ICU's \w covers non-Latin letters, and look-behind works.
    auto re = Regex::fromLiteral(QStringLiteral("(?<=€)\\w+"));
    auto m = re.firstMatch(QStringLiteral("prix €élan"));
    ASSERT_TRUE(m);
    // The euro sign at 5 is only looked at, not consumed, so the match begins at 6 and covers the
    // four letters.
    EXPECT_EQ(m->range(), (Range{6, 4}));
    QString error;
    EXPECT_FALSE(Regex::compile(QStringLiteral("(unclosed"), 0, &error));
    EXPECT_FALSE(error.isEmpty());
}

// The count skips the iterator over simple text: it must agree with the clusters the iterator finds
// wherever simple and other characters meet.
TEST(Unicode, GraphemeCountAgreesWithTheClusters)
{
    // Pairs that must stay together stand beside near misses: CR LF is one cluster but LF CR is
    // two, a mark after a line feed stands alone, and five regional indicators make two flags and
    // a single one.
    const QString cases[] = {
        QStringLiteral("plain ascii text"),
        QStringLiteral("a\r\nb\r\r\n\n\rc\r"),
        QStringLiteral("e\u0301 e\u0301\u0302x\u0300"),
        QStringLiteral("\r\n\u0301\n\u0301"),
        QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467 family"),
        QStringLiteral("\U0001F1EB\U0001F1F7\U0001F1E9\U0001F1EA\U0001F1EB flags"),
        QStringLiteral("\u1100\u1161\u11A8 \uAC00 hangul"),
        QStringLiteral("\u0915\u094D\u0937 \u0928\u093F"),
        QStringLiteral("\u0600\u0661 prepend"),
        QStringLiteral("caf\u00E9 \u00AD soft\u00ADhyphen \u00A0nbsp"),
        QStringLiteral("lone ") + QChar(0xD800) + QStringLiteral(" surrogate ") + QChar(0xDC00) +
            QStringLiteral("\u0301 end") + QChar(0xD800),
        QStringLiteral("\U0001F44D\U0001F3FD\U0001F44D"),
        QStringLiteral("a\u200Db\u200Cc"),
        QString(),
    };
    for (const QString& text : cases)
        EXPECT_EQ(graphemeCount(text), qsizetype(graphemeClusters(text).size())) << text.toStdString();
}

TEST(Unicode, AsciiPropertiesAreTheTablesOnes)
{
    for (char32_t c = 0; c < 0x80; ++c) {
        EXPECT_EQ(isWhitespace(c), bool(u_isUWhiteSpace(UChar32(c)))) << int(c);
        EXPECT_EQ(isControl(c), u_charType(UChar32(c)) == U_CONTROL_CHAR) << int(c);
        EXPECT_EQ(isFormat(c), u_charType(UChar32(c)) == U_FORMAT_CHAR) << int(c);
        const auto type = u_charType(UChar32(c));
        EXPECT_EQ(isMark(c),
                  type == U_NON_SPACING_MARK || type == U_COMBINING_SPACING_MARK || type == U_ENCLOSING_MARK)
            << int(c);
        // The mask has one bit set, for the character's general category, so a single AND tests
        // all the letter, mark and number categories.
        EXPECT_EQ(isAlphanumeric(c),
                  (U_GET_GC_MASK(UChar32(c)) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0)
            << int(c);
    }
    // Beyond ASCII: every kind of letter, mark and number, nothing else.
    for (char32_t c : {U'é', U'\u0301', U'½', U'Ⅻ', U'٣', U'漢'})
        EXPECT_TRUE(isAlphanumeric(c)) << int(c);
    for (char32_t c : {U'—', U'€', U'\u00A0', U'😀'})
        EXPECT_FALSE(isAlphanumeric(c)) << int(c);
}

TEST(Unicode, GraphemesWordsSentences)
{
    // Seven UTF-16 units make three clusters: e with its accent, the thumb with its skin tone, and
    // a.
    EXPECT_EQ(graphemeCount(QStringLiteral("e\u0301👍🏽a")), 3);
    auto words = wordRanges(QStringLiteral("Hello, world! It's 3."));
    ASSERT_EQ(words.size(), 4u);
    // The apostrophe does not split "It's", which starts at 14, after "Hello, world! ". The fourth
    // word is "3", since a digit is enough to count.
    EXPECT_EQ(words[2], (Range{14, 4}));
    auto sentences = sentenceRanges(QStringLiteral("One. Two? Three"));
    ASSERT_EQ(sentences.size(), 3u);
    // "One. " fills units 0 to 4 with its space, so the second sentence starts at 5 and its length
    // of 5 includes its own trailing space.
    EXPECT_EQ(sentences[1], (Range{5, 5}));
}

TEST(Unicode, NormalisationCaseAndScalars)
{
    EXPECT_EQ(normalized(QStringLiteral("e\u0301"), NormalizationForm::NFC), QStringLiteral("é"));
    EXPECT_TRUE(canonicallyEqual(QStringLiteral("é"), QStringLiteral("e\u0301")));
    EXPECT_EQ(toUpper(QStringLiteral("straße")), QStringLiteral("STRASSE"));
    EXPECT_EQ(toTitle(QStringLiteral("well-known words")), QStringLiteral("Well-Known Words"));
    // The lone high surrogate is followed by the emoji's own high surrogate, so it pairs with
    // nothing. It becomes one scalar of one unit at offset 1, and the emoji still starts at 2.
    QString broken = QStringLiteral("a") + QChar(0xD800) + QStringLiteral("😀");
    auto s = scalars(broken);
    ASSERT_EQ(s.size(), 3u);
    EXPECT_EQ(s[1].value, U'\uFFFD');
    EXPECT_EQ(s[2].offset, 2);
    EXPECT_EQ(s[2].width, 2);
}

TEST(Unicode, LocalizedStandardOrderComparesDigitRunsByValue)
{
    const vz::unicode::LocalizedStandardCollator collator("en_US");
    // Compared character by character, "1" sorts before "9" and "Take 10" would come first.
    EXPECT_LT(collator.compare("Take 9", "Take 10"), 0);
    EXPECT_LT(collator.compare("apple", "Banana"), 0);
    EXPECT_GT(collator.compare("Draft 2", "Draft 1"), 0);
    EXPECT_EQ(collator.compare("Same", "Same"), 0);
}

TEST(GraphemeCursor, StepsOverWholeCharactersWithOrWithoutTheBreakIterator)
{
    // a, CR LF, e + acute, a family emoji (ZWJ sequence of three people), a flag (two regional
    // indicators), b.
    const QString text =
        QStringLiteral("a\r\ne\u0301\U0001F468\u200D\U0001F469\u200D\U0001F467\U0001F1EB\U0001F1F7b");
    const vz::unicode::GraphemeCursor cursor(text);
    std::vector<qsizetype> ends;
    // The loop ends only because next moves forward from each offset below the size.
    for (qsizetype at = 0; at < text.size(); at = cursor.next(at))
        ends.push_back(cursor.next(at));
    const std::vector<qsizetype> expected{1, 3, 5, 13, 17, 18};
    EXPECT_EQ(ends, expected);
    // Tries every offset, including those inside surrogate pairs and the end of the text. Offset 0
    // is allowed separately because ends holds only where clusters stop.
    for (qsizetype at = 0; at <= text.size(); ++at)
        EXPECT_EQ(cursor.isBoundary(at), at == 0 || std::count(ends.begin(), ends.end(), at) == 1) << at;
}

TEST(CaselessCanonicalText, FoldsCaseAndCanonicalFormsAndMapsOnlyWholeCharactersBack)
{
    using vz::unicode::CaselessCanonicalText;
    const QString text = QStringLiteral("Caf\u00E9 CAFE\u0301 Stra\u00DFe");
    const CaselessCanonicalText folded(text);
    // The precomposed é grows to two units here, so folded positions after it run one ahead of the
    // original until ß adds another.
    EXPECT_EQ(folded.folded(), QStringLiteral("cafe\u0301 cafe\u0301 strasse"));
    EXPECT_EQ(CaselessCanonicalText::fold(QStringLiteral("\u00C9")), QStringLiteral("e\u0301"));
    // "café" at 0 (precomposed, 4 units) and at 5 (decomposed, 5 units).
    EXPECT_EQ(folded.originalRange(0, 5), (Range{0, 4}));
    // The arguments are a start and an end in the folded text, while the result is a start and a
    // length in the original: 6 to 11 becomes 5 with length 5.
    EXPECT_EQ(folded.originalRange(6, 11), (Range{5, 5}));
    // "caf" + "e" stops inside "é": no whole characters.
    EXPECT_FALSE(folded.originalRange(0, 4));
    EXPECT_FALSE(folded.originalRange(6, 10));
    // "ss" covers the one "ß".
    EXPECT_EQ(folded.originalRange(16, 18), (Range{15, 1}));
    EXPECT_FALSE(folded.originalRange(16, 17));

    const QString emoji = QStringLiteral("x\U0001F468\u200D\U0001F469y");
    const CaselessCanonicalText family(emoji);
    EXPECT_EQ(family.originalRange(1, 6), (Range{1, 5}));
    EXPECT_FALSE(family.originalRange(1, 3)) << "the first person of the sequence alone";
}

TEST(Unicode, WhitespaceIsTheWhiteSpaceProperty)
{
    // ASSERT stops at the first mismatch, so a wrong table does not print up to 1.1 million
    // failures.
    for (char32_t c = 0; c < 0x110000; ++c)
        ASSERT_EQ(isWhitespace(c), bool(u_isUWhiteSpace(UChar32(c)))) << std::hex << uint32_t(c);
}

// Text for a layout: a letter carrying more marks than the bound keeps the first ones and gets word joiners
// for the rest, every position where it was; text within the bound comes back untouched.
TEST(Unicode, MarksPastTheBoundAreJoinersForTheLayout)
{
    const QChar joiner(0x2060);
    const QString acute(QChar(0x0301));
    const QString bigMark = QString::fromUcs4(U"\U0001D167"); // a musical combining mark, two UTF-16 units
    // The cases are written for a bound of 4. Seven marks leave four and three joiners, and the
    // count starts again at the next letter; a two-unit mark past the bound needs two joiners to
    // keep later positions.
    const struct {
        const char* name;
        QString text;
        QString laidOut;
    } cases[] = {
        {"ordinary text", QStringLiteral("Tiếng Việt, हिन्दी, 👩‍👩‍👧 ❤️"),
         QStringLiteral("Tiếng Việt, हिन्दी, 👩‍👩‍👧 ❤️")},
        {"marks at the bound", u'a' + acute.repeated(4) + u'b', u'a' + acute.repeated(4) + u'b'},
        {"marks past it", u'a' + acute.repeated(7) + u'b' + acute.repeated(2),
         u'a' + acute.repeated(4) + QString(3, joiner) + u'b' + acute.repeated(2)},
        {"a two-unit mark past it", u'a' + acute.repeated(4) + bigMark + u' ',
         u'a' + acute.repeated(4) + QString(2, joiner) + u' '},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const QString laidOut = withMarksBoundedForLayout(c.text, 4);
        EXPECT_EQ(laidOut, c.laidOut);
        EXPECT_EQ(laidOut.size(), c.text.size());
    }
    // 100,000 marks on one letter: the clusters left are the letter with its bounded marks and the joiners.
    const QString hostile = u'a' + acute.repeated(100'000) + QStringLiteral(" word");
    const QString laidOut = withMarksBoundedForLayout(hostile);
    ASSERT_EQ(laidOut.size(), hostile.size());
    const auto clusters = graphemeClusters(laidOut);
    ASSERT_FALSE(clusters.empty());
    // The first cluster is the letter and its 32 marks, 33 units; the joiner after them starts a
    // new cluster.
    EXPECT_EQ(clusters.front().length, 1 + displayedMarksPerLetter);
    EXPECT_EQ(laidOut.mid(1 + displayedMarksPerLetter, 100'000 - displayedMarksPerLetter),
              QString(100'000 - displayedMarksPerLetter, joiner));
    EXPECT_TRUE(laidOut.endsWith(QStringLiteral(" word")));
}
