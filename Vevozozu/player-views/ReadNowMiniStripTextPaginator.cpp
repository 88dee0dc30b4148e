/*
 * Joins the texts of several segments into one document, records where each chunk lies in it and
 * cuts it into pages of up to two lines. The constructor builds the document through
 * makeDocument(), then cuts every page at once or leaves that to paginateSlice(). Both ways run
 * cutPages(), which keeps its position in a PageCut and so can stop between words and resume. It
 * learns sizes only from the measurer it is given. Lookups lead from a playback location to its
 * span, to a document range, to a page and to a range within that page, all in UTF-16 units.
 */
#include "Vevozozu/player-views/ReadNowMiniStripTextPaginator.h"

#include "Vevozozu/chunking/ReadNowChunker.h"
#include "Vevozozu/text-inspection/TextUtilities.h"
#include "platform/unicode/Unicode.h"

#include <QTextLayout>
#include <algorithm>
#include <limits>

namespace vz {
namespace {

// width is the number of UTF-16 units, 1 or 2; a walk that advances by it does not stop inside a
// surrogate pair.
struct ScalarAt {
    char32_t value;
    int width;
};

// Needs 0 <= i < text.size(). An unpaired surrogate comes back as its own value with width 1, so
// walks still move on.
ScalarAt scalarAt(const QString& text, qsizetype i)
{
    const QChar c = text.at(i);
    if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
        return {QChar::surrogateToUcs4(c, text.at(i + 1)), 2};
    return {c.unicode(), 1};
}

// Gives the scalar that ends at i, so i must be at least 1.
ScalarAt scalarBefore(const QString& text, qsizetype i)
{
    const QChar c = text.at(i - 1);
    if (c.isLowSurrogate() && i >= 2 && text.at(i - 2).isHighSurrogate())
        return {QChar::surrogateToUcs4(text.at(i - 2), c), 2};
    return {c.unicode(), 1};
}

bool isSpaceAt(const QString& text, qsizetype i)
{
    return unicode::isWhitespace(scalarAt(text, i).value);
}

qsizetype skipWhitespace(const QString& text, qsizetype i, qsizetype end)
{
    while (i < end && isSpaceAt(text, i))
        i += scalarAt(text, i).width;
    return i;
}

qsizetype skipNonWhitespace(const QString& text, qsizetype i, qsizetype end)
{
    while (i < end && !isSpaceAt(text, i))
        i += scalarAt(text, i).width;
    return i;
}

// The range counts from the start of the segment's own text; makeDocument() shifts it to the
// joined document.
struct LocalSpan {
    qint64 originalChunkIndex;
    UTF16TextRange range;
    QString playbackText;
};

// Works in three steps: find each chunk in the text, note where neighbouring chunks meet inside a
// word, then insert the spaces and shift the spans. The first two steps use offsets into the text
// before any insertion, so the insertions must come last.
std::pair<QString, std::vector<LocalSpan>>
makeSegmentDocument(const ReadNowMiniStripTextPaginator::Segment& segment)
{
    QString text = ReadNowChunker::normalizedText(segment.fullText);
    if (text.isEmpty())
        return {};
    std::vector<LocalSpan> spans;
    // Chunks cut inside a word get a space between their parts, so each part reads as a word of its own.
    std::vector<qsizetype> insertions;
    {
        // Clusters are walked with a cursor, not listed: a list of a long article's clusters took
        // hundreds of megabytes.
        const unicode::GraphemeCursor characters(text);
        const qsizetype n = text.size();
        // Chunks are sought in order, each from the end of the match before it, so repeated text
        // maps to successive places: in "go go" the second "go" is sought from offset 2. A chunk
        // that is not found gets no span and leaves this unchanged, so later chunks are still
        // tried.
        qsizetype searchStart = 0;
        for (const auto& chunk : segment.chunks) {
            const QString pattern = ReadNowChunker::normalizedText(chunk.text);
            if (pattern.isEmpty() || searchStart >= n)
                continue;
            // A start inside a grapheme cluster moves to the next boundary, so a match begins only
            // at a whole character.
            qsizetype p = characters.isBoundary(searchStart) ? searchStart : characters.next(searchStart);
            for (; p < n; p = characters.next(p)) {
                if (const auto end = whitespaceTolerantMatchEnd(pattern, text, characters, p, n)) {
                    // The chunk's text is kept as given, not normalised, because playback
                    // positions count in it.
                    spans.push_back({chunk.originalChunkIndex, {p, *end - p}, chunk.text});
                    searchStart = *end;
                    break;
                }
            }
        }
        for (size_t i = 0; i + 1 < spans.size(); ++i) {
            const qsizetype d = spans[i].range.upperBound();
            // Only chunks that touch exactly can share a word; a gap between them means there is
            // already text there.
            if (d != spans[i + 1].range.location || d < 1 || d >= n || !characters.isBoundary(d))
                continue;
            // With punctuation on either side no space is added: "end." followed by "Next" stays
            // as it is.
            if (QChar::isLetterOrNumber(scalarBefore(text, d).value) &&
                QChar::isLetterOrNumber(scalarAt(text, d).value))
                insertions.push_back(d);
        }
    }
    // Each space already inserted pushes the later places on by one: cuts at 3 and 6 are filled at
    // 3 and 7.
    for (size_t j = 0; j < insertions.size(); ++j)
        text.insert(insertions[j] + qsizetype(j), QLatin1Char(' '));
    for (LocalSpan& span : spans) {
        // Counts the cuts at or before the span's start, so a span starting at a cut moves past
        // the new space. "foobar" cut into "foo" and "bar" becomes "foo bar", and "bar" moves from
        // 3 to 4. Lengths stay, as cuts fall only where spans meet.
        const auto shift =
            std::upper_bound(insertions.begin(), insertions.end(), span.range.location) - insertions.begin();
        span.range.location += shift;
    }
    return {text, std::move(spans)};
}

} // namespace

// ReadNowTextLayoutMeasurer

ReadNowTextLayoutMeasurer::ReadNowTextLayoutMeasurer(QFont font) : m_font(std::move(font)) {}

QFont ReadNowTextLayoutMeasurer::miniStripFont(const QFont& base)
{
    QFont font = base;
    font.setPixelSize(15); // the strip's points are logical pixels
    font.setWeight(QFont::DemiBold);
    return font;
}

namespace {

// Where the lines of a word wider than the lane start new pages: two lines a page, and a line wider
// than the lane (one character) a page of its own. Offsets into the laid-out text.
std::vector<qsizetype> widePageBreaks(const ReadNowTextMeasuring::Layout& layout, double tolerance)
{
    std::vector<qsizetype> breaks;
    int linesOnPage = 0;
    bool pageHasWideLine = false;
    for (const auto& line : layout.lines) {
        const bool wide = line.width > tolerance;
        // The first line never causes a break, so offset 0 is not reported. Three ordinary lines
        // break before the third; a wide line followed by an ordinary one breaks before the
        // second. The last page gets no closing break, which lets the caller go on filling it.
        if (linesOnPage > 0 && (linesOnPage == 2 || wide || pageHasWideLine)) {
            breaks.push_back(line.start);
            linesOnPage = 0;
            pageHasWideLine = false;
        }
        ++linesOnPage;
        pageHasWideLine = pageHasWideLine || wide;
    }
    return breaks;
}

QString escapedForPattern(const QString& term)
{
    QString escaped;
    for (QChar c : term) {
        // Makes the term match literally: "C++" becomes "C\+\+". Letters and digits get no
        // backslash, since that could turn them into character classes or back-references.
        if (c.unicode() < 128 && !c.isLetterOrNumber() && !c.isSpace())
            escaped.append(QLatin1Char('\\'));
        escaped.append(c);
    }
    return escaped;
}

} // namespace

ReadNowTextMeasuring::Layout ReadNowTextLayoutMeasurer::measure(const QString& text,
                                                                const QStringList& emphasizedTerms,
                                                                double width) const
{
    if (text.isEmpty())
        return {};
    // Laid out with its marks bounded, at the same positions: hostile text stalls no loop.
    QTextLayout layout(unicode::withMarksBoundedForLayout(text), m_font);
    QTextCharFormat bold;
    QFont boldFont = m_font;
    boldFont.setBold(true);
    bold.setFont(boldFont);
    QList<QTextLayout::FormatRange> formats;
    for (const QString& term : emphasizedTerms) {
        // Matches whole words in either case: "art" is found in "Art," but not in "start".
        const auto regex = unicode::Regex::compile(QStringLiteral("(?i)(?<!\\w)") + escapedForPattern(term) +
                                                   QStringLiteral("(?!\\w)"));
        // A term whose pattern does not compile is merely left unemphasized.
        if (!regex)
            continue;
        for (const unicode::RegexMatch& match : regex->matches(text))
            formats.append({int(match.range().location), int(match.range().length), bold});
    }
    // Set before any line is created, because bold text has other widths and can move the line
    // breaks.
    layout.setFormats(formats);
    QTextOption option;
    // Lets a word wider than the lane break inside, which cutPages() notices as more than one
    // line.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    Layout result;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides how much text the line takes, so it must be set before the line is
        // measured or the next one created.
        line.setLineWidth(std::max(width, 1.0));
        ++result.lineCount;
        // This is the width the text itself takes; it can exceed the lane when a single character
        // is too wide.
        result.widestLine = std::max(result.widestLine, line.naturalTextWidth());
        result.lines.push_back({qsizetype(line.textStart()), line.naturalTextWidth()});
    }
    layout.endLayout();
    return result;
}

