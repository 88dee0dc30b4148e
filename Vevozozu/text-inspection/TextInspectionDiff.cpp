/*
 * Compares two texts token by token and reports, for each, the UTF-16 stretches that the other
 * lacks. compute cuts both texts with Tokenizer under one shared token budget, TokenNumbers turns
 * the tokens into integers, markEditScript flags the changed positions, and highlightRanges merges
 * the flagged tokens back into ranges. The vectors of tokens, numbers and flags for one text run
 * parallel, so an index means the same token in all three.
 */
#include "Vevozozu/text-inspection/TextInspectionDiff.h"

#include "platform/unicode/GraphemeCursor.h"
#include "platform/unicode/Unicode.h"

#include <QHash>
#include <vector>

namespace vz {

namespace {

// Half-open range [start, end) in UTF-16 units. Consecutive tokens touch, so together they cover
// the text up to where tokenizing stopped.
struct Token {
    qsizetype start = 0;
    qsizetype end = 0;
    bool isWhitespaceOnly = false;
};

// One user-perceived character and the sets it belongs to (every scalar of it must).
struct Character {
    qsizetype end = 0;
    bool whitespace = false;
    bool alphanumeric = false;
    char16_t single = 0; // the character when it is one code unit, else 0
};

bool isCurrencyLead(char16_t c)
{
    return c == u'$' || c == u'£' || c == u'€' || c == u'¥';
}
bool isWordConnector(char16_t c)
{
    return c == u'\'' || c == u'’' || c == u'_' || c == u'-';
}
bool isNumberPunctuation(char16_t c)
{
    return c == u'.' || c == u',' || c == u'+' || c == u'-';
}

// Keeps a reference to the text, so the string must outlive the tokenizer. The returned tokens
// hold only offsets and do not depend on it.
class Tokenizer {
public:
    explicit Tokenizer(const QString& text) : m_text(text), m_characters(text) {}

    // Stops after limit + 1 tokens: the caller only needs to know the limit was passed.
    std::vector<Token> tokens(qsizetype limit)
    {
        std::vector<Token> tokens;
        qsizetype at = 0;
        const qsizetype size = m_text.size();
        // Comparing with <= rather than against limit + 1 avoids overflow for huge limits. With a
        // limit of 0, a non-empty text still yields one token, which tells the caller that the
        // limit was passed.
        while (at < size && qsizetype(tokens.size()) <= limit) {
            const Character first = character(at);
            qsizetype end = first.end;
            auto extend = [&](auto&& belongs) {
                while (end < size) {
                    const Character next = character(end);
                    if (!belongs(next))
                        break;
                    end = next.end;
                }
            };
            // The first character decides what may join the token. Currency comes before the word
            // case because it also takes number punctuation: "$1,200" is one token, while "1,200"
            // becomes "1", "," and "200". A character that fits no case stays a token of its own,
            // so "?!" gives two.
            if (first.whitespace)
                extend([](const Character& c) { return c.whitespace; });
            else if (isCurrencyLead(first.single))
                extend([](const Character& c) {
                    return c.alphanumeric || isWordConnector(c.single) || isNumberPunctuation(c.single);
                });
            else if (first.alphanumeric || isWordConnector(first.single))
                extend([](const Character& c) { return c.alphanumeric || isWordConnector(c.single); });
            tokens.push_back({at, end, first.whitespace});
            at = end;
        }
        return tokens;
    }

private:
    Character character(qsizetype at) const
    {
        Character c;
        c.end = m_characters.next(at);
        if (c.end == at + 1) {
            const char16_t unit = m_text[at].unicode();
            c.single = unit;
            if (!QChar::isSurrogate(unit)) {
                c.whitespace = unicode::isWhitespace(unit);
                c.alphanumeric = unicode::isAlphanumeric(unit);
                return c;
            }
        }
        // Reached by characters of several code units and by a lone surrogate. Both flags start
        // true so that one scalar outside a set clears that flag for the whole character.
        c.whitespace = c.alphanumeric = true;
        for (const unicode::Scalar& scalar : unicode::scalars(m_text.mid(at, c.end - at))) {
            c.whitespace = c.whitespace && unicode::isWhitespace(scalar.value);
            c.alphanumeric = c.alphanumeric && unicode::isAlphanumeric(scalar.value);
        }
        return c;
    }

