#include "Vevozozu/text-inspection/TextUtilities.h"

#include "platform/unicode/Unicode.h"

#include <QStringList>
#include <algorithm>

namespace vz {

namespace {

// ICU's \s: tab, line feed, form feed, carriage return and the separators (not U+000B, not U+0085).
bool isSpaceClass(char32_t c)
{
    return unicode::isWhitespace(c) && c != 0x0B && c != 0x85;
}

QString graphemePrefix(const QString& text, qint64 count)
{
    const unicode::GraphemeCursor characters(text);
    qsizetype end = 0;
    for (qint64 i = 0; i < count && end < text.size(); ++i)
        end = characters.next(end);
    return text.left(end);
}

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
    return from == 0 && to == text.size() ? text : text.mid(from, to - from);
}

QString truncatingAtWordBoundary(const QString& text, qint64 maxLength)
{
    const QString collapsed = collapsingWhitespace(text);
    if (unicode::graphemeCount(collapsed) <= maxLength)
        return collapsed;
    const qint64 budget = std::max<qint64>(maxLength - 3, 1);
    QString kept;
    qint64 keptLength = 0;
    for (const QString& word : collapsed.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const qint64 wordLength = unicode::graphemeCount(word);
        const qint64 joined = kept.isEmpty() ? wordLength : keptLength + 1 + wordLength;
        if (joined > budget)
            break;
        if (!kept.isEmpty())
            kept.append(QLatin1Char(' '));
        kept.append(word);
        keptLength = joined;
    }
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
    end = std::min(end, text.size());
    qsizetype n = 0;
    qsizetype t = start;
    const auto textCharacter = [&](qsizetype at) {
        return QStringView(text).mid(at, std::min(textCharacters.next(at), end) - at);
    };
    while (n < needle.size()) {
        const qsizetype nEnd = needleCharacters.next(n);
        const QStringView c = QStringView(needle).mid(n, nEnd - n);
        if (!isWhitespaceOnly(c)) {
            if (t >= end)
                return std::nullopt;
            const QStringView found = textCharacter(t);
            if (!sameCharacter(c, found))
                return std::nullopt;
            n = nEnd;
            t += found.size();
            continue;
        }
        n = nEnd;
        while (n < needle.size()) {
            const qsizetype next = needleCharacters.next(n);
            if (!isWhitespaceOnly(QStringView(needle).mid(n, next - n)))
                break;
            n = next;
        }
        while (t < end) {
            const QStringView found = textCharacter(t);
            if (!isWhitespaceOnly(found))
                break;
            t += found.size();
        }
    }
    return t;
}

} // namespace vz
