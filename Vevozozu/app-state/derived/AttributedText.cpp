#include "Vevozozu/app-state/derived/AttributedText.h"

namespace vz {

QList<AttributedRun> AttributedText::runs() const
{
    QList<AttributedRun> runs;
    const qint64 n = qint64(m_attributes.size());
    for (qint64 i = 0; i < n;) {
        qint64 j = i + 1;
        while (j < n && m_attributes[j] == m_attributes[i])
            ++j;
        if (!m_attributes[i].isPlain())
            runs.append({{i, j - i}, m_attributes[i]});
        i = j;
    }
    return runs;
}

bool AttributedText::isCharacterRange(const UTF16TextRange& range) const
{
    const qint64 length = m_text.size();
    if (range.location < 0 || range.length < 0 || range.location > length ||
        range.length > length - range.location)
        return false;
    const auto splitsPair = [&](qint64 at) {
        return at > 0 && at < length && m_text.at(at - 1).isHighSurrogate() && m_text.at(at).isLowSurrogate();
    };
    return !splitsPair(range.location) && !splitsPair(range.upperBound());
}

void AttributedText::ensureAttributes()
{
    if (m_attributes.empty())
        m_attributes.resize(size_t(m_text.size()));
}

void AttributedText::setStronglyEmphasized(const UTF16TextRange& range)
{
    if (!isCharacterRange(range) || range.length == 0)
        return;
    ensureAttributes();
    for (qint64 i = range.location; i < range.upperBound(); ++i)
        m_attributes[size_t(i)].stronglyEmphasized = true;
}

void AttributedText::setForegroundColor(const UTF16TextRange& range, TextColor color)
{
    if (!isCharacterRange(range) || range.length == 0)
        return;
    ensureAttributes();
    for (qint64 i = range.location; i < range.upperBound(); ++i)
        m_attributes[size_t(i)].foregroundColor = color;
}

} // namespace vz
