#pragma once
// The text between the normaliser's passes. It knows which character classes it may hold (a superset:
// a pass only adds what its replacements hold), so that a pass whose needed characters are absent is
// skipped without a scan, and it keeps two buffers that the passes write into in turn instead of a fresh
// copy of the whole text per pass.

#include "Vevozozu/text-preparation/detail/CharClasses.h"
#include "Vevozozu/text-preparation/detail/PassRegex.h"

#include <QString>
#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace vz::detail {

// Makes `out` a buffer of `size` code units of its own, keeping its allocation when it is ours alone
// and large enough.
inline void prepareBuffer(QString& out, qsizetype size)
{
    if (!out.isDetached() || out.capacity() < size) {
        out = QString();
        out.reserve(size + size / 2);
    }
    out.resize(size);
}

class PassText {
public:
    // `spare`, when given, is a buffer to write into (its contents are not used).
    explicit PassText(QString text, QString spare = {})
        : m_text(std::move(text)), m_spare(std::move(spare)), m_classes(classesOf(m_text))
    {
    }

    const QString& text() const { return m_text; }
    // Whether the text may hold a character of any of these classes.
    bool mayHold(uint32_t anyOf) const { return m_classes & anyOf; }
    QString take() { return std::move(m_text); }
    QString takeSpare() { return std::move(m_spare); }
    // For a rewrite outside the passes: it is written into the spare buffer, which then becomes the text,
    // and its classes are found anew.
    QString& spare() { return m_spare; }
    void adoptSpare()
    {
        std::swap(m_text, m_spare);
        m_classes = classesOf(m_text);
    }

    // One pass: every match of the pass's input replaced by the handler's text, inserted literally. The
    // handler receives the match and the pass's input, never a partly rewritten text, so the result is
    // the same as replacing from the last match to the first.
    template <typename Handler> void replace(const PassRegex& regex, Handler&& handler)
    {
        if (!regex.mayMatch(m_classes))
            return;
        const auto found = regex.matches(m_text);
        if (found.empty())
            return;
        std::vector<QString> replacements(found.size());
        qsizetype size = m_text.size();
        for (size_t i = found.size(); i-- > 0;) {
            replacements[i] = handler(found[i], std::as_const(m_text));
            size += replacements[i].size() - found[i].range().length;
            m_classes |= classesOf(replacements[i]);
        }
        // Spoken forms are longer than the written ones, so the text grows pass after pass: room to grow
        // keeps the two buffers.
        prepareBuffer(m_spare, size);
        spliceMatches(m_text.constData(), m_text.size(), found, replacements, m_spare.data());
        std::swap(m_text, m_spare);
    }

    template <typename Handler> void replace(const std::optional<PassRegex>& regex, Handler&& handler)
    {
        if (regex)
            replace(*regex, std::forward<Handler>(handler));
    }

private:
    QString m_text, m_spare;
    uint32_t m_classes;
};

// Passes run on a text of their own, for a rule called by itself.
template <typename Passes> QString onOwnText(const QString& text, Passes&& passes)
{
    PassText t(text);
    passes(t);
    return t.take();
}

} // namespace vz::detail
