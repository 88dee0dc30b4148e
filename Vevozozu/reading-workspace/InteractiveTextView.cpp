/*
 * Draws the source's text as one QTextLayout per paragraph and turns pointer, wheel and key input
 * into scrolling, selection and reports to the source. Content enters through applyContent, which
 * lays the text out again only when a render key changed and otherwise repaints just the
 * highlights that moved. Paragraph positions leave out the top inset, rangeRect answers in content
 * coordinates, and characterRect and the events use the item's own, so conversions involve
 * topInset and m_contentY. While the button is held, m_tracking holds back highlight changes and
 * follow scrolling.
 */
#include "Vevozozu/reading-workspace/InteractiveTextView.h"

#include "Vevozozu/reading-workspace/detail/InteractiveTextAccessibility.h"
#include "platform/unicode/Unicode.h"

#include <QClipboard>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPainter>
#include <QTextLine>
#include <algorithm>
#include <cmath>

namespace vz {

namespace {

// A range may end exactly at the text's end: in a text of 5, {3, 2} fits and {4, 2} does not.
bool fits(const UTF16TextRange& range, qint64 length)
{
    return range.location >= 0 && range.length >= 0 && range.upperBound() <= length;
}

QTextCharFormat foreground(const QColor& color)
{
    QTextCharFormat format;
    format.setForeground(color);
    return format;
}

QTextCharFormat background(const QColor& color)
{
    QTextCharFormat format;
    format.setBackground(color);
    return format;
}

} // namespace

InteractiveTextView::InteractiveTextView(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setAcceptHoverEvents(true);
    setActiveFocusOnTab(true);
    setAntialiasing(true);
    installInteractiveTextAccessibility();
    m_announcer = new InteractiveTextAnnouncer(*this);
    // The family and the base colour are part of the layout; the other colours only draw over it.
    connect(&m_look, &InteractiveTextLook::fontFamilyChanged, this, &InteractiveTextView::refreshFromSource);
    connect(&m_look, &InteractiveTextLook::baseTextColorChanged, this,
            &InteractiveTextView::refreshFromSource);
    // Needed beside the refresh: without a source refreshFromSource() does nothing, while the last
    // text stays on show and is painted in this colour.
    connect(&m_look, &InteractiveTextLook::baseTextColorChanged, this, &InteractiveTextView::repaintWhole);
    connect(&m_look, &InteractiveTextLook::accentColorsChanged, this, &InteractiveTextView::repaintWhole);
}

InteractiveTextView::~InteractiveTextView() = default;

// A null source leaves the last content on screen. The old source is disconnected first, or its
// later changes would still trigger refreshes here.
void InteractiveTextView::setSource(InteractiveTextContentSource* source)
{
    if (m_source == source)
        return;
    if (m_source)
        disconnect(m_source, nullptr, this, nullptr);
    m_source = source;
    if (m_source)
        connect(m_source, &InteractiveTextContentSource::contentChanged, this,
                &InteractiveTextView::refreshFromSource);
    emit sourceChanged();
    refreshFromSource();
}

void InteractiveTextView::refreshFromSource()
{
    if (m_source)
        applyContent(m_source->content());
}

void InteractiveTextView::setHorizontalInset(qreal inset)
{
    if (qFuzzyCompare(m_horizontalInset, inset))
        return;
    m_horizontalInset = inset;
    relayout();
}

int InteractiveTextView::textPixelSize() const
{
    return m_rendered ? pointSize(m_rendered->readingTextSize) : 18;
}

qreal InteractiveTextView::topInset() const
{
    return 12;
}

// The font's line spacing plus the quarter of the text size that relayout() adds between lines in
// a reading environment, so 4.5 extra at 18.
qreal InteractiveTextView::lineStep() const
{
    if (!m_rendered)
        return 20;
    const int points = pointSize(m_rendered->readingTextSize);
    return 0.25 * points + QFontMetricsF(m_look.textFont(textPixelSize())).lineSpacing();
}

// Separates content that needs a rebuild from content that only moves highlights. The keys hold
// what the layout and the fixed marks depend on; the playing chunk, word and hover are not among
// them, so a playback step costs no layout. A new content field that changes the laid-out picture
// has to join the keys, or its change will not show until something else causes a rebuild.
void InteractiveTextView::applyContent(const InteractiveTextContent& content)
{
    RenderKeys keys{content.text,
                    content.chunkSpans,
                    content.readingTextSize,
                    content.diffHighlightRanges,
                    content.diffHighlightColor,
                    content.searchMatchRanges,
                    content.activeSearchMatchRange,
                    content.readingEnvironment,
                    content.itemSeparatorBoundaries,
                    m_look.baseTextColor(),
                    m_look.fontFamily()};
    // Read before the keys are replaced below, or the old match would be lost and a new one could
    // not be told from it.
    const std::optional<UTF16TextRange> previousMatch =
        m_rendered ? m_rendered->activeSearchMatchRange : std::nullopt;
    if (m_rendered && *m_rendered == keys) {
        if (const auto transition = m_store.apply(content.liveHighlightState(), m_tracking))
            applyLiveHighlightTransition(*transition);
    } else {
        // The old text and help are kept for the announcer, which is told only after the new
        // layout stands. m_rendered has to be set before rebuild(), because relayout() reads it.
        const QString previousText = displayedText();
        const QString previousHelp = m_decorations.playlistPositionsHelp();
        if (!m_rendered || m_rendered->itemSeparatorBoundaries != keys.itemSeparatorBoundaries)
            m_decorations.describePlaylistPositions(keys.itemSeparatorBoundaries);
        m_rendered = std::move(keys);
        rebuild(content);
        if (m_rendered->text != previousText)
            m_announcer->textReplaced(previousText);
        if (m_decorations.playlistPositionsHelp() != previousHelp)
            m_announcer->helpChanged();
    }
    m_announcer->caretOrSelectionMayHaveMoved();
    // Following, then focus, then the selected match; a return to playback wins over the match.
    if (content.followPlaybackEnabled && !m_tracking)
        scrollToActiveChunk();
    // Requests are counters: a value that differs from the last one seen acts once, and content
    // repeating it does not take the keyboard again.
    if (content.focusRequest != m_focusRequest) {
        m_focusRequest = content.focusRequest;
        forceActiveFocus(Qt::OtherFocusReason);
    }
    const bool returned = content.returnRequest != m_returnRequest;
    m_returnRequest = content.returnRequest;
    // Only a newly selected match scrolls, so later content with the same match leaves the user's
    // position alone. In a view 400 high the match's top lands at 100, unless the text's ends
    // prevent it.
    if (content.activeSearchMatchRange != previousMatch && !returned && content.activeSearchMatchRange &&
        content.activeSearchMatchRange->length > 0) {
        const QRectF match = rangeRect(*content.activeSearchMatchRange);
        if (!match.isNull())
            setContentY(match.top() - height() / 4);
    }
}

// Runs with m_rendered already holding the new keys. The live state is taken over whole, without a
// transition, because everything is repainted anyway.
void InteractiveTextView::rebuild(const InteractiveTextContent& content)
{
    ++m_rebuildCount;
    m_spanIndex.clear();
    m_spanIndex.reserve(content.chunkSpans.size());
    for (qsizetype i = 0; i < content.chunkSpans.size(); ++i)
        m_spanIndex.insert(content.chunkSpans[i].id(), i);
    // Real layout widths are at least 1, so -1 makes relayout() run although the item's width is
    // unchanged.
    m_layoutWidth = -1;
    relayout();
    // The selection survives as far as the new text reaches.
    const qint64 length = content.text.size();
    QList<UTF16TextRange> kept;
    // With a new length of 10, {8, 5} becomes {8, 2}, {12, 3} is dropped and {10, 3} stays as an
    // empty range.
    for (const UTF16TextRange& range : std::as_const(m_selection))
        if (range.location >= 0 && range.location <= length)
            kept.append({range.location, std::min(range.length, length - range.location)});
    m_selection = kept;
    m_store.resetApplied(content.liveHighlightState());
    emit layoutChanged();
    repaintWhole();
}

// The gutter is measured first since it narrows the text: a width of 600 with 24 on both sides
// leaves 552. An unchanged width ends the work early, so a caller whose text or font changed must
// first set m_layoutWidth to -1, as rebuild() does.
void InteractiveTextView::relayout()
{
    if (!m_rendered)
        return;
    m_decorations.measureGutter(m_rendered->readingEnvironment, m_rendered->itemSeparatorBoundaries,
                                m_horizontalInset, m_look.labelFont(textPixelSize()));
    const qreal width = std::max<qreal>(1, this->width() - m_decorations.leftInset() - m_horizontalInset);
    if (width == m_layoutWidth)
        return;
    m_layoutWidth = width;
    const QString& text = m_rendered->text;
    const QFont font = m_look.textFont(textPixelSize());
    const qreal spacing = m_rendered->readingEnvironment ? 0.25 * pointSize(m_rendered->readingTextSize) : 0;
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    m_paragraphs.clear();
    qreal y = 0;
    qint64 start = 0;
    // The comparison includes text.size(), so an empty text gets one empty paragraph, and one
    // letter followed by a line break gives paragraphs at 0 and 2. The break is in no layout but
    // is counted in start, so paragraph.start plus a position in the layout is an index into the
    // whole text.
    while (start <= text.size()) {
        qint64 end = text.indexOf(u'\n', start);
        if (end < 0)
            end = text.size();
        Paragraph paragraph;
        paragraph.start = start;
        // The marks bounded at the same positions: a letter with thousands of them takes the layout seconds.
        paragraph.layout = std::make_unique<QTextLayout>(
            unicode::withMarksBoundedForLayout(text.mid(start, end - start)), font);
        paragraph.layout->setTextOption(option);
        paragraph.layout->setCacheEnabled(true);
        paragraph.y = y;
        paragraph.layout->beginLayout();
        qreal lineY = 0;
        for (QTextLine line = paragraph.layout->createLine(); line.isValid();
             line = paragraph.layout->createLine()) {
            // The width has to be set before height() is read, since setting it fills the line. An
            // empty paragraph still gets one line, so blank lines take up room.
            line.setLineWidth(width);
            line.setPosition(QPointF(0, lineY));
            lineY += line.height() + spacing;
        }
        paragraph.layout->endLayout();
        paragraph.height = lineY;
        y += lineY;
        m_paragraphs.push_back(std::move(paragraph));
        start = end + 1;
    }
    m_contentHeight = y + 2 * topInset();
    // Only now can rangeRect() answer, since it walks the paragraphs just built.
    m_decorations.layOut(m_rendered->readingEnvironment, m_rendered->itemSeparatorBoundaries,
                         [this](const UTF16TextRange& range) { return rangeRect(range); });
    // Clamps the old offset to the new content height. setContentY() does not repaint when the
    // offset stays the same, hence the repaintWhole() below.
    setContentY(m_contentY);
    emit layoutChanged();
    repaintWhole();
}

void InteractiveTextView::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // A new size is a new backing store, blank outside what is painted into it.
    if (newGeometry.size() != oldGeometry.size())
        repaintWhole();
    if (newGeometry.width() != oldGeometry.width())
        relayout();
    else if (newGeometry.height() != oldGeometry.height())
        setContentY(m_contentY);
}

