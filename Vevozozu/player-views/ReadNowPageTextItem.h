#pragma once
// The mini strip's page text: laid out once per page (bold runs included), at most two lines; the active
// word's colour is drawn over that layout, so moving the highlight repaints without a relayout.

#include "Vevozozu/app-state/derived/AttributedText.h"

#include <QColor>
#include <QFont>
#include <QQuickPaintedItem>
#include <QTextLayout>
#include <QtQml/qqmlregistration.h>

namespace vz {

class ReadNowPageTextItem : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        QVariant attributedText READ attributedText WRITE setAttributedText NOTIFY attributedTextChanged)
    Q_PROPERTY(QFont font READ font WRITE setFont NOTIFY fontChanged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(QColor blueColor READ blueColor WRITE setBlueColor NOTIFY colorChanged)
    Q_PROPERTY(QColor pinkColor READ pinkColor WRITE setPinkColor NOTIFY colorChanged)
    Q_PROPERTY(int maximumLineCount READ maximumLineCount WRITE setMaximumLineCount NOTIFY fontChanged)
    Q_PROPERTY(int lineCount READ lineCount NOTIFY layoutChanged)
    Q_PROPERTY(QString text READ text NOTIFY attributedTextChanged)

public:
    explicit ReadNowPageTextItem(QQuickItem* parent = nullptr);

    QVariant attributedText() const { return QVariant::fromValue(m_text); }
    void setAttributedText(const QVariant& value);
    void setText(const AttributedText& text);
    QString text() const { return m_text.text(); }
    QFont font() const { return m_font; }
    void setFont(const QFont& font);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    QColor blueColor() const { return m_blue; }
    void setBlueColor(const QColor& color);
    QColor pinkColor() const { return m_pink; }
    void setPinkColor(const QColor& color);
    int maximumLineCount() const { return m_maximumLineCount; }
    void setMaximumLineCount(int count);
    int lineCount() const { return m_visibleLines; }
    // How many layouts were made; a moving highlight must not add any.
    int layoutCount() const { return m_layoutCount; }
    // What the layout was given: the text, its marks bounded at the same positions.
    QString laidOutText() const { return m_layout.text(); }

    void paint(QPainter* painter) override;

signals:
    void attributedTextChanged();
    void fontChanged();
    void colorChanged();
    void layoutChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void relayout();
    QList<QTextLayout::FormatRange> colourRanges() const;

    AttributedText m_text;
    QFont m_font;
    QColor m_color = Qt::black;
    QColor m_blue = QColor(0x007AFF);
    QColor m_pink = QColor(0xFF2D55);
    int m_maximumLineCount = 2;
    QTextLayout m_layout;
    int m_visibleLines = 0;
    int m_layoutCount = 0;
};

} // namespace vz
