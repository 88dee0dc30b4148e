/*
 * Cuts a text into the ordered chunks of a read: a short kickoff, bridges from the rest of the
 * first sentence, then sentence chunks. The text is normalised first, CharText gives each
 * character its class bits, and Cut works on index ranges over it, so text is copied out when the
 * ranges are final. Cut::run fixes the order: divide, repair endings, cut overlong runs, and for
 * Tindrel join chunks it could not voice. The public methods run the whole chain or a single pass,
 * each normalising its input except endsWithClauseBreak.
 */
#include "Vevozozu/chunking/ReadNowChunker.h"

#include "platform/unicode/Unicode.h"
#include "shared-identity/EngineIdentifiers.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace vz {

namespace {

// Per-character classes, computed once per cut.
enum CharClass : uint8_t {
    Space = 1,        // every scalar is White_Space
    WordChar = 2,     // first scalar is a letter or a number
    Alnum = 4,        // some scalar is a letter, mark or number
    KickoffBreak = 8, // some scalar is one of , ; : . ) ]
    BridgeBreak = 16, // some scalar is one of , ; : . ! ?
    Letter = 32,      // first scalar is a letter
};

// Gives the class bits of one scalar; a character's bits are the union over its scalars, with
// first set for the leading one. Space is left to the callers, since it depends on all the scalars
// of a character. A lone combining mark gets Alnum but not WordChar, so it can be spoken yet
// starts no word.
uint8_t classOfScalar(char32_t c, bool first)
{
    uint8_t f = 0;
    if (first && QChar::isLetterOrNumber(c))
        f |= WordChar;
    if (first && QChar::isLetter(c))
        f |= Letter;
    if (QChar::isLetterOrNumber(c) || QChar::isMark(c))
        f |= Alnum;
    switch (c) {
    case U',':
    case U';':
    case U':':
    case U'.':
        f |= KickoffBreak | BridgeBreak;
        break;
    case U')':
    case U']':
        f |= KickoffBreak;
        break;
    case U'!':
    case U'?':
        f |= BridgeBreak;
        break;
    default:
        break;
    }
    return f;
}

// Below U+0300 every code unit is a grapheme cluster of its own (CR LF aside, which
// normalisation removes), so the common Latin text needs no break iterator.
constexpr char16_t kSimpleLimit = 0x0300;

// Built on the first call and then shared. Each entry stands for a whole character, so its scalar
// counts as the first and Space can be settled at once.
const std::array<uint8_t, kSimpleLimit>& simpleClasses()
{
    static const std::array<uint8_t, kSimpleLimit> table = [] {
        std::array<uint8_t, kSimpleLimit> t{};
        for (char32_t c = 0; c < kSimpleLimit; ++c)
            t[c] = classOfScalar(c, true) | (unicode::isWhitespace(c) ? Space : 0);
        return t;
    }();
    return table;
}

// A half-open range [a, b) counted in characters, not in UTF-16 units; CharText::offset converts.
// A reversed range counts as empty, though its size() is negative.
struct Span {
    qsizetype a = 0;
    qsizetype b = 0;
    qsizetype size() const { return b - a; }
    bool empty() const { return b <= a; }
};

struct Piece {
    Span span;
    ReadNowChunk::Phase phase;
};

// A text seen as a sequence of characters (grapheme clusters).
class CharText {
public:
    // Two forms share one interface. In simple text a character index equals its UTF-16 offset and
    // m_starts stays empty; other text goes through the cluster list and m_starts maps index to
    // offset. An empty text takes the simple form with a count of 0.
    explicit CharText(QString text) : m_text(std::move(text))
    {
        const char16_t* u = reinterpret_cast<const char16_t*>(m_text.utf16());
        const qsizetype len = m_text.size();
        // A carriage return rules out the simple form because CR LF is one character of two units.
        // That matters for endsWithClauseBreak, which passes its token in without normalising it.
        bool simple = std::all_of(u, u + len, [](char16_t c) { return c < kSimpleLimit && c != u'\r'; });
        if (simple) {
            const auto& table = simpleClasses();
            m_classes.resize(size_t(len));
            for (qsizetype i = 0; i < len; ++i)
                m_classes[size_t(i)] = table[u[i]];
            m_count = len;
            return;
        }
        const auto clusters = unicode::graphemeClusters(m_text);
        m_count = qsizetype(clusters.size());
        m_starts.reserve(clusters.size() + 1);
        m_classes.reserve(clusters.size());
        for (const auto& c : clusters) {
            m_starts.push_back(c.location);
            // Starts as Space, and the first scalar that is not whitespace clears it. A space that
            // carries a combining accent is therefore no gap between tokens.
            uint8_t f = Space;
            bool first = true;
            for (qsizetype i = c.location; i < c.end();) {
                char32_t s = u[i];
                qsizetype w = 1;
                // Joins a surrogate pair into one scalar. A lone surrogate is classified by its
                // own value and moves on by one unit.
                if (QChar::isHighSurrogate(u[i]) && i + 1 < c.end() && QChar::isLowSurrogate(u[i + 1])) {
                    s = QChar::surrogateToUcs4(u[i], u[i + 1]);
                    w = 2;
                }
                f |= classOfScalar(s, first);
                if (!unicode::isWhitespace(s))
                    f &= uint8_t(~Space);
                first = false;
                i += w;
            }
            m_classes.push_back(f);
        }
        // One entry past the last character, so that offset(count()) is the text length and the
        // end of a span needs no special case.
        m_starts.push_back(len);
    }