// With 1000 of content in a view of 400 the offset runs from 0 to 600; a text shorter than the
// view stays at 0. Callers rely on the clamp and pass targets beyond either end.
void InteractiveTextView::setContentY(qreal y)
{
    const qreal bottom = std::max<qreal>(0, m_contentHeight - height());
    const qreal clamped = std::clamp<qreal>(y, 0, bottom);
    if (clamped == m_contentY)
        return;
    m_contentY = clamped;
    emit contentYChanged();
    repaintWhole();
}

// Finds the last paragraph starting at or above y, which is without the top inset. A y above the
// text gives the first paragraph, one below it the last. With no paragraphs the answer is still 0,
// so callers check for that before indexing.
qsizetype InteractiveTextView::paragraphAt(qreal y) const
{
    const auto it = std::upper_bound(m_paragraphs.cbegin(), m_paragraphs.cend(), y,
                                     [](qreal value, const Paragraph& p) { return value < p.y; });
    return it == m_paragraphs.cbegin() ? 0 : std::distance(m_paragraphs.cbegin(), it) - 1;
}

// The same search by text index. A line break belongs to the paragraph it ends: with paragraphs at
// 0 and 3, index 2 gives the first.
qsizetype InteractiveTextView::firstParagraphEndingAfter(qint64 index) const
{
    const auto it = std::upper_bound(m_paragraphs.cbegin(), m_paragraphs.cend(), index,
                                     [](qint64 value, const Paragraph& p) { return value < p.start; });
    return it == m_paragraphs.cbegin() ? 0 : std::distance(m_paragraphs.cbegin(), it) - 1;
}

