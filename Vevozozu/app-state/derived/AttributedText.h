#pragma once
// A text with character attributes, as the player draws it: strongly emphasised (bold) ranges and a
// foreground colour. Runs cover only attributed stretches, in text order, never overlapping; setting
// attributes on a range that overlaps earlier ones sets them again there.

#include "word-timing/UTF16TextRange.h"

#include <QList>
#include <QString>
#include <optional>
#include <vector>

namespace vz {

enum class TextColor { systemPink, systemBlue };

struct TextAttributes {
    bool stronglyEmphasized = false;
    std::optional<TextColor> foregroundColor;
    bool isPlain() const { return !stronglyEmphasized && !foregroundColor; }
    bool operator==(const TextAttributes&) const = default;
};

struct AttributedRun {
    UTF16TextRange range;
    TextAttributes attributes;
    bool operator==(const AttributedRun&) const = default;
};

class AttributedText {
public:
    explicit AttributedText(QString text = {}) : m_text(std::move(text)) {}

    const QString& text() const { return m_text; }
    QList<AttributedRun> runs() const;

    // Whether a UTF-16 range lies within the text and neither end splits a surrogate pair.
    bool isCharacterRange(const UTF16TextRange& range) const;
    // Out-of-text or pair-splitting ranges are ignored.
    void setStronglyEmphasized(const UTF16TextRange& range);
    void setForegroundColor(const UTF16TextRange& range, TextColor color);

    bool operator==(const AttributedText& other) const
    {
        return m_text == other.m_text && runs() == other.runs();
    }

private:
    void ensureAttributes();

    QString m_text;
    std::vector<TextAttributes> m_attributes; // per UTF-16 unit, made on the first mark
};

} // namespace vz