    const QString& text() const { return m_text; }
    qsizetype count() const { return m_count; }
    qsizetype offset(qsizetype c) const { return m_starts.empty() ? c : m_starts[size_t(c)]; }
    // The first character that starts at or after a UTF-16 offset.
    qsizetype characterAt(qsizetype utf16) const
    {
        if (m_starts.empty())
            return utf16;
        return qsizetype(std::lower_bound(m_starts.begin(), m_starts.end(), utf16) - m_starts.begin());
    }
    // The index is not checked: c has to lie in 0 to count() - 1, which is why the loops test
    // their bound before they call this.
    bool is(qsizetype c, CharClass k) const { return m_classes[size_t(c)] & k; }
    QString string(Span s) const { return m_text.mid(offset(s.a), offset(s.b) - offset(s.a)); }
    // Stricter than the class bits: the character has to be this one code unit and nothing more. A
    // comma with a combining mark still has KickoffBreak but does not match here.
    bool isCharacter(qsizetype c, char16_t ch) const
    {
        return offset(c + 1) - offset(c) == 1 && m_text.at(offset(c)).unicode() == ch;
    }

    // A span of spaces alone comes back empty, with both ends at s.b.
    Span trimmed(Span s) const
    {
        while (s.a < s.b && is(s.a, Space))
            ++s.a;
        while (s.b > s.a && is(s.b - 1, Space))
            --s.b;
        return s;
    }
    // Counts starts of runs of WordChar, not tokens between spaces, and stops at the second.
    // "don't" holds two words by this count, as the apostrophe parts "don" from "t"; "1,000" does
    // too.
    bool holdsTwoWords(Span s) const
    {
        int words = 0;
        bool inWord = false;
        for (qsizetype i = s.a; i < s.b; ++i) {
            bool w = is(i, WordChar);
            if (w && !inWord && ++words >= 2)
                return true;
            inWord = w;
        }
        return false;
    }
    // One letter, mark or number is enough. A span such as "..." or a dash has none and is joined
    // to a neighbour in Tindrel's last pass.
    bool speakable(Span s) const
    {
        for (qsizetype i = s.a; i < s.b; ++i)
            if (is(i, Alnum))
                return true;
        return false;
    }
    std::vector<Span> tokens(Span s) const
    {
        std::vector<Span> out;
        qsizetype i = s.a;
        while (i < s.b) {
            while (i < s.b && is(i, Space))
                ++i;
            qsizetype start = i;
            while (i < s.b && !is(i, Space))
                ++i;
            if (i > start)
                out.push_back({start, i});
        }
        return out;
    }
    bool endsWithClauseBreak(Span token) const
    {
        static constexpr char16_t closing[] = {u'"',      u'\'', u'\u201D', u'\u2019',
                                               u'\u00BB', u')',  u']',      u'}'};
        qsizetype end = token.b;
        // Looks through closing quotes and brackets: for a token ending in a comma, a quote and a
        // bracket, two steps back reach the comma and the answer is true. A token of closers alone
        // ends up empty and gives false.
        while (end > token.a && std::any_of(std::begin(closing), std::end(closing),
                                            [&](char16_t c) { return isCharacter(end - 1, c); }))
            --end;
        if (end <= token.a)
            return false;
        return isCharacter(end - 1, u',') || isCharacter(end - 1, u';') || isCharacter(end - 1, u':');
    }
    // The last token of a span when it is a dangling function word.
    std::optional<Span> danglingFunctionWord(Span s) const
    {
        s = trimmed(s);
        // The span has to end in a letter, so "the," or "of." is not taken as dangling:
        // punctuation already closes it.
        if (s.empty() || !is(s.b - 1, Letter))
            return std::nullopt;
        qsizetype start = s.b;
        while (start > s.a && !is(start - 1, Space))
            --start;
        // The returned span is the whole token, including an opening bracket: "(the" is compared
        // as "the", but the bracket moves along with the word.
        Span word{start, s.b};
        QString w = string(word);
        qsizetype from = 0, to = w.size();
        while (from < to && QChar::isPunct(w.at(from).unicode()))
            ++from;
        while (to > from && QChar::isPunct(w.at(to - 1).unicode()))
            --to;
        const QString core = w.mid(from, to - from).toLower();
        static const QStringList functionWords = {"a", "an", "the", "to", "of"};
        if (functionWords.contains(core))
            return word;
        return std::nullopt;
    }

private:
    QString m_text;
    std::vector<qsizetype> m_starts; // empty when every code unit is a character
    std::vector<uint8_t> m_classes;
    qsizetype m_count = 0;
};

// The cutting passes over one normalised text.
class Cut {
public:
    // Keeps references to the policy and the text, so both have to outlive the Cut.
    Cut(const ReadNowPlaybackPolicy& policy, const CharText& text, bool tindrel)
        : p(policy), t(text), tindrel(tindrel)
    {
    }