// Unites the full boxes of the lines the range touches, so the result is as wide as the text
// column even for one word. A range outside the text gives a null rectangle, which callers have to
// test for.
QRectF InteractiveTextView::rangeRect(const UTF16TextRange& range) const
{
    if (!m_rendered || !fits(range, m_rendered->text.size()) || m_paragraphs.empty())
        return {};
    QRectF rect;
    for (auto i = std::size_t(firstParagraphEndingAfter(range.location)); i < m_paragraphs.size(); ++i) {
        const Paragraph& p = m_paragraphs[i];
        if (p.start > range.upperBound())
            break;
        const qint64 from = std::max<qint64>(range.location - p.start, 0);
        const qint64 to = std::min<qint64>(range.upperBound() - p.start, p.layout->text().size());
        for (int l = 0; l < p.layout->lineCount(); ++l) {
            const QTextLine line = p.layout->lineAt(l);
            // Touching ends count: a line holding 0 to 9 is included for a range starting at 10.
            if (line.textStart() + line.textLength() < from || line.textStart() > to)
                continue;
            const QRectF lineRect = line.rect().translated(m_decorations.leftInset(), p.y + topInset());
            rect = rect.isNull() ? lineRect : rect.united(lineRect);
        }
    }
    return rect;
}

void InteractiveTextView::repaintWhole()
{
    m_wholeRepaintPending = true;
    update();
}

