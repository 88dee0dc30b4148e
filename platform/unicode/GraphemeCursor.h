#pragma once
// Steps through the user-perceived characters (extended grapheme clusters) of one text. Text below
// U+0300 is decided without ICU (every such character is a cluster of its own, carriage return and line
// feed being one together); other text asks a break iterator made on first need.

#include <QString>
#include <memory>

namespace vz::unicode {

class GraphemeCursor {
public:
    // The text must outlive the cursor and stay unchanged.
    explicit GraphemeCursor(const QString& text);
    ~GraphemeCursor();
    GraphemeCursor(const GraphemeCursor&) = delete;
    GraphemeCursor& operator=(const GraphemeCursor&) = delete;

    // The end of the cluster that begins at `at`; the text's length at or past its end.
    qsizetype next(qsizetype at) const;
    bool isBoundary(qsizetype at) const;

private:
    struct Iterator;
    Iterator& iterator() const;

    const QString& m_text;
    mutable std::unique_ptr<Iterator> m_iterator;
};

} // namespace vz::unicode
