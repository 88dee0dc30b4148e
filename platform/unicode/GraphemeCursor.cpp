#include "platform/unicode/GraphemeCursor.h"

#include "platform/unicode/Unicode.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace vz::unicode {

namespace {

// Between two code units below U+0300 there is always a cluster boundary, except inside CR LF.
bool plainPair(char16_t before, char16_t after)
{
    return before < 0x300 && after < 0x300 && !(before == u'\r' && after == u'\n');
}

char32_t codePointBefore(const QString& text, qsizetype at)
{
    if (at >= 2 && text.at(at - 1).isLowSurrogate() && text.at(at - 2).isHighSurrogate())
        return QChar::surrogateToUcs4(text.at(at - 2), text.at(at - 1));
    return text.at(at - 1).unicode();
}

int clusterBreak(char32_t c)
{
    return u_getIntPropertyValue(UChar32(c), UCHAR_GRAPHEME_CLUSTER_BREAK);
}

// The rules of UAX #29 that need no context beyond the two code points: a break is certain around
// controls (except CR LF), and between two code points that neither extend, join nor belong to the
// sequences that bind (Hangul syllables, regional indicator pairs, prepended marks, emoji ZWJ sequences).
// Otherwise the break iterator decides.
enum class Boundary { yes, no, ask };

Boundary boundaryBetween(char32_t before, char32_t after)
{
    const int b = clusterBreak(before), a = clusterBreak(after);
    if (b == U_GCB_CR && a == U_GCB_LF)
        return Boundary::no;
    const auto control = [](int k) { return k == U_GCB_CONTROL || k == U_GCB_CR || k == U_GCB_LF; };
    if (control(b) || control(a))
        return Boundary::yes;
    if (a == U_GCB_EXTEND || a == U_GCB_ZWJ || a == U_GCB_SPACING_MARK)
        return Boundary::ask;
    switch (b) {
    case U_GCB_PREPEND:
    case U_GCB_L:
    case U_GCB_V:
    case U_GCB_T:
    case U_GCB_LV:
    case U_GCB_LVT:
    case U_GCB_REGIONAL_INDICATOR:
    case U_GCB_ZWJ:
        return Boundary::ask;
    default:
        return Boundary::yes;
    }
}

// Making a character iterator costs far more than pointing one at another text: one per thread, shared
// by the cursors, pointed at a cursor's text when that cursor needs it.
struct SharedIterator {
    std::unique_ptr<icu::BreakIterator> breaks;
    icu::UnicodeString alias;
    quint64 owner = 0;
};

SharedIterator& sharedIterator()
{
    thread_local SharedIterator shared = [] {
        SharedIterator made;
        UErrorCode status = U_ZERO_ERROR;
        made.breaks.reset(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
        if (U_FAILURE(status))
            made.breaks.reset();
        return made;
    }();
    return shared;
}

quint64 nextCursorID()
{
    thread_local quint64 counter = 0;
    return ++counter;
}

} // namespace

GraphemeCursor::GraphemeCursor(const QString& text)
    : m_text(text), m_units(reinterpret_cast<const char16_t*>(text.utf16())), m_size(text.size()),
      m_id(nextCursorID())
{
}

icu::BreakIterator* GraphemeCursor::iterator() const
{
    SharedIterator& shared = sharedIterator();
    if (!shared.breaks)
        return nullptr;
    if (shared.owner != m_id) {
        shared.alias = aliasOf(m_text);
        shared.breaks->setText(shared.alias);
        shared.owner = m_id;
    }
    return shared.breaks.get();
}

qsizetype GraphemeCursor::nextByProperties(qsizetype at) const
{
    const qsizetype n = m_text.size();
    if (at + 1 >= n)
        return n;
    if (at < 0)
        return 0;
    if (plainPair(m_text.at(at).unicode(), m_text.at(at + 1).unicode()))
        return at + 1;
    const char32_t here = codePointAt(m_text, at);
    const qsizetype after = at + (here > 0xFFFF ? 2 : 1);
    if (after >= n)
        return n;
    if (boundaryBetween(here, codePointAt(m_text, after)) == Boundary::yes)
        return after;
    icu::BreakIterator* breaks = iterator();
    if (!breaks)
        return after;
    const int32_t end = breaks->following(int32_t(at));
    return end == icu::BreakIterator::DONE ? n : qsizetype(end);
}

bool GraphemeCursor::isBoundary(qsizetype at) const
{
    const qsizetype n = m_text.size();
    if (at <= 0 || at >= n)
        return at == 0 || at == n;
    const QChar before = m_text.at(at - 1), after = m_text.at(at);
    if (plainPair(before.unicode(), after.unicode()))
        return true;
    if (before.isHighSurrogate() && after.isLowSurrogate())
        return false; // inside a code point
    switch (boundaryBetween(codePointBefore(m_text, at), codePointAt(m_text, at))) {
    case Boundary::yes:
        return true;
    case Boundary::no:
        return false;
    case Boundary::ask:
        break;
    }
    icu::BreakIterator* breaks = iterator();
    return !breaks || breaks->isBoundary(int32_t(at));
}

} // namespace vz::unicode