// The scene graph calls this with the GUI thread blocked, so the flag needs no lock. Once it is
// cleared, single rectangles can be requested again.
QSGNode* InteractiveTextView::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data)
{
    m_wholeRepaintPending = false;
    return QQuickPaintedItem::updatePaintNode(oldNode, data);
}

void InteractiveTextView::updateContentRect(const QRectF& rect)
{
    // The painted item takes a whole repaint followed by a rectangle before the next frame as that
    // rectangle alone: a new text would show only its playing chunk over what the old one left.
    if (rect.isNull() || m_wholeRepaintPending)
        return;
    // Turns content into item coordinates and adds 2 pixels on each side: a top of 500 at offset
    // 480 becomes 18.
    const QRectF shown = rect.translated(0, -m_contentY).adjusted(-2, -2, 2, 2);
    const QRectF visible = shown.intersected(QRectF(0, 0, width(), height()));
    if (!visible.isEmpty())
        update(visible.toAlignedRect());
}

void InteractiveTextView::applyLiveHighlightTransition(
    const InteractiveTextInspectionLiveHighlightTransition& transition)
{
    // Only the affected chunks and the two word ranges are repainted; their colours come from the
    // store's applied state at paint time.
    ++m_transitions;
    m_lastRecoloured = 0;
    for (const TextInspectionChunkID& chunk : affectedChunks(transition)) {
        const auto index = m_spanIndex.constFind(chunk);
        if (index == m_spanIndex.constEnd())
            continue;
        ++m_lastRecoloured;
        // From the left edge: the playing passage's bar stands in the gutter.
        QRectF rect = rangeRect(m_rendered->chunkSpans[*index].range);
        if (!rect.isNull())
            rect.setLeft(0);
        updateContentRect(rect);
    }
    // Both states matter: the old word and hover have to lose their colour and the new ones gain
    // it.
    for (const auto* state : {&transition.from, &transition.to}) {
        if (state->activeWordRange)
            updateContentRect(rangeRect(*state->activeWordRange));
        if (state->hoveredTarget && state->hoveredTarget->wordRange)
            updateContentRect(rangeRect(*state->hoveredTarget->wordRange));
    }
}

