/*
 * Checks a text paginator from source segments to pages and back to positions. The first tests
 * cover how segments become one normalised document with a span for each chunk that is found, the
 * next how that document is cut into pages of at most two lines, and then how locations and word
 * ranges map to a page and a range inside it. A measurer with fixed character widths lets those
 * results be worked out by hand. The Qt layout tests cannot know exact line breaks, so they check
 * bounds on lines and widths, and that the joined pages give back the text. Sliced pagination is
 * compared with the result of a single whole pass.
 */
#include "Vevozozu/player-views/ReadNowMiniStripTextPaginator.h"
#include "platform/desktop-testing/GuiTestApplication.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace vz {
namespace {

// Every character 10 wide, emphasized ones 12; greedy word wrapping, an over-long word broken between
// characters; trailing spaces take no width.
class GridMeasurer final : public ReadNowTextMeasuring {
public:
    // Walks the text one run of spaces or one word at a time, keeping the last entry of lines as
    // the line being filled. The line starts it records are offsets into the text as given, spaces
    // included.
    Layout measure(const QString& text, const QStringList& terms, double width) const override
    {
        if (text.isEmpty())
            return {};
        // One entry per UTF-16 unit, so a character stored as a surrogate pair is 20 wide here.
        std::vector<double> advance(size_t(text.size()), 10);
        for (const QString& term : terms) {
            // The lookarounds reject a match inside a longer word, so "Kokoro" leaves "kokoros"
            // regular. Escaping makes punctuation in a term match literally.
            const QRegularExpression re(QStringLiteral("(?<!\\w)") + QRegularExpression::escape(term) +
                                            QStringLiteral("(?!\\w)"),
                                        QRegularExpression::CaseInsensitiveOption);
            for (auto it = re.globalMatch(text); it.hasNext();) {
                const auto m = it.next();
                // The width is set, not added to, so a character covered by two terms is still 12
                // wide.
                for (qsizetype i = m.capturedStart(); i < m.capturedEnd(); ++i)
                    advance[size_t(i)] = 12;
            }
        }
        // The first line exists before any word is placed. This keeps lineCount equal to the size
        // of lines and makes lines.back() valid throughout the loop.
        Layout layout{1, 0, {{0, 0}}};
        const auto breakLine = [&](qsizetype at) {
            ++layout.lineCount;
            layout.lines.push_back({at, 0});
        };
        double line = 0;    // width of the current line without trailing spaces
        double pending = 0; // spaces waiting before the next word
        qsizetype i = 0;
        while (i < text.size()) {
            if (text.at(i).isSpace()) {
                // Spaces are held back until a word follows them. At the end of the text they are
                // therefore not counted in any width, which is what lets a full line keep its
                // trailing separator.
                pending += advance[size_t(i++)];
                continue;
            }
            double word = 0;
            qsizetype j = i;
            for (; j < text.size() && !text.at(j).isSpace(); ++j)
                word += advance[size_t(j)];
            // The second condition is for a first word that fits the width but not behind its
            // leading spaces. It stays on that line, because breaking there would leave a line
            // with no word on it.
            if (line + pending + word <= width || (line == 0 && word <= width)) {
                line += pending + word;
            } else if (word <= width) {
                // The new line starts at the word, so the spaces before it stay within the
                // previous line's range and add nothing to either width.
                breakLine(i);
                line = word;
            } else {
                // Too long for any line: broken between characters.
                for (qsizetype k = i; k < j; ++k) {
                    // Requiring line > 0 puts at least one character on each line. A character
                    // wider than the lane therefore gets a line to itself instead of causing a
                    // break in front of it that leaves an empty line.
                    if (line > 0 && line + pending + advance[size_t(k)] > width) {
                        breakLine(k);
                        line = 0;
                        pending = 0;
                    }
                    line += pending + advance[size_t(k)];
                    pending = 0;
                    // Recorded after each character because a later one may start a new line. The
                    // assignment after the word reaches just the line on which the word ends.
                    layout.lines.back().width = line;
                    layout.widestLine = std::max(layout.widestLine, line);
                }
            }
            pending = 0;
            layout.lines.back().width = line;
            layout.widestLine = std::max(layout.widestLine, line);
            i = j;
        }
        return layout;
    }
};

using Paginator = ReadNowMiniStripTextPaginator;
using Segment = Paginator::Segment;

const QUuid itemA = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-00000000000a}"));
const QUuid itemB = QUuid::fromString(QStringLiteral("{00000000-0000-0000-0000-00000000000b}"));