// ReadNowMiniStripTextPaginator

ReadNowMiniStripTextPaginator::ReadNowMiniStripTextPaginator(
    std::optional<QUuid> playlistItemID, const QList<Segment>& segments, double textLaneWidth,
    std::shared_ptr<const ReadNowTextMeasuring> measurer, QStringList emphasizedTerms, Pagination pagination)
    : m_playlistItemID(std::move(playlistItemID)), m_textLaneWidth(std::max(textLaneWidth, 1.0)),
      m_measurer(std::move(measurer)), m_emphasizedTerms(std::move(emphasizedTerms))
{
    // The document must exist before pages are cut from it. Cutting dereferences the measurer, so
    // it must not be null.
    std::tie(m_documentText, m_spans) = makeDocument(segments);
    if (pagination == Pagination::whole)
        m_pages = makePages(m_documentText, *m_measurer, m_emphasizedTerms, m_textLaneWidth);
    // In slices, the cut starts at offset 0 and is not done, even for an empty document, until
    // paginateSlice() has run.
    m_cut.done = pagination == Pagination::whole;
}

int ReadNowMiniStripTextPaginator::paginateSlice(int layoutBudget)
{
    if (m_cut.done)
        return 0;
    // At least 1, since a budget of 0 would cut nothing and a caller looping until isPaginated()
    // would never finish. Such a loop should not test the returned count, as a call can finish the
    // document with 0 layouts.
    return cutPages(m_cut, m_pages, m_documentText, *m_measurer, m_emphasizedTerms, m_textLaneWidth,
                    std::max(layoutBudget, 1));
}