// Collects one paragraph's marks, with later entries drawn over earlier ones: changes, matches,
// the selected match, the selection, then the text colours of the hovered and playing passages.
QList<QTextLayout::FormatRange> InteractiveTextView::formatsFor(const Paragraph& paragraph) const
{
    QList<QTextLayout::FormatRange> formats;
    const qint64 start = paragraph.start;
    const qint64 end = start + paragraph.layout->text().size();
    const qint64 length = m_rendered->text.size();
    // Cuts a range to this paragraph, in positions relative to its start: for a paragraph from 100
    // to 150, a range from 140 to 170 gives position 40 and length 10. The rest is added when the
    // following paragraphs are painted.
    const auto add = [&](const UTF16TextRange& range, const QTextCharFormat& format) {
        if (!fits(range, length) || range.upperBound() <= start || range.location >= end)
            return;
        const qint64 from = std::max(range.location, start);
        const qint64 to = std::min(range.upperBound(), end);
        formats.append({int(from - start), int(to - from), format});
    };
    // Both lists are ascending: only the ranges that reach into this paragraph are looked at.
    const auto addAll = [&](const QList<UTF16TextRange>& ranges, const QTextCharFormat& format) {
        // Finds the first range ending after the paragraph's start. The binary search needs ranges
        // that ascend without overlapping, or it could miss some.
        auto first =
            std::lower_bound(ranges.cbegin(), ranges.cend(), start,
                             [](const UTF16TextRange& r, qint64 value) { return r.upperBound() <= value; });
        for (; first != ranges.cend() && first->location < end; ++first)
            add(*first, format);
    };
    if (m_rendered->diffHighlightColor.isValid())
        addAll(m_rendered->diffHighlightRanges, background(m_rendered->diffHighlightColor));
    QColor match = m_look.matchColor();
    match.setAlphaF(0.22);
    addAll(m_rendered->searchMatchRanges, background(match));
    if (m_rendered->activeSearchMatchRange) {
        QColor active = m_look.matchColor();
        active.setAlphaF(0.45);
        add(*m_rendered->activeSearchMatchRange, background(active));
    }
    for (const UTF16TextRange& range : m_selection)
        add(range, background(m_look.selectionColor()));

    const InteractiveTextInspectionLiveHighlightState& state = m_store.appliedState();
    const auto active = tintedActiveChunk(state);
    const auto hovered = tintedHoveredChunk(state);
    const auto tint = [&](const std::optional<TextInspectionChunkID>& chunk) {
        if (!chunk)
            return;
        const auto index = m_spanIndex.constFind(*chunk);
        if (index == m_spanIndex.constEnd())
            return;
        const TextInspectionChunkSpan& span = m_rendered->chunkSpans[*index];
        const auto role = chunkHighlightRole(span.id(), active, hovered, state.clickToJumpEnabled);
        if (role == InteractiveTextInspectionChunkHighlightRole::active)
            add(span.range, foreground(m_look.activeColor()));
        else if (role == InteractiveTextInspectionChunkHighlightRole::hovered)
            add(span.range, foreground(m_look.hoverColor()));
    };
    tint(hovered);
    // Added after the hovered chunk, so the playing one's colour wins.
    tint(active);
    // A hovered word inside the tinted playing chunk is left out and keeps the playing colour.
    if (state.clickToJumpEnabled && state.hoveredTarget && state.hoveredTarget->wordRange &&
        std::optional(state.hoveredTarget->chunkID) != active)
        add(*state.hoveredTarget->wordRange, foreground(m_look.hoverColor()));
    if (state.usesWordTiming && state.activeWordRange)
        add(*state.activeWordRange, foreground(m_look.activeColor()));
    return formats;
}

void InteractiveTextView::paint(QPainter* painter)
{
    if (!m_rendered || m_paragraphs.empty())
        return;
    painter->setPen(m_look.baseTextColor());
    // Paragraph tops leave out the inset, so at offset 100 top is 88 and a paragraph at 200 is
    // drawn at 112. The decorations below get m_contentY itself, because their positions came from
    // rangeRect(), which includes the inset.
    const qreal top = m_contentY - topInset();
    for (auto i = std::size_t(paragraphAt(top)); i < m_paragraphs.size(); ++i) {
        const Paragraph& p = m_paragraphs[i];
        if (p.y > top + height())
            break;
        p.layout->draw(painter, QPointF(m_decorations.leftInset(), p.y - top), formatsFor(p));
    }
    if (m_rendered->readingEnvironment) {
        m_decorations.paint(*painter, m_look, m_look.labelFont(textPixelSize()), m_contentY, height(),
                            width() - m_horizontalInset);
        paintActivePassageBar(*painter);
    }
}

void InteractiveTextView::paintActivePassageBar(QPainter& painter) const
{
    const qreal top = m_contentY;
    const auto& active = m_store.appliedState().activeChunkID;
    if (!active)
        return;
    const auto index = m_spanIndex.constFind(*active);
    if (index == m_spanIndex.constEnd())
        return;
    const QRectF chunk = rangeRect(m_rendered->chunkSpans[*index].range);
    if (chunk.isNull())
        return;
    painter.setPen(Qt::NoPen);
    painter.setBrush(m_look.activeColor());
    // With an inset of 24 the bar covers 19 to 21, between the gutter's number, which ends at 18,
    // and the text.
    painter.drawRoundedRect(QRectF(m_decorations.leftInset() - 5, chunk.top() - top, 2, chunk.height()), 1,
                            1);
}