// Leaves the pagination mode at its default, in which the pages are ready as soon as the object is
// constructed. The paginator belongs to itemA whatever items the segments name.
Paginator paginate(const QList<Segment>& segments, double width, QStringList terms = {})
{
    return Paginator(itemA, segments, width, std::make_shared<GridMeasurer>(), std::move(terms));
}

QStringList pageTexts(const std::vector<Paginator::Page>& pages)
{
    QStringList texts;
    for (const auto& page : pages)
        texts << page.text;
    return texts;
}

TEST(PaginatorDocumentTest, emptyInputsGiveNoDocumentAndEveryLookupIsAbsent)
{
    // A segment holding nothing but whitespace must behave like having no segments: it normalises
    // to nothing and leaves no stray space or page behind.
    for (const QList<Segment>& segments :
         {QList<Segment>{}, QList<Segment>{{itemA, QStringLiteral(" \n\t "), {}}}}) {
        const Paginator p = paginate(segments, 100);
        EXPECT_TRUE(p.documentText().isEmpty());
        EXPECT_TRUE(p.spans().empty());
        EXPECT_TRUE(p.pages().empty());
        EXPECT_FALSE(p.pageIndex(0));
        EXPECT_FALSE(p.pageLocalRange({0, 1}, 0));
        EXPECT_FALSE(p.documentRange({itemA, 0, std::nullopt}));
    }
    // A lane width below 1 is raised to 1, so -5 becomes 1 and the layout is not asked to fill a
    // negative width.
    EXPECT_EQ(paginate({}, -5).textLaneWidth(), 1);
}

TEST(PaginatorDocumentTest, whitespaceIsNormalisedAndItemsAreJoinedByOneSpace)
{
    // Tabs, line feeds, repeated spaces and the wide space U+2003 all become one plain space, and
    // the ends of an item are trimmed. The spans count in the result: "One two" is 0 to 7, "three"
    // 8 to 13 and "Four five" 14 to 23. The joining spaces at 7 and 13 belong to no span.
    const Paginator p =
        paginate({{itemA,
                   QStringLiteral("  One\ttwo\n\nthree  "),
                   {{0, QStringLiteral("One two")}, {1, QStringLiteral("three")}}},
                  {itemB, QStringLiteral("Four\u2003five"), {{0, QStringLiteral("Four five")}}}},
                 1000);
    EXPECT_EQ(p.documentText(), "One two three Four five");
    ASSERT_EQ(p.spans().size(), 3u);
    EXPECT_EQ(p.spans()[0].documentRange, (UTF16TextRange{0, 7}));
    EXPECT_EQ(p.spans()[1].documentRange, (UTF16TextRange{8, 5}));
    EXPECT_EQ(p.spans()[2].itemID, itemB);
    EXPECT_EQ(p.spans()[2].documentRange, (UTF16TextRange{14, 9}));
}

TEST(PaginatorDocumentTest, chunksAreSearchedOnwardAndMayMissSpacesOfTheFullText)
{
    // Chunk 1 repeats text that lies only before chunk 0's end: no span; chunk 2 is still found after chunk
    // 0.
    const Paginator p = paginate(
        {{itemA,
          QStringLiteral("alpha beta gamma"),
          {{0, QStringLiteral("alpha beta")}, {1, QStringLiteral("alpha")}, {2, QStringLiteral("gam ma")}}}},
        1000);
    // A chunk that is not found leaves no placeholder, so a span's place in the list is not its
    // chunk number: spans()[1] belongs to chunk 2. Use originalChunkIndex to get back to the
    // chunk.
    ASSERT_EQ(p.spans().size(), 2u);
    EXPECT_EQ(p.spans()[0].originalChunkIndex, 0);
    EXPECT_EQ(p.spans()[1].originalChunkIndex, 2);
    EXPECT_EQ(p.spans()[1].documentRange, (UTF16TextRange{11, 5})) << "a space in the chunk may match none";
    // The two lengths differ on purpose. The document range covers the 5 units of "gamma", while
    // the playback length counts the 6 units of "gam ma", since playback positions refer to the
    // chunk's own text.
    EXPECT_EQ(p.spans()[1].playbackTextUTF16Length, 6);
}