std::pair<QString, std::vector<ReadNowMiniStripTextPaginator::Span>>
ReadNowMiniStripTextPaginator::makeDocument(const QList<Segment>& segments)
{
    QString document;
    std::vector<Span> spans;
    for (const Segment& segment : segments) {
        auto [text, local] = makeSegmentDocument(segment);
        if (text.isEmpty())
            continue;
        if (!document.isEmpty())
            document.append(QLatin1Char(' '));
        // Taken after the joining space: "one" and "two" give "one two", and the second segment's
        // spans shift by 4.
        const qint64 offset = document.size();
        document.append(text);
        for (LocalSpan& span : local) {
            // Read before playbackText is moved from below.
            const qint64 length = span.playbackText.size();
            spans.push_back({segment.itemID,
                             span.originalChunkIndex,
                             {span.range.location + offset, span.range.length},
                             std::move(span.playbackText),
                             length});
        }
    }
    return {document, std::move(spans)};
}

std::vector<ReadNowMiniStripTextPaginator::Page>
ReadNowMiniStripTextPaginator::makePages(const QString& text, const ReadNowTextMeasuring& measurer,
                                         const QStringList& emphasizedTerms, double textLaneWidth)
{
    std::vector<Page> pages;
    PageCut cut;
    while (!cut.done)
        cutPages(cut, pages, text, measurer, emphasizedTerms, textLaneWidth, std::numeric_limits<int>::max());
    return pages;
}