    // Chooses the first chunk: the whole text if it fits the target, else the break nearest the
    // target within the hard limit, else a token boundary around the target. The text must not be
    // empty; run() and kickoffChunk() test that first.
    Span kickoff() const
    {
        const qsizetype n = t.count();
        const qint64 target = p.kickoffTarget(
            tindrel ? std::optional<QString>(QString(EngineIdentifier::tindrel)) : std::nullopt, n);
        const qint64 hard = p.kickoffHardLimit(
            tindrel ? std::optional<QString>(QString(EngineIdentifier::tindrel)) : std::nullopt, n);
        if (n <= target)
            return t.trimmed({0, n});
        qsizetype best = -1, bestDistance = 0;
        int words = 0;
        bool inWord = false;
        const qsizetype scan = std::min<qsizetype>(n, std::max<qint64>(hard, 0));
        for (qsizetype pos = 0; pos < scan; ++pos) {
            bool w = t.is(pos, WordChar);
            if (w && !inWord)
                ++words;
            inWord = w;
            // A break inside a token ("1,000") is no place to cut.
            if (!t.is(pos, KickoffBreak) || (pos + 1 < n && !t.is(pos + 1, Space)))
                continue;
            // For Tindrel a break counts once a second word has begun, so "Well, " alone does not
            // become the kickoff.
            if (tindrel && words < 2)
                continue;
            qsizetype length = pos + 1;
            qsizetype distance = std::abs(length - qsizetype(target));
            // Strictly smaller, so the earlier of two equally near breaks stays. With a target of
            // 40, breaks after 36 and 44 characters are both 4 away and 36 is kept.
            if (best < 0 || distance < bestDistance) {
                best = length;
                bestDistance = distance;
            }
        }
        if (best >= 0)
            return t.trimmed({0, best});
        // No break was found. Here n is above the target, so q is a valid index.
        const qsizetype q = std::max<qsizetype>(target, 0);
        if (t.is(q, Space))
            return t.trimmed({0, q});
        // q lies inside a token, and s and e become its two ends. With target 10 and hard limit
        // 15, a token over [9, 21) makes the whole 21 characters long, so the cut falls before it.
        // If nothing stands before the token it is kept whole, and cutLongRuns deals with its
        // length later.
        qsizetype s = q, e = q;
        while (s > 0 && !t.is(s - 1, Space))
            --s;
        while (e < n && !t.is(e, Space))
            ++e;
        Span whole = t.trimmed({0, e});
        Span before = t.trimmed({0, s});
        if (whole.size() > hard && !before.empty())
            return before;
        return whole;
    }

    // Sentence ranges as characters; a range that does not end at a space runs on into the
    // next, so no sentence boundary splits a token.
    std::vector<Span> sentenceSpans(Span s) const
    {
        // The spans lie end to end and cover s completely, keeping their trailing spaces, so
        // callers trim them. A non-empty s gives at least one span; run() relies on that when it
        // takes front().
        std::vector<Span> out;
        if (s.empty())
            return out;
        const qsizetype base = t.offset(s.a);
        const QString sub = t.text().mid(base, t.offset(s.b) - base);
        qsizetype start = s.a;
        for (const auto& r : unicode::sentenceRanges(sub)) {
            // Ranges come back in UTF-16 units of the substring, so base is added before they are
            // turned into characters; min keeps a rounded-up end within s.
            qsizetype end = std::min(t.characterAt(base + r.end()), s.b);
            if (end < s.b && end > start && !t.is(end - 1, Space))
                continue;
            if (end > start)
                out.push_back({start, end});
            start = end;
        }
        // Picks up what is left when the last range was passed over or stopped short of s.b.
        if (start < s.b)
            out.push_back({start, s.b});
        return out;
    }

