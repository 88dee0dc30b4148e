/*
 * Builds a caseless, decomposed copy of a text together with a table that leads from positions in
 * the copy back to the original. The constructor walks the text once: plain Latin units come from
 * a table built on first use, and other stretches go through ICU one combining sequence at a time.
 * A hit in the folded text is handed to originalRange(), which turns it down unless it starts and
 * ends on whole characters of the original.
 */
#include "platform/unicode/CaselessCanonicalText.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <array>
#include <string>

namespace vz::unicode {

namespace {

const icu::Normalizer2& nfd()
{
    static const icu::Normalizer2* instance = [] {
        UErrorCode status = U_ZERO_ERROR;
        const icu::Normalizer2* n = icu::Normalizer2::getNFDInstance(status);
        Q_ASSERT(U_SUCCESS(status) && n);
        return n;
    }();
    return *instance;
}

// NFD(fold(NFD(s))): the canonical caseless form.
icu::UnicodeString foldSequence(const icu::UnicodeString& sequence)
{
    // One status runs through both normalisations, so a failure in either gives the input back
    // unfolded.
    UErrorCode status = U_ZERO_ERROR;
    icu::UnicodeString decomposed = nfd().normalize(sequence, status);
    // Folding can leave text that is no longer in NFD, hence the second pass.
    decomposed.foldCase(U_FOLD_CASE_DEFAULT);
    icu::UnicodeString result = nfd().normalize(decomposed, status);
    return U_SUCCESS(status) ? result : sequence;
}

// The folded form of each code point below U+0300 standing alone: Latin text never calls ICU.
struct LatinFolding {
    std::array<char16_t, 4> units{};
    quint8 length = 0;
};

const std::array<LatinFolding, 0x300>& latinFoldings()
{
    static const std::array<LatinFolding, 0x300> table = [] {
        std::array<LatinFolding, 0x300> made{};
        for (char16_t c = 0; c < 0x300; ++c) {
            const icu::UnicodeString folded = foldSequence(icu::UnicodeString(c));
            LatinFolding& entry = made[c];
            entry.length = quint8(std::min<int32_t>(folded.length(), 4));
            for (int32_t i = 0; i < entry.length; ++i)
                entry.units[i] = folded.charAt(i);
        }
        return made;
    }();
    return table;
}

// An unpaired surrogate counts as a code point of one unit, so the caller always moves forward.
qsizetype codePointEnd(const QString& text, qsizetype at)
{
    if (at + 1 < text.size() && text.at(at).isHighSurrogate() && text.at(at + 1).isLowSurrogate())
        return at + 2;
    return at + 1;
}

} // namespace

// For "Éa" the folded text is "e", U+0301, "a" and the offsets are 0, -1, 1, 2: É starts at 0, its
// accent has no place of its own, "a" is at 1 and the end is 2.
CaselessCanonicalText::CaselessCanonicalText(const QString& text) : m_text(text), m_characters(text)
{
    const auto& latin = latinFoldings();
    const icu::Normalizer2& decomposition = nfd();
    const char16_t* units = reinterpret_cast<const char16_t*>(text.utf16());
    const qsizetype n = text.size();
    // Written through raw buffers, grown when a long folding needs it: this runs over every unit of a
    // text the user searches.
    std::u16string folded(size_t(n + n / 8 + 16), u'\0');
    m_originalOffset.assign(folded.size() + 1, -1);
    size_t w = 0;
    const auto grow = [&](size_t needed) {
        folded.resize(std::max(folded.size() * 2, w + needed + 1));
        m_originalOffset.resize(folded.size() + 1, -1);
    };
    qsizetype at = 0;
    while (at < n) {
        const char16_t unit = units[at];
        // The next unit matters too: an "e" followed by U+0301 must take the slow path, or the
        // mark would be cut from its base.
        if (unit < 0x300 && (at + 1 == n || units[at + 1] < 0x300)) {
            const LatinFolding& f = latin[unit];
            // Room for the longest table entry, four units, and one more.
            if (w + 5 > folded.size()) [[unlikely]]
                grow(4);
            m_originalOffset[w] = qint32(at);
            folded[w] = f.units[0];
            if (f.length > 1) [[unlikely]]
                for (int i = 1; i < f.length; ++i)
                    folded[w + size_t(i)] = f.units[size_t(i)];
            w += f.length;
            ++at;
            continue;
        }
        // One combining sequence: this code point and the ones that attach to it.
        qsizetype end = codePointEnd(text, at);
        while (end < n && !decomposition.hasBoundaryBefore(UChar32(codePointAt(text, end))))
            end = codePointEnd(text, end);
        const icu::UnicodeString sequence(false, units + at, int32_t(end - at));
        const icu::UnicodeString f = foldSequence(sequence);
        if (w + size_t(f.length()) + 1 > folded.size())
            grow(size_t(f.length()));
        m_originalOffset[w] = qint32(at);
        for (int32_t i = 0; i < f.length(); ++i)
            folded[w + size_t(i)] = f.charAt(i);
        w += size_t(f.length());
        at = end;
    }
    // The end gets an offset as well, so that a match reaching the end of the text can be mapped.
    m_originalOffset[w] = qint32(n);
    m_originalOffset.resize(w + 1);
    m_folded = QString(reinterpret_cast<const QChar*>(folded.data()), qsizetype(w));
}

QString CaselessCanonicalText::fold(const QString& text)
{
    return fromIcu(foldSequence(aliasOf(text)));
}

std::optional<Range> CaselessCanonicalText::originalRange(qsizetype foldedFrom, qsizetype foldedTo) const
{
    if (foldedFrom < 0 || foldedTo > m_folded.size() || foldedFrom > foldedTo)
        return std::nullopt;
    const qint32 from = m_originalOffset[size_t(foldedFrom)];
    const qint32 to = m_originalOffset[size_t(foldedTo)];
    // An offset alone is not enough. In "\r\n" both units start a sequence, yet they form one
    // character, so the folded range [0, 1) is refused here.
    if (from < 0 || to < 0 || !m_characters.isBoundary(from) || !m_characters.isBoundary(to))
        return std::nullopt;
    return Range{from, to - from};
}

} // namespace vz::unicode