// After each word, pageText equals the text from pageStart to cursor. Each new page starts exactly
// where the last one closed, so the pages leave no gap or overlap, and pageIndex() relies on that.
// Position and open page live in cut, so text, terms, width and measurer must be the same in every
// call for one cut.
int ReadNowMiniStripTextPaginator::cutPages(PageCut& cut, std::vector<Page>& pages, const QString& text,
                                            const ReadNowTextMeasuring& measurer,
                                            const QStringList& emphasizedTerms, double textLaneWidth,
                                            int layoutBudget)
{
    int layouts = 0;
    const auto measure = [&](const QString& s) {
        ++layouts;
        return measurer.measure(s, emphasizedTerms, textLaneWidth);
    };
    if (text.isEmpty()) {
        cut.done = true;
        return layouts;
    }
    // Half a unit of slack: in a lane of 200, a line measuring 200.3 still fits.
    const double tolerance = textLaneWidth + 0.5;
    const auto fitsLine = [&](const QString& s) {
        // A long run is tried by its start first: what does not fit one line cannot once longer, and the
        // whole run need not be laid out just to learn that.
        constexpr qsizetype probe = 1024;
        if (s.size() > probe) {
            // If unit 1024 is the second half of a surrogate pair, the probe ends at 1023 instead
            // of splitting it.
            const qsizetype at = QChar::isLowSurrogate(s.at(probe).unicode()) ? probe - 1 : probe;
            const auto start = measure(s.left(at));
            if (start.lineCount > 1 || start.widestLine > tolerance)
                return false;
        }
        const auto layout = measure(s);
        return layout.lineCount <= 1 && layout.widestLine <= tolerance;
    };
    const auto fitsPage = [&](const QString& s) {
        const auto layout = measure(s);
        return layout.lineCount <= 2 && layout.widestLine <= tolerance;
    };

    qsizetype& pageStart = cut.pageStart;
    QString& pageText = cut.pageText;
    const auto close = [&](qsizetype x) {
        // An empty page is not stored. The caller must move pageStart to x afterwards.
        if (pageStart < x)
            pages.push_back({{pageStart, x - pageStart}, text.mid(pageStart, x - pageStart)});
    };
    // Appends piece when the page still fits with it; otherwise the page closes at `at` and piece begins the
    // next.
    const auto place = [&](const QString& piece, qsizetype at) {
        // The first piece on an empty page is taken without measuring, so there is always
        // progress.
        if (pageText.isEmpty() || fitsPage(pageText + piece)) {
            pageText += piece;
        } else {
            close(at);
            pageStart = at;
            pageText = piece;
        }
    };

    const qsizetype n = text.size();
    qsizetype& cursor = cut.cursor;
    // A word at a time; the budget is looked at between words, so a slice ends where the whole layout
    // would have gone on.
    while (layouts < layoutBudget) {
        // The cursor stands at the end of the previous word, so the separator is the whitespace
        // before the next one.
        const qsizetype wordStart = skipWhitespace(text, cursor, n);
        const qsizetype wordEnd = skipNonWhitespace(text, wordStart, n);
        const QString separator = text.mid(cursor, wordStart - cursor);
        const QString word = text.mid(wordStart, wordEnd - wordStart);
        if (!word.isEmpty() && fitsLine(word)) {
            if (pageText.isEmpty() || fitsPage(pageText + separator + word)) {
                pageText += separator + word;
            } else if (!separator.isEmpty() && fitsPage(pageText + separator)) {
                // The whitespace stays on the page being closed and the new page opens with the
                // word: with "aa bb" and "cc" at 6, the page closes as 0 to 6.
                close(wordStart);
                pageStart = wordStart;
                pageText = word;
            } else {
                // Not even the whitespace fits, so it opens the next page; dropping it would leave
                // a gap between pages.
                close(cursor);
                pageStart = cursor;
                pageText = separator + word;
            }
        } else if (!word.isEmpty()) {
            // A word wider than the lane: one layout of the page so far with the whole word, whose lines
            // become pages two by two (a line wider than the lane, one character, a page of its own).
            // Filling the page a character at a time laid the page out again for every character.
            const qsizetype base = pageStart;
            // The breaks count from base, which stays put while pageStart moves: with base 10,
            // breaks at 8 and 16 close 10 to 18 and 18 to 26.
            for (const qsizetype at : widePageBreaks(measure(text.mid(base, wordEnd - base)), tolerance)) {
                close(base + at);
                pageStart = base + at;
            }
            // The rest of the word stays open so that following words can join its page.
            pageText = text.mid(pageStart, wordEnd - pageStart);
        } else {
            // No word is left, only whitespace at the end of the text.
            place(separator, cursor);
        }
        cursor = wordEnd;
        if (cursor >= n) {
            close(n);
            cut.done = true;
            pageText.clear();
            break;
        }
    }
    return layouts;
}

