#pragma once
// Steps through the user-perceived characters (extended grapheme clusters) of one text. Most breaks are
// decided from the two code points around them (text below U+0300 without even looking them up); the
// sequences that bind by context (combining marks, emoji joined by ZWJ, Hangul syllables, flags) ask ICU's
// break iterator, one per thread shared by every cursor.

#include <QString>

#include <unicode/uversion.h>

U_NAMESPACE_BEGIN
class BreakIterator;
U_NAMESPACE_END

namespace vz::unicode {

class GraphemeCursor {
public:
    // The text must outlive the cursor and stay unchanged.
    explicit GraphemeCursor(const QString& text);
    GraphemeCursor(const GraphemeCursor&) = delete;
    GraphemeCursor& operator=(const GraphemeCursor&) = delete;

    // The end of the cluster that begins at `at`; the text's length at or past its end.
    qsizetype next(qsizetype at) const
    {
        // Between two code units below U+0300 there is always a boundary, except inside CR LF.
        if (at >= 0 && at + 1 < m_size) {
            const char16_t here = m_units[at], after = m_units[at + 1];
            if (here < 0x300 && after < 0x300 && !(here == u'\r' && after == u'\n'))
                return at + 1;
        }
        return nextByProperties(at);
    }
    bool isBoundary(qsizetype at) const;

private:
    qsizetype nextByProperties(qsizetype at) const;
    // The thread's iterator over this cursor's text; none when ICU has none to give.
    icu::BreakIterator* iterator() const;

    const QString& m_text;
    const char16_t* m_units;
    qsizetype m_size;
    quint64 m_id; // which cursor the thread's iterator was last pointed at for
};

} // namespace vz::unicode