// A chunk whose accents are composed otherwise than the full text's is still placed, as everywhere the
// application matches text across whitespace.
TEST(PaginatorDocumentTest, chunksAreFoundWhateverFormTheirAccentsTake)
{
    const Paginator p =
        paginate({{itemA,
                   QStringLiteral("Un cafe\u0301 noir, un th\u00E9."),
                   {{0, QStringLiteral("Un caf\u00E9 noir,")}, {1, QStringLiteral("un the\u0301.")}}}},
                 1000);
    ASSERT_EQ(p.spans().size(), 2u);
    // Ranges are counted in the form the document holds, not the chunk's. "Un cafe" plus a
    // separate accent plus " noir," takes 14 units, although the composed chunk has 13. The second
    // chunk is the reverse: 8 units of its own, 7 in the document.
    EXPECT_EQ(p.spans()[0].documentRange, (UTF16TextRange{0, 14}));
    EXPECT_EQ(p.spans()[1].originalChunkIndex, 1);
    EXPECT_EQ(p.spans()[1].documentRange, (UTF16TextRange{15, 7}));
}

TEST(PaginatorDocumentTest, chunksGluedInsideAWordGetASpaceAndOthersDoNot)
{
    const Paginator glued = paginate(
        {{itemA, QStringLiteral("foobar baz"), {{0, QStringLiteral("foo")}, {1, QStringLiteral("bar baz")}}}},
        1000);
    // The border between the chunks falls between two letters, so a space is added there. The
    // document becomes one unit longer than its source, and "bar baz" starts at 4 instead of 3.
    EXPECT_EQ(glued.documentText(), "foo bar baz");
    ASSERT_EQ(glued.spans().size(), 2u);
    EXPECT_EQ(glued.spans()[0].documentRange, (UTF16TextRange{0, 3}));
    EXPECT_EQ(glued.spans()[1].documentRange, (UTF16TextRange{4, 7}));

    const Paginator punctuation = paginate(
        {{itemA, QStringLiteral("foo,bar"), {{0, QStringLiteral("foo,")}, {1, QStringLiteral("bar")}}}},
        1000);
    // The comma already separates the two chunks, so the text stays as it was.
    EXPECT_EQ(punctuation.documentText(), "foo,bar");
}

TEST(PaginatorPagesTest, pagesHoldTwoLinesAndKeepTheSeparatorWhereItFits)
{
    // 10 per character, lane 100: "aaaa bbbb" is one line (90), a third word needs a third line after two.
    const auto pages =
        Paginator::makePages(QStringLiteral("aaaa bbbb cccc dddd eeee"), GridMeasurer(), {}, 100);
    EXPECT_EQ(pageTexts(pages), (QStringList{"aaaa bbbb cccc dddd ", "eeee"}));
    qint64 next = 0;
    for (const auto& page : pages) {
        EXPECT_EQ(page.documentRange.location, next) << "pages are contiguous";
        next = page.documentRange.upperBound();
    }
    // Together with the contiguity check, an end of 24 proves that the pages cover the whole text
    // with no gap and no overlap.
    EXPECT_EQ(next, 24);

    // Trailing spaces take no room on a line, so the separator stays at the end of the full page.
    EXPECT_EQ(
        pageTexts(Paginator::makePages(QStringLiteral("aaaaaaaaaa bbbbbbbbbb cc"), GridMeasurer(), {}, 100)),
        (QStringList{"aaaaaaaaaa bbbbbbbbbb ", "cc"}));
    // makePages takes its text as given. Spaces alone still make a page here, whereas a segment of
    // spaces passed to the constructor is normalised away and has none.
    EXPECT_EQ(pageTexts(Paginator::makePages(QStringLiteral("   "), GridMeasurer(), {}, 100)),
              QStringList{"   "});
    EXPECT_TRUE(Paginator::makePages(QString(), GridMeasurer(), {}, 100).empty());
}