const ReadNowMiniStripTextPaginator::Span*
ReadNowMiniStripTextPaginator::span(const ReadNowPlaybackLocation& location) const
{
    // The first match wins. The pointer leads into m_spans, so it must not be kept longer than the
    // paginator.
    for (const Span& span : m_spans)
        if (span.itemID == location.itemID && span.originalChunkIndex == location.originalChunkIndex)
            return &span;
    return nullptr;
}

std::optional<UTF16TextRange>
ReadNowMiniStripTextPaginator::documentRange(const ReadNowPlaybackLocation& location) const
{
    const Span* found = span(location);
    if (!found)
        return std::nullopt;
    // Without an index the answer is an empty range at the chunk's start: pageIndex() can place
    // its location, but pageLocalRange() gives nothing for it.
    if (!location.sourceUTF16Index)
        return UTF16TextRange{found->documentRange.location, 0};
    const qint64 index = *location.sourceUTF16Index;
    if (index < 0 || index >= found->playbackTextUTF16Length)
        return std::nullopt;
    return documentRangeForPlaybackRange(*found, {index, 1});
}

std::optional<UTF16TextRange>
ReadNowMiniStripTextPaginator::documentRangeForPlaybackRange(const Span& span,
                                                             const UTF16TextRange& playbackRange) const
{
    UTF16TextRange range = playbackRange;
    if (range.location < 0 || range.upperBound() > span.playbackTextUTF16Length)
        return std::nullopt;
    const UTF16TextRange& placed = span.documentRange;
    // The span comes from the caller, so its place is checked against this document before it is
    // used.
    if (placed.location < 0 || placed.upperBound() > m_documentText.size())
        return std::nullopt;
    // The chunk's whitespace may differ from the document's: "b" at 3 in "a  b" lies at 2 in "a
    // b". If the texts cannot be aligned, the range is used unchanged.
    if (const auto projection = SynthesisTextProjection::aligningWhitespace(
            m_documentText.mid(placed.location, placed.length), span.playbackText)) {
        const auto source = projection->sourceRange(range);
        if (!source || source->location < 0)
            return std::nullopt;
        range = *source;
    }
    // Matters most for an unaligned range, which may run past the chunk's place in the document.
    if (range.upperBound() > placed.length)
        return std::nullopt;
    return UTF16TextRange{placed.location + range.location, range.length};
}

std::optional<qsizetype> ReadNowMiniStripTextPaginator::pageIndex(qint64 documentUTF16Index) const
{
    if (m_pages.empty())
        return std::nullopt;
    // The pages are contiguous from the document's start: the one holding an index is the last that
    // starts at or before it.
    const auto after =
        std::upper_bound(m_pages.begin(), m_pages.end(), documentUTF16Index,
                         [](qint64 index, const Page& page) { return index < page.documentRange.location; });
    // The containment test rejects an index beyond the pages cut so far.
    if (after != m_pages.begin() && std::prev(after)->documentRange.contains(documentUTF16Index))
        return qsizetype(std::prev(after) - m_pages.begin());
    // The document's end lies just past the last page but belongs to it. With pages 0 to 40 and 40
    // to 75, index 40 gives page 1, and so does 75 once all pages are cut.
    if (isPaginated() && documentUTF16Index == m_documentText.size())
        return qsizetype(m_pages.size() - 1);
    return std::nullopt;
}

std::optional<UTF16TextRange>
ReadNowMiniStripTextPaginator::pageLocalRange(const UTF16TextRange& documentRange, qsizetype pageIndex) const
{
    if (pageIndex < 0 || pageIndex >= qsizetype(m_pages.size()))
        return std::nullopt;
    const UTF16TextRange& page = m_pages[size_t(pageIndex)].documentRange;
    const qint64 lo = std::max(documentRange.location, page.location);
    const qint64 hi = std::min(documentRange.upperBound(), page.upperBound());
    // A range that misses the page, or an empty one, gives nothing. One that crosses pages is
    // clipped to each: with those same pages, 36 to 44 is 4 units from 36 on page 0 and 4 units
    // from 0 on page 1.
    if (lo >= hi)
        return std::nullopt;
    return UTF16TextRange{lo - page.location, hi - lo};
}

} // namespace vz
