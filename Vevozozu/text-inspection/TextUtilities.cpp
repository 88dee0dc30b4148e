/*
 * Turns captured text into a trimmed single line, shortens it at word boundaries, and matches a
 * fragment against a text whose whitespace may differ. Truncation collapses first, and collapsing
 * ends by trimming, so lengths are counted on the text that would be shown. Matching walks needle
 * and text with two separate code-unit positions: plain units are compared directly, and grapheme
 * clusters are looked up where a unit may combine with its neighbour. No state is kept between
 * calls.
 */
#include "Vevozozu/text-inspection/TextUtilities.h"

#include "platform/unicode/Unicode.h"

#include <QStringList>
#include <algorithm>

namespace vz {

namespace {

// Whitespace by code unit, ASCII without a call.
inline bool isSpaceUnit(char16_t unit)
{
    if (unit < 0x80)
        return unit == u' ' || (unit >= 0x09 && unit <= 0x0D);
    return unicode::isWhitespace(unit);
}

// ICU's \s: tab, line feed, form feed, carriage return and the separators (not U+000B, not U+0085).
bool isSpaceClass(char32_t c)
{
    return unicode::isWhitespace(c) && c != 0x0B && c != 0x85;
}

QString graphemePrefix(const QString& text, qint64 count)
{
    const unicode::GraphemeCursor characters(text);
    qsizetype end = 0;
    // Stopping at the end of the text makes a count larger than the text return all of it; a count
    // of zero or less returns an empty string.
    for (qint64 i = 0; i < count && end < text.size(); ++i)
        end = characters.next(end);
    return text.left(end);
}

// A longer cluster passes when all its scalars are whitespace: CR LF, which is one cluster, does,
// while a space carrying a combining accent does not.
bool isWhitespaceOnly(QStringView character)
{
    if (character.size() == 1)
        return unicode::isWhitespace(character.front().unicode());
    for (const auto& scalar : unicode::scalars(character.toString()))
        if (!unicode::isWhitespace(scalar.value))
            return false;
    return true;
}

bool sameCharacter(QStringView a, QStringView b)
{
    if (a.size() == 1 && b.size() == 1)
        return a.front() == b.front();
    return a == b || unicode::canonicallyEqual(a.toString(), b.toString());
}

} // namespace

QString collapsingWhitespace(const QString& text)
{
    QString collapsed;
    collapsed.reserve(text.size());
    bool inRun = false;
    for (const auto& scalar : unicode::scalars(text)) {
        if (isSpaceClass(scalar.value)) {
            if (!inRun)
                collapsed.append(QLatin1Char(' '));
            inRun = true;
            continue;
        }
        inRun = false;
        collapsed.append(QStringView(text).mid(scalar.offset, scalar.width));
    }
    // Trimming removes the one space that a run at either end left. It also uses the wider
    // whitespace set, so U+000B or U+0085 disappears at the ends although it stays as it is
    // between words.
    return trimmingWhitespace(collapsed);
}

QString trimmingWhitespace(const QString& text)
{
    // Every White_Space character lies in the Basic Multilingual Plane: code units decide.
    qsizetype from = 0, to = text.size();
    while (from < to && unicode::isWhitespace(text.at(from).unicode()))
        ++from;
    while (to > from && unicode::isWhitespace(text.at(to - 1).unicode()))
        --to;
    // Text with nothing to trim is returned as it came, sharing its data. Text of whitespace alone
    // leaves from equal to to and becomes empty.
    return from == 0 && to == text.size() ? text : text.mid(from, to - from);
}

QString truncatingAtWordBoundary(const QString& text, qint64 maxLength)
{
    const QString collapsed = collapsingWhitespace(text);
    if (unicode::graphemeCount(collapsed) <= maxLength)
        return collapsed;
    // Three characters are set aside for the dots. With maxLength 10, "alpha beta gamma" has a
    // budget of 7: "alpha" takes 5, "beta" would make 5 + 1 + 4 = 10, so the result is "alpha...".
    // Below a maxLength of 4 the budget stays 1.
    const qint64 budget = std::max<qint64>(maxLength - 3, 1);
    QString kept;
    qint64 keptLength = 0;
    for (const QString& word : collapsed.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const qint64 wordLength = unicode::graphemeCount(word);
        const qint64 joined = kept.isEmpty() ? wordLength : keptLength + 1 + wordLength;
        // The first word that does not fit ends the loop, so a shorter word further on is not
        // pulled forward and the result stays a beginning of the text.
        if (joined > budget)
            break;
        if (!kept.isEmpty())
            kept.append(QLatin1Char(' '));
        kept.append(word);
        keptLength = joined;
    }
    // A first word longer than the budget is cut between characters: "internationalisation" at
    // maxLength 10 gives "interna...".
    if (kept.isEmpty())
        kept = graphemePrefix(collapsed, budget);
    return kept + QStringLiteral("...");
}

bool containsNonWhitespace(const QString& text)
{
    for (const auto& scalar : unicode::scalars(text))
        if (!unicode::isWhitespace(scalar.value))
            return true;
    return false;
}

std::optional<qsizetype> whitespaceTolerantMatchEnd(const QString& needle, const QString& text,
                                                    qsizetype start, qsizetype end)
{
    const unicode::GraphemeCursor characters(text);
    return whitespaceTolerantMatchEnd(needle, text, characters, start, end);
}

std::optional<qsizetype> whitespaceTolerantMatchEnd(const QString& needle, const QString& text,
                                                    const unicode::GraphemeCursor& textCharacters,
                                                    qsizetype start, qsizetype end)
{
    const unicode::GraphemeCursor needleCharacters(needle);
    // An end beyond the text is cut to its size because units are read through raw pointers below.
    // The start is used as given, so it must not be negative.
    end = std::min(end, text.size());
    const qsizetype needleEnd = needle.size();
    const char16_t* nu = reinterpret_cast<const char16_t*>(needle.utf16());
    const char16_t* tu = reinterpret_cast<const char16_t*>(text.utf16());
    // A code unit below U+0300 not followed by one that could attach to it is a character of its own.
    const auto plainAt = [](const char16_t* units, qsizetype at, qsizetype limit) {
        // CR LF is split into two units here although it is one cluster; both are whitespace, so
        // the run loops below still take the pair.
        return units[at] < 0x300 && (at + 1 >= limit || units[at + 1] < 0x300);
    };
    const auto textCharacter = [&](qsizetype at) {
        // A cluster that reaches past end is cut there, so nothing beyond the limit takes part in
        // the comparison.
        return QStringView(text).mid(at, std::min(textCharacters.next(at), end) - at);
    };
    qsizetype n = 0;
    qsizetype t = start;
    while (n < needleEnd) {
        // The common case first: the same plain character on both sides.
        if (t < end && nu[n] == tu[t] && plainAt(nu, n, needleEnd) && plainAt(tu, t, end) &&
            !isSpaceUnit(nu[n])) {
            // Whitespace is kept out of this path: with needle "a b" and text "a  b", pairing the
            // spaces one for one would leave the second space facing "b" and fail the match.
            ++n;
            ++t;
            continue;
        }
        const bool plainNeedle = plainAt(nu, n, needleEnd);
        const bool needleSpace =
            plainNeedle ? isSpaceUnit(nu[n])
                        : isWhitespaceOnly(QStringView(needle).mid(n, needleCharacters.next(n) - n));
        if (!needleSpace) {
            if (t >= end)
                return std::nullopt;
            if (plainNeedle && plainAt(tu, t, end)) {
                if (nu[n] != tu[t])
                    return std::nullopt;
                ++n;
                ++t;
                continue;
            }
            const qsizetype nEnd = needleCharacters.next(n);
            const QStringView found = textCharacter(t);
            if (!sameCharacter(QStringView(needle).mid(n, nEnd - n), found))
                return std::nullopt;
            n = nEnd;
            t += found.size();
            continue;
        }
        // A run of whitespace in the needle takes any run of whitespace in the text, none included.
        while (n < needleEnd) {
            const qsizetype next = needleCharacters.next(n);
            if (!(plainAt(nu, n, needleEnd) ? isSpaceUnit(nu[n])
                                            : isWhitespaceOnly(QStringView(needle).mid(n, next - n))))
                break;
            n = next;
        }
        // The text's run is consumed apart from the needle's, so their lengths need not agree.
        // Whitespace ending the needle takes the text's whole run as well: "a b " in "a b  c" ends
        // at 5, just before the "c".
        while (t < end) {
            if (plainAt(tu, t, end)) {
                if (!isSpaceUnit(tu[t]))
                    break;
                ++t;
                continue;
            }
            const QStringView found = textCharacter(t);
            if (!isWhitespaceOnly(found))
                break;
            t += found.size();
        }
    }
    return t;
}

} // namespace vz