    // Returns how many characters of s to take, counted from s.a. It tries three things in turn:
    // the last punctuation break inside the limit, the last space inside it, then the first space
    // beyond it. "We went home, then slept for hours" with limit 20 and minimum 5 gives 13, just
    // after the comma; without the comma the space at 17 is used.
    qsizetype breakIndex(Span s, qint64 limit) const
    {
        const qsizetype n = s.size();
        const qsizetype L = std::min<qsizetype>(n, std::max<qint64>(limit, 0));
        // The floor for both backward searches, which prevents a tiny head when a break comes
        // early. It is held to n - 1 so that it stays a valid position in a short span.
        const qsizetype M =
            std::min<qsizetype>(std::max<qsizetype>(n - 1, 0), p.recoveryMinimumCharacterCount);
        for (qsizetype pos = L - 1; pos >= M && pos >= 0; --pos)
            if (t.is(s.a + pos, BridgeBreak) && (pos + 1 == n || t.is(s.a + pos + 1, Space)))
                return pos + 1;
        for (qsizetype pos = L - 1; pos >= M && pos >= 0; --pos)
            if (t.is(s.a + pos, Space))
                return pos;
        for (qsizetype pos = L; pos < n; ++pos)
            if (t.is(s.a + pos, Space))
                return pos;
        return n;
    }

    // Joins the last two fragments when the tail is small and the joined span, gap included, stays
    // within limit. Callers pass the target plus the tail size: with 100 and 20, fragments of 95
    // and 18 make 114 and are joined.
    void absorbShortTail(std::vector<Span>& fragments, qint64 limit) const
    {
        if (fragments.size() < 2)
            return;
        const Span y = fragments[fragments.size() - 2], z = fragments.back();
        const Span w = t.trimmed({y.a, z.b});
        if (z.size() <= p.minimumTailMergeCharacterCount && w.size() <= limit) {
            fragments.pop_back();
            fragments.back() = w;
        }
    }

    std::vector<Span> splitBridge(Span text) const
    {
        const qint64 target =
            tindrel ? p.tindrelRecoveryTargetCharacterCount : p.recoveryTargetCharacterCount;
        std::vector<Span> out;
        Span rest = t.trimmed(text);
        if (rest.empty())
            return out;
        if (rest.size() <= target)
            return {rest};
        while (true) {
            rest = t.trimmed(rest);
            if (rest.empty())
                break;
            if (rest.size() <= target) {
                out.push_back(rest);
                break;
            }
            // At least 1, so that each round takes something off rest and the loop ends.
            const qsizetype c = std::max<qsizetype>(breakIndex(rest, target), 1);
            Span head = t.trimmed({rest.a, rest.a + c});
            if (!head.empty())
                out.push_back(head);
            rest.a += c;
        }
        absorbShortTail(out, target + p.minimumTailMergeCharacterCount);
        return out;
    }

    // Packs whole tokens until the next one would pass the target. A token longer than the target
    // gets a fragment of its own, uncut.
    std::vector<Span> sentenceChunks(Span text, qint64 target, bool mergesShortTail) const
    {
        text = t.trimmed(text);
        if (text.empty())
            return {};
        if (text.size() <= target)
            return {text};
        std::vector<Span> out;
        std::optional<Span> group;
        for (const Span w : t.tokens(text)) {
            if (group && w.b - group->a > target) {
                out.push_back(*group);
                group = w;
            } else if (group) {
                group->b = w.b;
            } else {
                group = w;
            }
            // Closes early at a comma, semicolon or colon once half the target is filled: with a
            // target of 100, a comma at 60 ends the fragment and one at 30 does not.
            if (t.endsWithClauseBreak(w) && group->size() >= target / 2) {
                out.push_back(*group);
                group.reset();
            }
        }
        if (group)
            out.push_back(*group);
        if (mergesShortTail)
            absorbShortTail(out, target + p.minimumTailMergeCharacterCount);
        return out;
    }

    // Where the first piece of a sentence cut to `limit` ends: whole tokens while they fit, closing at a
    // clause break once half the limit is reached; a short rest of the sentence stays with it. One pass
    // over that piece, so a long sentence is cut in linear time.
    qsizetype firstFragmentEnd(Span s, qint64 limit) const
    {
        qsizetype end = s.a;
        for (qsizetype i = s.a; i < s.b;) {
            while (i < s.b && t.is(i, Space))
                ++i;
            const qsizetype start = i;
            while (i < s.b && !t.is(i, Space))
                ++i;
            // The first token is taken whatever its length, because end still equals s.a. So a
            // trimmed, non-empty sentence always yields progress, which the loop in growingChunks
            // needs.
            if (i == start || (end > s.a && i - s.a > limit))
                break;
            end = i;
            if (t.endsWithClauseBreak({start, i}) && end - s.a >= limit / 2)
                break;
        }
        // A small limit takes a proportionally small tail, as the growth bound is what matters early on;
        // but a sentence's last word stays with it.
        const Span rest = t.trimmed({end, s.b});
        // Leaves no scrap behind. With limit 40 and a tail size of 20, a rest of up to 10
        // characters stays with its sentence, as does a single last word, provided the sentence
        // has at most 60.
        if (!rest.empty() && s.size() <= limit + p.minimumTailMergeCharacterCount &&
            (rest.size() <= std::min(p.minimumTailMergeCharacterCount, limit / 4) || !t.holdsTwoWords(rest)))
            return s.b;
        return end;
    }