TEST(PaginatorPagesTest, aWordWiderThanTheLaneIsBrokenBetweenCharacters)
{
    // 25 characters in a lane of 100: ten per line, two lines per page.
    const auto pages =
        Paginator::makePages(QStringLiteral("ab ") + QString(25, QLatin1Char('x')), GridMeasurer(), {}, 100);
    ASSERT_EQ(pages.size(), 2u);
    // The 17 is made up of two lines. The first holds "ab " at 30 wide and 7 more characters to
    // reach 100, the second holds 10. The remaining 8 go to the next page.
    EXPECT_EQ(pages[0].text, QStringLiteral("ab ") + QString(17, QLatin1Char('x')));
    EXPECT_EQ(pages[1].text, QString(8, QLatin1Char('x')));
    // The grid reports "xy" as two lines of 10 in a lane of 5, so the limit of two lines alone
    // would allow a single page. The split comes from the width.
    const auto tiny = Paginator::makePages(QStringLiteral("xy"), GridMeasurer(), {}, 5);
    EXPECT_EQ(pageTexts(tiny), (QStringList{"x", "y"}))
        << "a character wider than the lane is a page of its own";
}

TEST(PaginatorPagesTest, emphasizedTermsAreMeasuredBoldAsWholeWordsInAnyCase)
{
    // "Kokoro" in bold is 72 wide: "ab Kokoro" (9 chars) becomes 102 > 100.5 and breaks; "Kokoros" stays
    // regular.
    EXPECT_EQ(Paginator::makePages(QStringLiteral("ab kokoro ab kokoro"), GridMeasurer(),
                                   {QStringLiteral("Kokoro")}, 100)
                  .size(),
              2u);
    EXPECT_EQ(pageTexts(Paginator::makePages(QStringLiteral("ab kokoro"), GridMeasurer(),
                                             {QStringLiteral("Kokoro")}, 100))
                  .size(),
              1);
    const auto regular = GridMeasurer().measure(QStringLiteral("kokoros"), {QStringLiteral("Kokoro")}, 1000);
    EXPECT_EQ(regular.widestLine, 70);
}

TEST(PaginatorLookupTest, locationsAndWordRangesResolveToPagesAndPageLocalHighlights)
{
    // The pages are 0 to 20, with the separator at the end, and 20 to 24. Chunk 1 has two spaces
    // where the document has one, so its 10 playback units cover the 9 document units from 15.
    const Paginator p =
        paginate({{itemA,
                   QStringLiteral("aaaa bbbb cccc dddd eeee"),
                   {{0, QStringLiteral("aaaa bbbb cccc")}, {1, QStringLiteral("dddd  eeee")}}}},
                 100);
    ASSERT_EQ(p.pages().size(), 2u);
    ASSERT_EQ(p.spans().size(), 2u);

    // A chunk position without an offset resolves to an empty range at the start of the chunk's
    // span.
    const auto start = p.documentRange({itemA, 1, std::nullopt});
    EXPECT_EQ(start, (UTF16TextRange{15, 0}));
    EXPECT_EQ(p.pageIndex(start->location), 0);
    EXPECT_FALSE(p.documentRange({itemA, 1, 10})) << "the playback text's length is out of range";
    EXPECT_FALSE(p.documentRange({itemA, 7, 0})) << "a chunk without a span";
    EXPECT_FALSE(p.documentRange({itemB, 0, 0}));

    // The chunk's playback text has two spaces; its word "eeee" (6, 4) maps through the projection.
    const auto word = p.documentRangeForPlaybackRange(p.spans()[1], {6, 4});
    EXPECT_EQ(word, (UTF16TextRange{20, 4}));
    EXPECT_EQ(p.pageIndex(word->location), 1);
    EXPECT_EQ(p.pageLocalRange(*word, 1), (UTF16TextRange{0, 4}));
    EXPECT_FALSE(p.pageLocalRange(*word, 0)) << "no overlap, no highlight";
    EXPECT_FALSE(p.pageLocalRange({3, 0}, 0)) << "an empty range overlaps nothing";
    EXPECT_FALSE(p.pageLocalRange({0, 1}, 2));
    // A range that runs over a page end is clipped to the page. The span 15 to 24 meets page 0 in
    // 15 to 20, giving 5 units that include the separator.
    EXPECT_EQ(p.pageLocalRange(p.spans()[1].documentRange, 0), (UTF16TextRange{15, 5}));

    EXPECT_EQ(p.pageIndex(24), 1) << "the document's length is the last page";
    EXPECT_FALSE(p.pageIndex(25));
}