// Answers with a position between characters, for selecting. Above the text it gives 0 and below
// it a position in the last line, so a drag that leaves the text still has an end.
std::optional<qint64> InteractiveTextView::cursorPosition(QPointF point) const
{
    if (!m_rendered || m_paragraphs.empty())
        return std::nullopt;
    const qreal y = point.y() + m_contentY - topInset();
    const qreal x = point.x() - m_decorations.leftInset();
    if (y < 0)
        return 0;
    const Paragraph& p = m_paragraphs[std::size_t(paragraphAt(y))];
    const int lines = p.layout->lineCount();
    for (int l = 0; l < lines; ++l) {
        const QTextLine line = p.layout->lineAt(l);
        if (y < p.y + line.y() + line.height() || l == lines - 1)
            return p.start + line.xToCursor(x, QTextLine::CursorBetweenCharacters);
    }
    return p.start;
}

// Stricter than cursorPosition(): a point beside a line, on an empty line or in the space between
// lines gives none, so blank areas hit no character.
std::optional<qint64> InteractiveTextView::characterIndex(QPointF point) const
{
    if (!m_rendered || m_paragraphs.empty())
        return std::nullopt;
    const qreal y = point.y() + m_contentY - topInset();
    const qreal x = point.x() - m_decorations.leftInset();
    if (x < 0 || y < 0)
        return std::nullopt;
    const Paragraph& p = m_paragraphs[std::size_t(paragraphAt(y))];
    for (int l = 0; l < p.layout->lineCount(); ++l) {
        const QTextLine line = p.layout->lineAt(l);
        const qreal lineTop = p.y + line.y();
        if (y < lineTop || y >= lineTop + line.height())
            continue;
        if (x >= line.naturalTextWidth() || line.textLength() == 0)
            return std::nullopt;
        // The cluster whose left edge lies at or before x; xToCursor answers grapheme boundaries only.
        const int cursor = line.xToCursor(x, QTextLine::CursorOnCharacter);
        // xToCursor() can answer the position after the line's last character, which may already
        // belong to the next line; the minimum keeps the index on this one.
        const qint64 index = p.start + std::min(cursor, line.textStart() + line.textLength() - 1);
        return index < m_rendered->text.size() ? std::optional(index) : std::nullopt;
    }
    return std::nullopt;
}

// In a view of 400 with m at 30, a passage 60 high lands at 200, one 300 high at 70 so that it
// ends at 370, and one 350 high at 30, since it cannot fit between both margins.
void InteractiveTextView::scrollToActiveChunk()
{
    const auto& active = m_store.appliedState().activeChunkID;
    if (!active || !m_rendered)
        return;
    const auto index = m_spanIndex.constFind(*active);
    if (index == m_spanIndex.constEnd())
        return;
    const QRectF target = rangeRect(m_rendered->chunkSpans[*index].range);
    const qreal visibleHeight = height();
    if (target.isNull() || target.height() <= 0 || visibleHeight <= 1 || width() <= 1)
        return;
    // The playing passage stays put while it is inside the margins with its top in the upper half.
    const qreal m = m_rendered->readingEnvironment ? lineStep() : 0;
    const qreal top = m_contentY;
    const bool innerEmpty = visibleHeight - 2 * m < 0;
    const bool inside = target.top() >= top + m && target.bottom() <= top + visibleHeight - m;
    if (!innerEmpty && inside && target.top() <= top + visibleHeight / 2)
        return;
    // A short passage lands with its top at the middle, a tall one high enough to end m above the edge.
    const qreal offset = 2 * m + target.height() > visibleHeight
                             ? m
                             : std::min(visibleHeight - m - target.height(), visibleHeight / 2);
    const qreal newTop =
        std::clamp<qreal>(target.top() - offset, 0, std::max<qreal>(0, m_contentHeight - visibleHeight));
    // A passage too tall to count as inside is placed anew at each call; this keeps an unchanged
    // result from scrolling.
    if (std::abs(newTop - top) > 0.5)
        setContentY(newTop);
}