    // Tindrel's chunks after the kickoff: sentences packed, or cut, to a limit that grows with the
    // characters already cut (the policy's growth share) up to the sustained target. What starts in the
    // first sentence is a bridge.
    std::vector<Piece> growingChunks(const std::vector<Span>& sentences, qsizetype before) const
    {
        std::vector<Piece> out;
        const qsizetype firstSentenceEnd = sentences.empty() ? 0 : sentences.front().b;
        qsizetype done = before;
        // Worked out anew at each call, since push raises done. With a growth of 150 percent, a
        // minimum of 60 and a sustained target of 300, done values of 20, 100 and 400 give limits
        // of 60, 150 and 300.
        const auto limit = [&] {
            return std::min(
                std::max(qint64(done) * p.tindrelGrowthPercent / 100, p.tindrelGrowthMinimumCharacterCount),
                p.tindrelSustainedTargetCharacterCount);
        };
        const auto push = [&](Span s) {
            // The phase follows from where a chunk starts, so a bridge may run on into the second
            // sentence.
            out.push_back(
                {s, s.a < firstSentenceEnd ? ReadNowChunk::Phase::bridge : ReadNowChunk::Phase::sentence});
            done += s.size();
        };
        std::optional<Span> group;
        for (const Span sentence : sentences) {
            Span s = t.trimmed(sentence);
            while (!s.empty()) {
                if (group) {
                    if (s.b - group->a <= limit()) {
                        group->b = s.b;
                        break;
                    }
                    // The sentence does not fit, so the group goes out and the same sentence is
                    // tried again: the push may have raised the limit.
                    push(*group);
                    group.reset();
                    continue;
                }
                if (s.size() <= limit()) {
                    // Held open rather than pushed, so that the following sentences can still join
                    // it. The rest of a sentence that was cut can become such a group too.
                    group = s;
                    break;
                }
                const qsizetype end = firstFragmentEnd(s, limit());
                push(t.trimmed({s.a, end}));
                s = t.trimmed({end, s.b});
            }
        }
        if (group)
            push(*group);
        return out;
    }

    // The largest size that a terminal-cue repair may give a chunk. Bridges and sentences may pass
    // their target by 24 characters here; the first cut does not use this cap.
    qint64 repairCap(ReadNowChunk::Phase phase) const
    {
        switch (phase) {
        case ReadNowChunk::Phase::kickoff:
            return tindrel ? 44 : 64;
        case ReadNowChunk::Phase::bridge:
            return (tindrel ? p.tindrelRecoveryTargetCharacterCount : p.recoveryTargetCharacterCount) + 24;
        case ReadNowChunk::Phase::sentence:
            return (tindrel ? p.tindrelSustainedTargetCharacterCount : p.sustainedTargetCharacterCount) + 24;
        }
        return 0;
    }

    // Moves a dangling "the", "of", ... to the chunk after it, or pulls words back from there.
    void applyTerminalCues(std::vector<Piece>& pieces) const
    {
        size_t i = 1;
        while (i < pieces.size()) {
            Piece& prev = pieces[i - 1];
            Piece& next = pieces[i];
            const auto word = t.danglingFunctionWord(prev.span);
            if (!word) {
                ++i;
                continue;
            }
            const Span prefix = t.trimmed({prev.span.a, word->a});
            // Moving the word forward comes first. Both chunks must still hold two words without
            // it, and the next chunk with the word added has to stay within its cap.
            if (t.holdsTwoWords(prefix) && t.holdsTwoWords(next.span) &&
                Span{word->a, next.span.b}.size() <= repairCap(next.phase)) {
                prev.span.b = prefix.b;
                next.span.a = word->a;
                continue;
            }
            bool applied = false;
            const auto tokens = t.tokens(next.span);
            // Otherwise tokens are pulled back from the next chunk, two or more, taking the
            // smallest number that fits.
            for (size_t z = 2; z <= tokens.size(); ++z) {
                const Span lead{next.span.a, tokens[z - 1].b};
                if (!t.holdsTwoWords(lead))
                    continue;
                const Span candidate{prev.span.a, tokens[z - 1].b};
                // Further tokens would just make it longer, so the search ends here.
                if (candidate.size() > repairCap(prev.phase))
                    break;
                if (t.danglingFunctionWord(candidate))
                    continue;
                // The next chunk is used up and disappears. Its end is read before the erase,
                // since next refers to an element of this vector.
                if (z == tokens.size()) {
                    prev.span.b = next.span.b;
                    pieces.erase(pieces.begin() + qsizetype(i));
                    applied = true;
                    break;
                }
                const Span rest{tokens[z].a, next.span.b};
                // A rest with fewer than two words is not left behind; the loop goes on and may
                // take the whole chunk instead.
                if (t.holdsTwoWords(rest)) {
                    prev.span.b = tokens[z - 1].b;
                    next.span.a = rest.a;
                    applied = true;
                    break;
                }
            }
            if (!applied)
                ++i;
        }
    }