TEST(PaginatorLayoutTest, theQtLayoutKeepsEveryPageWithinTwoLinesOfTheLane)
{
    // Qt needs a GUI application object before fonts can be used for measuring, so this comes
    // before the measurer is built.
    testing::ensureGuiApplication();
    const auto measurer = std::make_shared<ReadNowTextLayoutMeasurer>(
        ReadNowTextLayoutMeasurer::miniStripFont(QFont(QStringLiteral("DejaVu Sans"))));
    QString text;
    for (int i = 0; i < 60; ++i)
        text += QStringLiteral("Sentence %1 reads a little further along the strip. ").arg(i);
    const Paginator p(itemA, {{itemA, text, {}}}, 466, measurer, {QStringLiteral("strip")});
    ASSERT_GT(p.pages().size(), 10u);
    QString joined;
    for (const auto& page : p.pages()) {
        // Measured with the paginator's own terms, because bold text is wider and leaving the
        // terms out would make the check too lenient.
        const auto layout = measurer->measure(page.text, p.emphasizedTerms(), 466);
        EXPECT_LE(layout.lineCount, 2) << page.text.toStdString();
        // The half unit of tolerance allows for fractional glyph widths.
        EXPECT_LE(layout.widestLine, 466.5);
        joined += page.text;
    }
    // Compared with the document and not with the source, whose trailing space is trimmed by
    // normalisation.
    EXPECT_EQ(joined, p.documentText());
    const ReadNowTextLayoutMeasurer regular(QFont(QStringLiteral("DejaVu Sans"), 15));
    const auto bold = regular.measure(QStringLiteral("strip"), {QStringLiteral("STRIP")}, 466);
    const auto plain = regular.measure(QStringLiteral("strip"), {}, 466);
    EXPECT_GT(bold.widestLine, plain.widestLine) << "emphasized terms are measured bold";
}