// The first that applies is taken: the end of the selection, the start of the playing word, the
// start of the playing chunk, or 0.
qint64 InteractiveTextView::accessibleCaret() const
{
    for (const UTF16TextRange& range : m_selection)
        if (range.length > 0)
            return range.upperBound();
    const InteractiveTextInspectionLiveHighlightState& state = m_store.appliedState();
    if (state.usesWordTiming && state.activeWordRange && m_rendered &&
        fits(*state.activeWordRange, m_rendered->text.size()))
        return state.activeWordRange->location;
    if (state.activeChunkID && m_rendered) {
        const auto index = m_spanIndex.constFind(*state.activeChunkID);
        if (index != m_spanIndex.constEnd() &&
            fits(m_rendered->chunkSpans[*index].range, m_rendered->text.size()))
            return m_rendered->chunkSpans[*index].range.location;
    }
    return 0;
}

// Answers in item coordinates, with the scroll offset taken off, unlike rangeRect(). A line break
// gets a box of no width at the end of its paragraph.
QRectF InteractiveTextView::characterRect(qint64 index) const
{
    if (!m_rendered || index < 0 || index >= m_rendered->text.size() || m_paragraphs.empty())
        return {};
    const Paragraph& p = m_paragraphs[std::size_t(firstParagraphEndingAfter(index))];
    const int at = int(index - p.start);
    const int length = int(p.layout->text().size());
    // A paragraph's line break stands at the end of its last line.
    const QTextLine line = p.layout->lineForTextPosition(std::min(at, std::max(length - 1, 0)));
    if (!line.isValid())
        return {};
    const qreal from = at < length ? line.cursorToX(at) : line.naturalTextWidth();
    const qreal to = at < length ? line.cursorToX(at + 1) : from;
    // In right-to-left text the next cursor position lies to the left, hence the minimum and the
    // absolute width.
    return QRectF(m_decorations.leftInset() + std::min(from, to), p.y + topInset() + line.y() - m_contentY,
                  std::abs(to - from), line.height());
}

// No range, an empty one or one outside the text clears the selection.
void InteractiveTextView::selectRange(const std::optional<UTF16TextRange>& range)
{
    const qint64 length = m_rendered ? m_rendered->text.size() : 0;
    QList<UTF16TextRange> next;
    if (range && range->length > 0 && fits(*range, length))
        next = {*range};
    if (next == m_selection)
        return;
    m_selection = next;
    repaintWhole();
    m_announcer->caretOrSelectionMayHaveMoved();
}

void InteractiveTextView::scrollToRange(const UTF16TextRange& range)
{
    const QRectF rect = rangeRect(range);
    if (rect.isNull())
        return;
    // Moving through the text by hand: following playback stops, as a scroll of the user's does.
    if (m_source)
        m_source->userNavigation();
    if (rect.top() < m_contentY || rect.bottom() > m_contentY + height())
        setContentY(rect.top() - height() / 4);
}

void InteractiveTextView::scrollBy(qreal dy)
{
    setContentY(m_contentY + dy);
}

void InteractiveTextView::hoverMoveEvent(QHoverEvent* event)
{
    if (m_source && !m_tracking)
        m_source->pointerMoved(characterIndex(event->position()));
    QQuickPaintedItem::hoverMoveEvent(event);
}

void InteractiveTextView::hoverLeaveEvent(QHoverEvent* event)
{
    if (m_source)
        m_source->pointerMoved(std::nullopt);
    QQuickPaintedItem::hoverLeaveEvent(event);
}

// Begins a click or a drag; the release decides which. The pressed character and the selection
// anchor are kept apart, since a press on blank space hits no character but still anchors a
// selection.
void InteractiveTextView::mousePressEvent(QMouseEvent* event)
{
    if (m_rendered && m_rendered->readingEnvironment)
        forceActiveFocus(Qt::MouseFocusReason);
    m_pressIndex = characterIndex(event->position());
    m_pressIsPlain = (event->modifiers() &
                      (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) == 0;
    m_selectionAnchor = cursorPosition(event->position()).value_or(0);
    if (!m_selection.isEmpty())
        repaintWhole();
    m_selection.clear();
    m_tracking = true;
    m_announcer->caretOrSelectionMayHaveMoved();
    event->accept();
}

void InteractiveTextView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_tracking)
        return;
    // A drag may run either way: anchor 20 and pointer at 12 give {12, 8}.
    const qint64 at = cursorPosition(event->position()).value_or(m_selectionAnchor);
    const UTF16TextRange range{std::min(at, m_selectionAnchor), std::abs(at - m_selectionAnchor)};
    m_selection = range.length > 0 ? QList<UTF16TextRange>{range} : QList<UTF16TextRange>{};
    // Dragging past the edges scrolls the text along.
    if (event->position().y() < 0)
        scrollBy(event->position().y());
    else if (event->position().y() > height())
        scrollBy(event->position().y() - height());
    repaintWhole();
    m_announcer->caretOrSelectionMayHaveMoved();
}