    // Works in two steps: pieces without a letter, mark or number join a spoken neighbour, then
    // pieces of fewer than two words join the next one, or the previous one at the end. A text
    // with nothing to speak, such as "...", ends with no pieces at all.
    void applyTindrelTerminalCues(std::vector<Piece>& pieces) const
    {
        std::vector<Piece> spoken;
        std::optional<qsizetype> heldFrom;
        for (Piece piece : pieces) {
            if (t.speakable(piece.span)) {
                // Unspoken pieces at the very start have no predecessor, so the first spoken piece
                // is stretched back over them and keeps its own phase.
                if (heldFrom) {
                    piece.span.a = *heldFrom;
                    heldFrom.reset();
                }
                spoken.push_back(piece);
            } else if (!spoken.empty()) {
                spoken.back().span.b = piece.span.b;
            } else if (!heldFrom) {
                heldFrom = piece.span.a;
            }
        }
        if (spoken.size() >= 2) {
            std::vector<Piece> kept;
            for (size_t i = 0; i < spoken.size(); ++i) {
                Piece piece = spoken[i];
                if (t.holdsTwoWords(piece.span)) {
                    kept.push_back(piece);
                } else if (i + 1 < spoken.size()) {
                    // Takes in the following piece, which the extra ++i then skips. The joined
                    // piece keeps the phase of the earlier one.
                    piece.span.b = spoken[i + 1].span.b;
                    kept.push_back(piece);
                    ++i;
                } else {
                    // kept cannot be empty here: with two or more pieces, the first one always
                    // lands in it.
                    kept.back().span.b = piece.span.b;
                }
            }
            spoken = std::move(kept);
        }
        pieces = std::move(spoken);
    }

    // The most characters a chunk of a phase may take when it has to be cut inside a run without
    // spaces.
    qint64 runLimit(ReadNowChunk::Phase phase) const
    {
        switch (phase) {
        case ReadNowChunk::Phase::kickoff:
            return p.kickoffHardLimit(tindrel ? std::optional<QString>(QString(EngineIdentifier::tindrel))
                                              : std::nullopt,
                                      t.count());
        case ReadNowChunk::Phase::bridge:
            return tindrel ? p.tindrelRecoveryTargetCharacterCount : p.recoveryTargetCharacterCount;
        case ReadNowChunk::Phase::sentence:
            return tindrel ? p.tindrelSustainedTargetCharacterCount : p.sustainedTargetCharacterCount;
        }
        return 1;
    }

    // A run without spaces longer than its chunk may be (a line of emoji, a language written without
    // spaces) is cut between characters, that is grapheme clusters, so no cut splits a cluster, a
    // surrogate pair or a joined emoji sequence. A kickoff cut so goes on in bridges. Each slice is found
    // by looking at most one limit ahead, so a long run is cut in linear time.
    void cutLongRuns(std::vector<Piece>& pieces) const
    {
        std::vector<Piece> out;
        out.reserve(pieces.size());
        for (const Piece& piece : pieces) {
            const auto tokens = t.tokens(piece.span);
            const qint64 pieceLimit = std::max<qint64>(runLimit(piece.phase), 1);
            // Looks at single tokens, not at the whole piece, so a piece that a repair made longer
            // than runLimit passes unchanged if its tokens are short enough.
            if (std::none_of(tokens.begin(), tokens.end(), [&](Span w) { return w.size() > pieceLimit; })) {
                out.push_back(piece);
                continue;
            }
            ReadNowChunk::Phase phase = piece.phase;
            Span rest = t.trimmed(piece.span);
            while (!rest.empty()) {
                // Read again for each slice, as the phase changes after a kickoff. The floor of 1
                // guarantees that a slice takes at least one character.
                const qint64 limit = std::max<qint64>(runLimit(phase), 1);
                qsizetype end = rest.a;
                for (qsizetype i = rest.a; i < rest.b;) {
                    while (i < rest.b && t.is(i, Space))
                        ++i;
                    const qsizetype start = i;
                    // Stops one character past the limit, which is enough to know that the token
                    // does not fit.
                    while (i < rest.b && !t.is(i, Space) && i - rest.a <= limit)
                        ++i;
                    if (i == start)
                        break;
                    if (i - rest.a > limit) {
                        // Tokens that fitted before the long one go out first. With limit 5, "ab
                        // cdefghijkl" in one phase becomes "ab", "cdefg" and "hijkl".
                        if (end == rest.a)
                            end = rest.a + limit; // the run itself is too long: cut inside it
                        break;
                    }
                    end = i;
                }
                out.push_back({t.trimmed({rest.a, end}), phase});
                rest = t.trimmed({end, rest.b});
                if (phase == ReadNowChunk::Phase::kickoff)
                    phase = ReadNowChunk::Phase::bridge;
            }
        }
        pieces = std::move(out);
    }