// A letter with 100,000 marks is paged with the marks bounded for the layout: the document and the pages
// keep every mark of the text as read.
TEST(PaginatorLayoutTest, hostileMarksArePagedAndKeptWhole)
{
    testing::ensureGuiApplication();
    const auto measurer = std::make_shared<ReadNowTextLayoutMeasurer>(
        ReadNowTextLayoutMeasurer::miniStripFont(QFont(QStringLiteral("DejaVu Sans"))));
    // The text has single spaces and none at its ends, so normalisation changes nothing and both
    // the document and the joined pages can be compared with it directly.
    const QString text =
        QStringLiteral("Before it z") + QString(100'000, QChar(0x0301)) + QStringLiteral(" and after it.");
    const Paginator p(itemA, {{itemA, text, {}}}, 466, measurer, {});
    EXPECT_EQ(p.documentText(), text);
    QString joined;
    for (const auto& page : p.pages())
        joined += page.text;
    EXPECT_EQ(joined, text);
}

// The layouts the strip's measurer makes, counted on the way to it.
class CountingMeasurer final : public ReadNowTextMeasuring {
public:
    explicit CountingMeasurer(std::shared_ptr<const ReadNowTextMeasuring> inner) : m_inner(std::move(inner))
    {
    }
    Layout measure(const QString& text, const QStringList& terms, double width) const override
    {
        ++layouts;
        return m_inner->measure(text, terms, width);
    }
    // Mutable because measure is const in the interface, yet has to count its calls.
    mutable int layouts = 0;

private:
    std::shared_ptr<const ReadNowTextMeasuring> m_inner;
};

// Laid out in slices, from any budget, the pages are those of the whole layout; a slice stops soon after
// its budget, and until the last one the lookups past the pages laid out answer absent.
TEST(PaginatorSlicesTest, slicesGiveThePagesOfTheWholeLayout)
{
    QStringList prose;
    for (int i = 0; i < 400; ++i)
        prose << QStringLiteral("word%1").arg(i % 37) + (i % 9 == 8 ? QStringLiteral(".") : QString());
    const struct {
        const char* name;
        QString text;
        QStringList terms;
    } texts[] = {
        {"prose", prose.join(u' '), {}},
        {"prose with an emphasised term", prose.join(u' '), {QStringLiteral("word7")}},
        {"words wider than the lane",
         QStringLiteral("ab ") + QString(250, u'x') + QStringLiteral(" cd ") + QString(95, u'y') +
             QStringLiteral(" ef"),
         {}},
        {"one word", QStringLiteral("alone"), {}},
    };
    const GridMeasurer grid;
    for (const auto& t : texts) {
        const auto whole = Paginator::makePages(t.text, grid, t.terms, 100);
        for (const int budget : {1, 2, 3, 7, 64, 100'000}) {
            SCOPED_TRACE(std::string(t.name) + ", budget " + std::to_string(budget));
            // A new paginator for each budget, since slices advance its state and a finished one
            // has nothing left to lay out.
            Paginator sliced(itemA, {{itemA, t.text, {}}}, 100, std::make_shared<GridMeasurer>(), t.terms,
                             Paginator::Pagination::inSlices);
            EXPECT_TRUE(sliced.pages().empty());
            EXPECT_FALSE(sliced.pageIndex(0)) << "nothing is laid out before the first slice";
            int slices = 0;
            // Ends only if the slices keep advancing, even with a budget of 1. A slice that could
            // stop without any progress would make this test hang.
            while (!sliced.isPaginated()) {
                const auto before = sliced.pages().size();
                const int layouts = sliced.paginateSlice(budget);
                ++slices;
                // A word costs at most three layouts past the budget; a word wider than the lane one more.
                EXPECT_LE(layouts, budget + 4);
                if (!sliced.isPaginated()) {
                    // Once everything is laid out, the document's length resolves to the last
                    // page. Before that, the last page so far is not the final one, so neither the
                    // document's end nor that page's own end may resolve.
                    EXPECT_FALSE(sliced.pageIndex(sliced.documentText().size()))
                        << "the document's end belongs to no page before the last slice";
                    if (!sliced.pages().empty())
                        EXPECT_FALSE(sliced.pageIndex(sliced.pages().back().documentRange.upperBound()));
                }
                EXPECT_GE(sliced.pages().size(), before);
            }
            EXPECT_EQ(sliced.pages(), whole);
            // Short texts such as "alone" may finish in one slice, so more than one is expected
            // just for small budgets and more than three pages.
            if (budget < 10 && whole.size() > 3)
                EXPECT_GT(slices, 1);
            for (size_t i = 0; i < whole.size(); ++i)
                EXPECT_EQ(sliced.pageIndex(whole[i].documentRange.location), qsizetype(i));
            // Each of the texts is non-empty and has at least one page, so the subtraction cannot
            // wrap around.
            EXPECT_EQ(sliced.pageIndex(sliced.documentText().size()), qsizetype(whole.size() - 1));
        }
    }
}

TEST(PaginatorLayoutTest, aRunWiderThanTheLaneIsLaidOutOnceNotOnceACharacter)
{
    // Colour emoji glyphs are images decoded on every layout: 2,000 in one run, laid out anew for each
    // one added to the page, kept the main thread busy for seconds.
    testing::ensureGuiApplication();
    const auto measurer = std::make_shared<ReadNowTextLayoutMeasurer>(
        ReadNowTextLayoutMeasurer::miniStripFont(QFont(QStringLiteral("DejaVu Sans"))));
    // The samples are long runs with no space inside: emoji stored as surrogate pairs, family
    // emoji joined by U+200D, and Japanese sentences. They take the path for text wider than the
    // lane, where the cost could grow with each character.
    for (const QString& text : {QStringLiteral("A fox: ") + QStringLiteral("\U0001F98A").repeated(2000) +
                                    QStringLiteral(" and no more."),
                                QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467").repeated(600),
                                QStringLiteral("東京は大きな都市です。").repeated(200)}) {
        SCOPED_TRACE(text.left(12).toStdString());
        CountingMeasurer counting(measurer);
        const auto pages = Paginator::makePages(text, counting, {}, 466);
        // The limit covers all pages of a text together. The checks below use the inner measurer
        // directly, so they do not add to the count.
        EXPECT_LE(counting.layouts, 12);
        ASSERT_GE(pages.size(), 5u);
        QString joined;
        for (const auto& page : pages) {
            const auto layout = measurer->measure(page.text, {}, 466);
            EXPECT_LE(layout.lineCount, 2) << page.text.toStdString();
            EXPECT_LE(layout.widestLine, 466.5);
            joined += page.text;
        }
        EXPECT_EQ(joined, text);
        // Every page but the last is full: it holds two lines.
        for (size_t i = 0; i + 1 < pages.size(); ++i)
            EXPECT_EQ(measurer->measure(pages[i].text, {}, 466).lineCount, 2) << i;
    }
}

} // namespace
} // namespace vz