    const QString& m_text;
    unicode::GraphemeCursor m_characters;
};

// Tokens are equal when their texts are canonically equivalent: each distinct composed text gets one number.
class TokenNumbers {
public:
    // Numbers follow first appearance: "a b a" gives 0, 1, 2's absence aside, 0 for the word and 1
    // for the spaces, as 0 1 0 1 0 counts no repeat twice. Only equality of numbers has meaning,
    // not their order.
    std::vector<int> of(const QString& text, const std::vector<Token>& tokens)
    {
        std::vector<int> numbers;
        numbers.reserve(tokens.size());
        for (const Token& token : tokens) {
            QString piece = text.mid(token.start, token.end - token.start);
            // Text below U+0300 is already composed.
            if (std::ranges::any_of(piece, [](QChar c) { return c.unicode() >= 0x300; }))
                piece = unicode::normalized(piece, unicode::NormalizationForm::NFC);
            auto found = m_numbers.constFind(piece);
            // The size is read before the insertion, so the first text gets 0 and each new one the
            // next free number.
            if (found == m_numbers.cend())
                found = m_numbers.insert(piece, int(m_numbers.size()));
            numbers.push_back(found.value());
        }
        return numbers;
    }

private:
    // Kept between calls to of, which makes the numbers of two texts comparable when the same
    // instance produced both.
    QHash<QString, int> m_numbers;
};

// Myers' O(ND) shortest edit script: marks the removed positions of a and the inserted positions of b.
void markEditScript(const std::vector<int>& a, const std::vector<int>& b, std::vector<bool>& removed,
                    std::vector<bool>& inserted)
{
    // The common ends are kept by some shortest script: only the middle is searched.
    qsizetype head = 0, aEnd = qsizetype(a.size()), bEnd = qsizetype(b.size());
    while (head < aEnd && head < bEnd && a[head] == b[head])
        ++head;
    // Stopping at head keeps the two ends from claiming the same token. For a = [1, 1] and b =
    // [1], the prefix takes b's only token, so this loop does not run and a[1] is left as removed.
    while (aEnd > head && bEnd > head && a[aEnd - 1] == b[bEnd - 1])
        --aEnd, --bEnd;
    const qsizetype n = aEnd - head, m = bEnd - head;
    // With one side used up, whatever is left on the other is purely removed or inserted. If both
    // are empty, nothing is marked.
    if (n == 0 || m == 0) {
        for (qsizetype i = head; i < aEnd; ++i)
            removed[i] = true;
        for (qsizetype j = head; j < bEnd; ++j)
            inserted[j] = true;
        return;
    }
    // Diagonal k is x - y and can be negative, so offset shifts it to a valid index. The extra
    // slots leave room for the neighbours k - 1 and k + 1 at the extremes, and the zero at offset
    // + 1 starts round 0 at x = 0.
    const qsizetype max = n + m, offset = max + 1;
    std::vector<qsizetype> v(2 * max + 3, 0);
    // The furthest-reaching x of each diagonal k in -d..d, after each round d.
    std::vector<std::vector<qsizetype>> trace;
    qsizetype finalD = 0;
    for (qsizetype d = 0; d <= max; ++d) {
        bool reached = false;
        // Each edit moves the path by one diagonal, so round d only reaches diagonals of d's
        // parity. The neighbours read here therefore still hold round d - 1, and v can be updated
        // in place.
        for (qsizetype k = -d; k <= d; k += 2) {
            // Coming from k + 1 keeps x and consumes a token of b; coming from k - 1 advances x
            // and consumes a token of a. The neighbour with the larger x wins, and a tie goes to
            // the removal.
            qsizetype x = (k == -d || (k != d && v[offset + k - 1] < v[offset + k + 1]))
                              ? v[offset + k + 1]
                              : v[offset + k - 1] + 1;
            qsizetype y = x - k;
            while (x < n && y < m && a[head + x] == b[head + y])
                ++x, ++y;
            v[offset + k] = x;
            if (x >= n && y >= m) {
                reached = true;
                break;
            }
        }
        // Only the 2d + 1 diagonals around the centre are copied, so the trace grows with the
        // number of edits rather than with the text sizes.
        trace.emplace_back(v.begin() + offset - d, v.begin() + offset + d + 1);
        if (reached) {
            finalD = d;
            break;
        }
    }
    // Back from the end: each round's step was one insertion (down) or one removal (right).
    qsizetype x = n, y = m;
    for (qsizetype d = finalD; d > 0; --d) {
        const std::vector<qsizetype>& previous = trace[d - 1]; // diagonals -(d-1)..d-1
        auto at = [&](qsizetype k) { return previous[k + d - 1]; };
        const qsizetype k = x - y;
        // Must repeat the forward choice exactly, ties included, or the walk would leave the path
        // that was found. Matching tokens do not change k, so they are passed over unmarked.
        const bool down = k == -d || (k != d && at(k - 1) < at(k + 1));
        const qsizetype previousK = down ? k + 1 : k - 1;
        const qsizetype previousX = at(previousK), previousY = previousX - previousK;
        // The position before the step indexes the consumed token. For middles [1] and [2], the
        // end (1, 1) is reached in round 2: the walk marks the insertion at y = 0, then the
        // removal at x = 0.
        if (down)
            inserted[head + previousY] = true;
        else
            removed[head + previousX] = true;
        x = previousX;
        y = previousY;
    }
}

// Stretches of changed tokens; unchanged spacing between two changed tokens joins them.
QList<TextInspectionDiffHighlightRange> highlightRanges(const std::vector<Token>& tokens,
                                                        const std::vector<bool>& changed)
{
    QList<TextInspectionDiffHighlightRange> ranges;
    std::optional<TextInspectionDiffHighlightRange> run;
    // Unchanged spacing seen since the last changed token, held back until the next token shows
    // whether it lies inside the stretch. With "the" and "old" changed in "the old cat", the first
    // space joins them into 0..7 and the second is dropped at "cat".
    std::optional<UTF16TextRange> pendingWhitespace;
    auto unite = [](UTF16TextRange into, const UTF16TextRange& other) {
        const qint64 start = std::min(into.location, other.location);
        const qint64 end = std::max(into.upperBound(), other.upperBound());
        return UTF16TextRange{start, end - start};
    };
    auto finishRun = [&] {
        if (run && run->range.length > 0)
            ranges.append(*run);
        run.reset();
        pendingWhitespace.reset();
    };
    for (std::size_t i = 0; i < tokens.size(); ++i) {
        const Token& token = tokens[i];
        const UTF16TextRange range{token.start, token.end - token.start};
        if (changed[i]) {
            if (!run) {
                run = TextInspectionDiffHighlightRange{range, token.isWhitespaceOnly};
            } else {
                if (pendingWhitespace)
                    run->range = unite(run->range, *pendingWhitespace);
                pendingWhitespace.reset();
                run->range = unite(run->range, range);
                // Only changed tokens count here; the unchanged spacing that was joined in does
                // not affect the flag.
                run->isWhitespaceOnly = run->isWhitespaceOnly && token.isWhitespaceOnly;
            }
        } else if (token.isWhitespaceOnly) {
            if (run)
                pendingWhitespace = pendingWhitespace ? unite(*pendingWhitespace, range) : range;
        } else {
            finishRun();
        }
    }
    // Emits a stretch that runs up to the last token; unchanged spacing after it is left out.
    finishRun();
    return ranges;
}

} // namespace

QList<UTF16TextRange> TextInspectionDiff::tokenRanges(const QString& text, qsizetype limit)
{
    QList<UTF16TextRange> ranges;
    for (const Token& token : Tokenizer(text).tokens(limit))
        ranges.append({token.start, token.end - token.start});
    return ranges;
}

TextInspectionDiffResult TextInspectionDiffResult::compute(const QString& original, const QString& current)
{
    TextInspectionDiffResult result;
    if (original == current || unicode::canonicallyEqual(original, current))
        return result;
    const std::vector<Token> originalTokens = Tokenizer(original).tokens(tokenBudget);
    // The tokenizer may return one token over the budget, so this can be -1. An original of 400
    // tokens leaves 600 for the current text; one of 1001 ends here before the current text is
    // cut.
    const qsizetype remaining = tokenBudget - qsizetype(originalTokens.size());
    if (remaining < 0)
        return result.detail = Detail::summary, result;
    const std::vector<Token> currentTokens = Tokenizer(current).tokens(remaining);
    if (qsizetype(currentTokens.size()) > remaining)
        return result.detail = Detail::summary, result;

    // One instance numbers both texts; separate ones would give unrelated words the same number.
    TokenNumbers numbers;
    const std::vector<int> a = numbers.of(original, originalTokens);
    const std::vector<int> b = numbers.of(current, currentTokens);
    // Sized up front because markEditScript writes by index and does not grow them.
    std::vector<bool> removed(a.size(), false), inserted(b.size(), false);
    markEditScript(a, b, removed, inserted);
    result.originalRanges = highlightRanges(originalTokens, removed);
    result.currentRanges = highlightRanges(currentTokens, inserted);
    return result;
}

} // namespace vz