    // Later steps depend on the earlier ones: the repair needs neighbouring chunks, the long-run
    // cut has to see the repaired spans, and Tindrel's joining comes last. An empty text gives no
    // pieces.
    std::vector<Piece> run() const
    {
        std::vector<Piece> pieces;
        const qsizetype n = t.count();
        if (n == 0)
            return pieces;
        Span kick = kickoff();
        Span remainder = t.trimmed({kick.b, n});
        if (tindrel && !remainder.empty()) {
            // The kickoff's own repair sees the whole first sentence after it, as a bridge, so its cut
            // does not depend on how the growing chunks divide that sentence.
            std::vector<Piece> lead{
                {kick, ReadNowChunk::Phase::kickoff},
                {t.trimmed(sentenceSpans(remainder).front()), ReadNowChunk::Phase::bridge}};
            applyTerminalCues(lead);
            kick = lead.front().span;
            // The repair may have moved the end of the kickoff either way, so the remainder is
            // measured again and its sentences are found afresh.
            remainder = t.trimmed({kick.b, n});
        }
        pieces.push_back({kick, ReadNowChunk::Phase::kickoff});
        if (tindrel && !remainder.empty()) {
            for (const Piece& piece : growingChunks(sentenceSpans(remainder), kick.size()))
                pieces.push_back(piece);
        } else if (!remainder.empty()) {
            const auto sentences = sentenceSpans(remainder);
            Span bridgeText = remainder, rest{remainder.b, remainder.b};
            if (!sentences.empty()) {
                // The first sentence after the kickoff supplies the bridges, and what follows it
                // the sentence chunks. When the text ends with that sentence, rest is empty.
                bridgeText = t.trimmed(sentences.front());
                rest = t.trimmed({sentences.front().b, remainder.b});
            }
            for (Span f : splitBridge(bridgeText))
                pieces.push_back({f, ReadNowChunk::Phase::bridge});
            if (!rest.empty()) {
                const qint64 target = p.sustainedTargetCharacterCount;
                std::vector<Span> fragments;
                // Starts at 1 because sentence 0 went into the bridges. Each sentence is packed by
                // itself, so a chunk joins two sentences just where the repair moves words.
                for (size_t k = 1; k < sentences.size(); ++k) {
                    for (Span f : sentenceChunks(sentences[k], target, true))
                        fragments.push_back(f);
                }
                if (fragments.empty())
                    fragments = sentenceChunks(rest, target, true);
                for (Span f : fragments)
                    if (!f.empty())
                        pieces.push_back({f, ReadNowChunk::Phase::sentence});
            }
        }
        if (pieces.size() >= 2)
            applyTerminalCues(pieces);
        // Before Tindrel's own pass, which joins a slice with nothing to say to a spoken neighbour, as
        // it does any chunk that Tindrel could not voice.
        cutLongRuns(pieces);
        if (tindrel)
            applyTindrelTerminalCues(pieces);
        return pieces;
    }

    const ReadNowPlaybackPolicy& p;
    const CharText& t;
    const bool tindrel;
};

QStringList strings(const CharText& text, const std::vector<Span>& spans)
{
    QStringList out;
    out.reserve(qsizetype(spans.size()));
    for (Span s : spans)
        out.push_back(text.string(s));
    return out;
}

} // namespace

// Turns each run of whitespace into one space and drops it at both ends: "  a \n b " becomes "a
// b". Its result has no CR, and two spaces never stand side by side.
QString ReadNowChunker::normalizedText(const QString& text)
{
    QString out;
    out.reserve(text.size());
    const qsizetype n = text.size();
    // Scalar by scalar (a lone surrogate is no whitespace), each run between whitespace copied whole: a
    // list of every scalar of a text of millions of characters cost more than the cut itself.
    qsizetype runStart = 0;
    bool pendingSpace = false;
    const auto closeRun = [&](qsizetype end) {
        if (runStart >= end)
            return;
        // The space is written together with the run after it, so trailing whitespace leaves
        // nothing behind.
        if (pendingSpace)
            out.append(QChar(u' '));
        out.append(text.constData() + runStart, end - runStart);
    };
    for (qsizetype i = 0; i < n;) {
        const char32_t value = unicode::codePointAt(text, i);
        const qsizetype width = value > 0xFFFF ? 2 : 1;
        if (unicode::isWhitespace(value)) {
            closeRun(i);
            // Still false while out is empty, which drops leading whitespace.
            pendingSpace = !out.isEmpty();
            runStart = i + width;
        }
        i += width;
    }
    closeRun(n);
    return out;
}

