/*
 * Breaks styled text into lines and paints them with the colours laid over the finished layout.
 * The setters sort changes into two kinds: text, bold ranges, font, line limit and width go
 * through relayout, while colours only ask for a repaint. relayout leaves m_layout and
 * m_visibleLines behind for paint, so a new setter that affects glyph positions must call it
 * before update. Run ranges are used directly as layout positions, which holds only while the text
 * given to the layout keeps every offset.
 */
#include "Vevozozu/player-views/ReadNowPageTextItem.h"

#include "platform/unicode/Unicode.h"

#include <QPainter>
#include <QTextCharFormat>
#include <cmath>

namespace vz {
namespace {

// Whether two texts differ only in their colours, so the layout stands.
bool sameLayout(const AttributedText& a, const AttributedText& b)
{
    if (a.text() != b.text())
        return false;
    // Bold ranges are compared as the runs are cut. One bold run over 0–6 and two over 0–3 and 3–6
    // count as different, which costs an extra layout but cannot leave an outdated one standing.
    QList<UTF16TextRange> boldA, boldB;
    for (const AttributedRun& run : a.runs())
        if (run.attributes.stronglyEmphasized)
            boldA.append(run.range);
    for (const AttributedRun& run : b.runs())
        if (run.attributes.stronglyEmphasized)
            boldB.append(run.range);
    return boldA == boldB;
}

} // namespace

ReadNowPageTextItem::ReadNowPageTextItem(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void ReadNowPageTextItem::setAttributedText(const QVariant& value)
{
    // QML hands over either an AttributedText or a plain string; the string becomes text without
    // runs, and an unset value becomes empty text.
    if (value.canConvert<AttributedText>())
        setText(value.value<AttributedText>());
    else
        setText(AttributedText(value.toString()));
}

void ReadNowPageTextItem::setText(const AttributedText& text)
{
    if (text == m_text)
        return;
    // Has to be worked out before m_text is overwritten, since it compares the new text with the
    // old.
    const bool relayoutNeeded = !sameLayout(text, m_text);
    m_text = text;
    if (relayoutNeeded)
        relayout();
    update();
    emit attributedTextChanged();
}

void ReadNowPageTextItem::setFont(const QFont& font)
{
    if (font == m_font)
        return;
    m_font = font;
    relayout();
    update();
    emit fontChanged();
}

void ReadNowPageTextItem::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
    emit colorChanged();
}

void ReadNowPageTextItem::setBlueColor(const QColor& color)
{
    if (color == m_blue)
        return;
    m_blue = color;
    update();
    emit colorChanged();
}

void ReadNowPageTextItem::setPinkColor(const QColor& color)
{
    if (color == m_pink)
        return;
    m_pink = color;
    update();
    emit colorChanged();
}

void ReadNowPageTextItem::setMaximumLineCount(int count)
{
    if (count == m_maximumLineCount)
        return;
    m_maximumLineCount = count;
    relayout();
    update();
    // maximumLineCount names fontChanged as its notify signal, so listeners to the font wake up
    // here too.
    emit fontChanged();
}

void ReadNowPageTextItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // Only the width decides the line breaks. relayout sets the implicit height, which can resize
    // the item and lead back here; ignoring height changes ends that circle.
    if (newGeometry.width() != oldGeometry.width()) {
        relayout();
        update();
    }
}

void ReadNowPageTextItem::relayout()
{
    ++m_layoutCount;
    m_layout.clearLayout();
    // The marks bounded at the same positions: a letter with thousands of them takes the layout seconds.
    m_layout.setText(unicode::withMarksBoundedForLayout(m_text.text()));
    m_layout.setFont(m_font);
    QList<QTextLayout::FormatRange> bold;
    QTextCharFormat boldFormat;
    boldFormat.setFontWeight(QFont::Bold);
    for (const AttributedRun& run : m_text.runs())
        if (run.attributes.stronglyEmphasized)
            bold.append({int(run.range.location), int(run.range.length), boldFormat});
    m_layout.setFormats(bold);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_layout.setTextOption(option);
    // An item that has not been sized yet has width 0; the lines still get a width of at least 1.
    const double lineWidth = std::max(width(), 1.0);
    double y = 0;
    int lines = 0;
    m_layout.beginLayout();
    // Runs until the text is used up and createLine returns an invalid line. The line limit plays
    // no part yet, so lines past it exist in the layout too.
    for (QTextLine line = m_layout.createLine(); line.isValid(); line = m_layout.createLine()) {
        line.setLineWidth(lineWidth);
        line.setPosition(QPointF(0, y));
        y += line.height();
        ++lines;
    }
    m_layout.endLayout();
    // Five lines with a limit of 2 leave 2 visible; at 17.3 each they add up to 34.6, and the
    // implicit height becomes 35.
    const int visible = std::min(lines, m_maximumLineCount);
    double height = 0;
    for (int i = 0; i < visible; ++i)
        height += m_layout.lineAt(i).height();
    setImplicitHeight(std::ceil(height));
    // layoutChanged speaks for lineCount alone: a relayout that ends with the same number of
    // visible lines sends nothing.
    if (visible != m_visibleLines) {
        m_visibleLines = visible;
        emit layoutChanged();
    }
}

QList<QTextLayout::FormatRange> ReadNowPageTextItem::colourRanges() const
{
    QList<QTextLayout::FormatRange> ranges;
    for (const AttributedRun& run : m_text.runs()) {
        if (!run.attributes.foregroundColor)
            continue;
        QTextCharFormat format;
        // Any colour other than systemBlue is drawn in the pink.
        format.setForeground(*run.attributes.foregroundColor == TextColor::systemBlue ? m_blue : m_pink);
        if (run.attributes.stronglyEmphasized)
            format.setFontWeight(QFont::Bold);
        ranges.append({int(run.range.location), int(run.range.length), format});
    }
    return ranges;
}

void ReadNowPageTextItem::paint(QPainter* painter)
{
    if (m_visibleLines == 0)
        return;
    painter->setPen(m_color);
    // The third line and on are cut off.
    double clipHeight = 0;
    for (int i = 0; i < m_visibleLines; ++i)
        clipHeight += m_layout.lineAt(i).height();
    // draw paints every line of the layout, so the clip is what enforces the limit.
    painter->setClipRect(QRectF(0, 0, width(), clipHeight));
    m_layout.draw(painter, QPointF(0, 0), colourRanges());
}

} // namespace vz
