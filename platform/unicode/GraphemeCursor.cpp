#include "platform/unicode/GraphemeCursor.h"

#include "platform/unicode/Unicode.h"

#include <unicode/brkiter.h>
#include <unicode/unistr.h>

namespace vz::unicode {

namespace {

// Between two code units below U+0300 there is always a cluster boundary, except inside CR LF.
bool plainPair(char16_t before, char16_t after)
{
    return before < 0x300 && after < 0x300 && !(before == u'\r' && after == u'\n');
}

} // namespace

struct GraphemeCursor::Iterator {
    icu::UnicodeString alias;
    std::unique_ptr<icu::BreakIterator> breaks;
};

GraphemeCursor::GraphemeCursor(const QString& text) : m_text(text) {}
GraphemeCursor::~GraphemeCursor() = default;

GraphemeCursor::Iterator& GraphemeCursor::iterator() const
{
    if (!m_iterator) {
        m_iterator = std::make_unique<Iterator>();
        m_iterator->alias = aliasOf(m_text);
        UErrorCode status = U_ZERO_ERROR;
        m_iterator->breaks.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status))
            m_iterator->breaks.reset();
        else
            m_iterator->breaks->setText(m_iterator->alias);
    }
    return *m_iterator;
}

qsizetype GraphemeCursor::next(qsizetype at) const
{
    const qsizetype n = m_text.size();
    if (at + 1 >= n)
        return n;
    if (at < 0)
        return 0;
    if (plainPair(m_text.at(at).unicode(), m_text.at(at + 1).unicode()))
        return at + 1;
    Iterator& it = iterator();
    if (!it.breaks)
        return at + 1;
    const int32_t end = it.breaks->following(int32_t(at));
    return end == icu::BreakIterator::DONE ? n : qsizetype(end);
}

bool GraphemeCursor::isBoundary(qsizetype at) const
{
    const qsizetype n = m_text.size();
    if (at <= 0 || at >= n)
        return at == 0 || at == n;
    if (plainPair(m_text.at(at - 1).unicode(), m_text.at(at).unicode()))
        return true;
    Iterator& it = iterator();
    return !it.breaks || it.breaks->isBoundary(int32_t(at));
}

} // namespace vz::unicode
