#pragma once
// A read's text, laid out once per paragraph and drawn over that layout, with the live highlights as
// colour runs given at draw time: moving the playing word or the pointer changes the highlight state and
// repaints the rectangles of the chunks it touches (at most four), never the layout. Only a change of
// text, chunks, size, search marks or base colour lays the text out again ("a rebuild").
//
// The view is as tall as its window and scrolls itself (contentY), so a long read costs the paint of one
// screen. Positions are UTF-16 indexes of the displayed text; hit tests land on grapheme clusters.

#include "Vevozozu/reading-workspace/InteractiveTextContent.h"
#include "Vevozozu/reading-workspace/InteractiveTextDecorations.h"
#include "Vevozozu/reading-workspace/InteractiveTextLook.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QQuickPaintedItem>
#include <QTextLayout>
#include <QtQml/qqmlregistration.h>
#include <memory>
#include <vector>

namespace vz {

class InteractiveTextAnnouncer;

class InteractiveTextView : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(vz::InteractiveTextContentSource* source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(vz::InteractiveTextLook* look READ look CONSTANT)
    Q_PROPERTY(qreal horizontalInset READ horizontalInset WRITE setHorizontalInset NOTIFY layoutChanged)
    Q_PROPERTY(qreal contentY READ contentY WRITE setContentY NOTIFY contentYChanged)
    Q_PROPERTY(qreal contentHeight READ contentHeight NOTIFY layoutChanged)
    Q_PROPERTY(int attributedTextRebuildCount READ attributedTextRebuildCount NOTIFY layoutChanged)

public:
    explicit InteractiveTextView(QQuickItem* parent = nullptr);
    ~InteractiveTextView() override;

    InteractiveTextContentSource* source() const { return m_source; }
    void setSource(InteractiveTextContentSource* source);
    // The font family and colours the text is drawn in.
    InteractiveTextLook* look() { return &m_look; }
    // The reading decorations, with the text's left edge.
    const InteractiveTextDecorations& decorations() const { return m_decorations; }
    qreal horizontalInset() const { return m_horizontalInset; }
    void setHorizontalInset(qreal inset);
    qreal contentY() const { return m_contentY; }
    // Clamped to the top and to the last screen of text.
    void setContentY(qreal y);
    qreal contentHeight() const { return m_contentHeight; }
    int attributedTextRebuildCount() const { return m_rebuildCount; }

    // Shows this input: a rebuild when a render key changed, else only the highlight transition.
    void applyContent(const InteractiveTextContent& content);
    // The UTF-16 index of the character under a point of the item, or none.
    std::optional<qint64> characterIndex(QPointF point) const;
    // In content coordinates (y from the text's top); empty when the range lies outside the text.
    QRectF rangeRect(const UTF16TextRange& range) const;
    const InteractiveTextInspectionLiveHighlightStateStore& liveHighlightStateStore() const
    {
        return m_store;
    }
    const QList<UTF16TextRange>& selectedRanges() const { return m_selection; }
    bool isTrackingTextSelection() const { return m_tracking; }
    // The chunks the last live transition recoloured, and the live transitions drawn so far.
    qsizetype lastRecolouredChunkCount() const { return m_lastRecoloured; }
    int liveTransitionCount() const { return m_transitions; }
    // The scroll step of the arrow keys: a line and its spacing.
    qreal lineStep() const;

    // What a screen reader reads: the shown text, the caret (the selection's end, else the spoken word or
    // passage, else the start); the decorations have the help naming the Playlist positions.
    QString displayedText() const { return m_rendered ? m_rendered->text : QString(); }
    qint64 accessibleCaret() const;
    // One character's box in item coordinates; empty outside the text.
    QRectF characterRect(qint64 index) const;
    // As the desktop asks: a selection made or dropped, a range brought into view.
    void selectRange(const std::optional<UTF16TextRange>& range);
    void scrollToRange(const UTF16TextRange& range);

    void paint(QPainter* painter) override;

signals:
    void sourceChanged();
    void layoutChanged();
    void contentYChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void hoverMoveEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Paragraph {
        qint64 start = 0;
        std::unique_ptr<QTextLayout> layout;
        qreal y = 0;
        qreal height = 0;
    };
    struct RenderKeys {
        QString text;
        QList<TextInspectionChunkSpan> chunkSpans;
        TextInspectionReadingTextSize readingTextSize = TextInspectionReadingTextSize::pt18;
        QList<UTF16TextRange> diffHighlightRanges;
        QColor diffHighlightColor;
        QList<UTF16TextRange> searchMatchRanges;
        std::optional<UTF16TextRange> activeSearchMatchRange;
        bool readingEnvironment = false;
        QList<TextInspectionItemSeparatorBoundary> itemSeparatorBoundaries;
        QColor baseTextColor;
        QString fontFamily;
        bool operator==(const RenderKeys&) const = default;
    };

    void refreshFromSource();
    void rebuild(const InteractiveTextContent& content);
    void relayout();
    // The bar beside the playing passage.
    void paintActivePassageBar(QPainter& painter) const;
    void applyLiveHighlightTransition(const InteractiveTextInspectionLiveHighlightTransition& transition);
    void scrollToActiveChunk();
    void scrollBy(qreal dy);
    // Every repaint of more than a few chunks goes through here, so that no chunk's rectangle narrows it.
    void repaintWhole();
    void updateContentRect(const QRectF& rect);
    qsizetype paragraphAt(qreal y) const;
    qsizetype firstParagraphEndingAfter(qint64 index) const;
    QList<QTextLayout::FormatRange> formatsFor(const Paragraph& paragraph) const;
    std::optional<qint64> cursorPosition(QPointF point) const;
    int textPixelSize() const;
    qreal topInset() const;

    QPointer<InteractiveTextContentSource> m_source;
    InteractiveTextLook m_look{this};
    qreal m_horizontalInset = 24;
    InteractiveTextDecorations m_decorations;

    std::optional<RenderKeys> m_rendered;
    QHash<TextInspectionChunkID, qsizetype> m_spanIndex;
    std::vector<Paragraph> m_paragraphs;
    qreal m_layoutWidth = -1;
    qreal m_contentHeight = 0;
    qreal m_contentY = 0;
    int m_rebuildCount = 0;
    bool m_wholeRepaintPending = true;
    InteractiveTextInspectionLiveHighlightStateStore m_store;
    qsizetype m_lastRecoloured = 0;
    int m_transitions = 0;
    qint64 m_returnRequest = 0;
    qint64 m_focusRequest = 0;

    QList<UTF16TextRange> m_selection;
    bool m_tracking = false;
    qint64 m_selectionAnchor = 0;
    std::optional<qint64> m_pressIndex;
    bool m_pressIsPlain = false;

    InteractiveTextAnnouncer* m_announcer = nullptr;
};

} // namespace vz