// Indexes count up from 0 in reading order, and the chunk texts are cut from the normalised text,
// not from the one passed in.
QList<ReadNowChunk> ReadNowChunker::chunks(const QString& text, const std::optional<QString>& backendID) const
{
    const CharText normalized(normalizedText(text));
    const Cut cut(policy, normalized, isTindrelBackend(backendID));
    QList<ReadNowChunk> out;
    for (const Piece& piece : cut.run())
        out.push_back({qint64(out.size()), normalized.string(piece.span), piece.phase});
    return out;
}

// The kickoff before any repair, so it can differ from the first chunk that chunks() gives for the
// same text.
QString ReadNowChunker::kickoffChunk(const QString& text, const std::optional<QString>& backendID) const
{
    const CharText normalized(normalizedText(text));
    if (normalized.count() == 0)
        return {};
    return normalized.string(Cut(policy, normalized, isTindrelBackend(backendID)).kickoff());
}

QStringList ReadNowChunker::splitBridgeText(const QString& text,
                                            const std::optional<QString>& backendID) const
{
    const CharText normalized(normalizedText(text));
    const Cut cut(policy, normalized, isTindrelBackend(backendID));
    return strings(normalized, cut.splitBridge({0, normalized.count()}));
}

// The result counts characters of the normalised text; it is no offset into the string passed in.
qint64 ReadNowChunker::breakIndex(const QString& text, qint64 limit) const
{
    const CharText normalized(normalizedText(text));
    return Cut(policy, normalized, false).breakIndex({0, normalized.count()}, limit);
}

QStringList ReadNowChunker::sentenceChunks(const QString& text, qint64 targetCharacterCount,
                                           bool mergesShortTail) const
{
    const CharText normalized(normalizedText(text));
    const Cut cut(policy, normalized, false);
    return strings(normalized,
                   cut.sentenceChunks({0, normalized.count()}, targetCharacterCount, mergesShortTail));
}

// The token is taken as it is: a trailing space hides the comma before it and gives false.
bool ReadNowChunker::endsWithClauseBreak(const QString& token)
{
    const CharText t(token);
    return t.endsWithClauseBreak({0, t.count()});
}

// "walked to the" gives "walked to" and "the". If the text is just that one word, the first part
// is empty.
std::optional<std::pair<QString, QString>> ReadNowChunker::trailingFunctionWordSplit(const QString& text)
{
    const CharText t(normalizedText(text));
    const auto word = t.danglingFunctionWord({0, t.count()});
    if (!word)
        return std::nullopt;
    return std::pair{t.string(t.trimmed({0, word->a})), t.string(*word)};
}

qint64 ReadNowChunker::maximumCharacterCount(ReadNowChunk::Phase phase,
                                             const std::optional<QString>& backendID) const
{
    // The braces matter: with parentheses around QString() this line would declare a function. The
    // cap does not look at the text, so an empty one will do.
    const CharText empty{QString()};
    return Cut(policy, empty, isTindrelBackend(backendID)).repairCap(phase);
}

QString ReadNowChunker::chunkerVersion(const std::optional<QString>& backendID)
{
    if (isTindrelBackend(backendID))
        return QStringLiteral("read-now-chunker-v4-kokoro-terminal-cues");
    if (backendID && *backendID == EngineIdentifier::chatterboxTurbo4Bit)
        return QStringLiteral("read-now-chunker-v2-chatterbox-terminal-cues");
    return QStringLiteral("read-now-chunker-v1");
}

QList<ReadNowChunk> ReadNowPlaybackPolicy::chunks(const QString& text,
                                                  const std::optional<QString>& backendID) const
{
    return ReadNowChunker(*this).chunks(text, backendID);
}

// A text exactly at the threshold counts as a long read. Cut passes the length in characters, not
// in UTF-16 units.
qint64 ReadNowPlaybackPolicy::kickoffTarget(const std::optional<QString>& backendID, qint64 textLength) const
{
    if (!isTindrelBackend(backendID))
        return kickoffTargetCharacterCount;
    return textLength >= kokoroLongReadCharacterThreshold ? tindrelLongReadKickoffTargetCharacterCount
                                                          : kokoroKickoffTargetCharacterCount;
}

qint64 ReadNowPlaybackPolicy::kickoffHardLimit(const std::optional<QString>& backendID,
                                               qint64 textLength) const
{
    if (!isTindrelBackend(backendID))
        return kickoffHardLimitCharacterCount;
    // Tests the same threshold as kickoffTarget, so the target and the hard limit switch over at
    // the same length; a change to one condition belongs in both.
    return textLength >= kokoroLongReadCharacterThreshold ? tindrelLongReadKickoffHardLimitCharacterCount
                                                          : kokoroKickoffHardLimitCharacterCount;
}

} // namespace vz