void InteractiveTextView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_tracking)
        return;
    const bool selected = hasNonEmptySelection(m_selection);
    // Reported while m_tracking still holds, so content the source sends back at once does not
    // scroll to the playing passage.
    if (selected && m_source)
        m_source->userNavigation();
    m_tracking = false;
    // Highlight changes held back during the press arrive here as one transition.
    if (const auto transition = m_store.releaseDeferredState())
        applyLiveHighlightTransition(*transition);
    m_announcer->caretOrSelectionMayHaveMoved();
    // A click needs a plain press on a character and no selection made since; the index reported
    // is the pressed one, not the one under the release.
    if (!selected && m_pressIsPlain && m_pressIndex && m_source) {
        m_source->plainClick(*m_pressIndex);
        if (m_rendered && m_rendered->readingEnvironment)
            forceActiveFocus(Qt::MouseFocusReason);
    }
    m_pressIndex.reset();
    event->accept();
}

void InteractiveTextView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click selects; it is no jump.
    m_tracking = true;
    // The release that follows finds no plain press, so plainClick() is not called for the second
    // click.
    m_pressIsPlain = false;
    m_pressIndex.reset();
    event->accept();
}

void InteractiveTextView::wheelEvent(QWheelEvent* event)
{
    // Pixel deltas are used as they come; a wheel notch of 120 moves three lines. Qt's delta is
    // positive for scrolling up, so the sign is turned: one notch up with a step of 26 gives -78.
    const qreal dy = event->pixelDelta().isNull() ? -event->angleDelta().y() / 120.0 * 3 * lineStep()
                                                  : -event->pixelDelta().y();
    if (dy == 0) {
        event->ignore();
        return;
    }
    if (m_source)
        m_source->userNavigation();
    scrollBy(dy);
    event->accept();
}

void InteractiveTextView::keyPressEvent(QKeyEvent* event)
{
    const bool modified = (event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier |
                                                 Qt::MetaModifier)) != 0;
    const int key = event->key();
    if (event->matches(QKeySequence::Copy)) {
        // The copy comes from the content's text, not from the layouts, whose marks are bounded.
        // With no selection the clipboard stays as it is.
        if (!m_selection.isEmpty() && m_rendered)
            QGuiApplication::clipboard()->setText(
                m_rendered->text.mid(m_selection.front().location, m_selection.front().length));
        event->accept();
        return;
    }
    if (event->matches(QKeySequence::SelectAll)) {
        if (m_source)
            m_source->userNavigation();
        if (m_rendered)
            m_selection = {{0, m_rendered->text.size()}};
        repaintWhole();
        m_announcer->caretOrSelectionMayHaveMoved();
        event->accept();
        return;
    }
    // Left and Right scroll nothing here but still count as the user's navigation, as do Up and
    // Down with a modifier.
    const bool navigation = key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_PageUp ||
                            key == Qt::Key_PageDown || key == Qt::Key_Home || key == Qt::Key_End ||
                            key == Qt::Key_Left || key == Qt::Key_Right;
    if (!navigation) {
        QQuickPaintedItem::keyPressEvent(event);
        return;
    }
    if (m_source)
        m_source->userNavigation();
    if (modified && (key == Qt::Key_Up || key == Qt::Key_Down)) {
        event->accept();
        return;
    }
    switch (key) {
    case Qt::Key_Up:
        scrollBy(-lineStep());
        break;
    case Qt::Key_Down:
        scrollBy(lineStep());
        break;
    // One line stays in view from page to page: a height of 400 with a step of 26 moves 374.
    case Qt::Key_PageUp:
        scrollBy(-(height() - lineStep()));
        break;
    case Qt::Key_PageDown:
        scrollBy(height() - lineStep());
        break;
    case Qt::Key_Home:
        setContentY(0);
        break;
    case Qt::Key_End:
        // Lies past the last offset; setContentY() clamps it to the end.
        setContentY(m_contentHeight);
        break;
    default:
        break;
    }
    event->accept();
}

} // namespace vz
