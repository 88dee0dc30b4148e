#pragma once
// How an interactive text is drawn: the font family with the fonts made from it, and the colours of the
// text, its live highlights, search marks, selection and reading decorations. The view that holds it lays
// its text out again when the family or the base colour changes (both are part of the layout) and only
// repaints for the other colours.

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace vz {

class InteractiveTextLook : public QObject {
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString fontFamily READ fontFamily WRITE setFontFamily NOTIFY fontFamilyChanged)
    Q_PROPERTY(QColor baseTextColor READ baseTextColor WRITE setBaseTextColor NOTIFY baseTextColorChanged)
    Q_PROPERTY(QColor activeColor READ activeColor WRITE setActiveColor NOTIFY accentColorsChanged)
    Q_PROPERTY(QColor hoverColor READ hoverColor WRITE setHoverColor NOTIFY accentColorsChanged)
    Q_PROPERTY(QColor matchColor READ matchColor WRITE setMatchColor NOTIFY accentColorsChanged)
    Q_PROPERTY(QColor selectionColor READ selectionColor WRITE setSelectionColor NOTIFY accentColorsChanged)
    Q_PROPERTY(QColor separatorColor READ separatorColor WRITE setSeparatorColor NOTIFY accentColorsChanged)
    Q_PROPERTY(QColor secondaryColor READ secondaryColor WRITE setSecondaryColor NOTIFY accentColorsChanged)

public:
    explicit InteractiveTextLook(QObject* parent = nullptr) : QObject(parent) {}

    QString fontFamily() const { return m_fontFamily; }
    void setFontFamily(const QString& family);
    QColor baseTextColor() const { return m_baseTextColor; }
    void setBaseTextColor(const QColor& color);
    QColor activeColor() const { return m_activeColor; }
    void setActiveColor(const QColor& color) { setAccent(m_activeColor, color); }
    QColor hoverColor() const { return m_hoverColor; }
    void setHoverColor(const QColor& color) { setAccent(m_hoverColor, color); }
    QColor matchColor() const { return m_matchColor; }
    void setMatchColor(const QColor& color) { setAccent(m_matchColor, color); }
    QColor selectionColor() const { return m_selectionColor; }
    void setSelectionColor(const QColor& color) { setAccent(m_selectionColor, color); }
    QColor separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const QColor& color) { setAccent(m_separatorColor, color); }
    QColor secondaryColor() const { return m_secondaryColor; }
    void setSecondaryColor(const QColor& color) { setAccent(m_secondaryColor, color); }

    // The text's font at a pixel size, and the reads' numbers in the gutter.
    QFont textFont(int pixelSize) const;
    QFont labelFont(int textPixelSize) const;

signals:
    void fontFamilyChanged();
    void baseTextColorChanged();
    // A colour drawn over the laid-out text changed: a highlight, a mark, the selection or a decoration.
    void accentColorsChanged();

private:
    void setAccent(QColor& field, const QColor& color);

    QString m_fontFamily;
    QColor m_baseTextColor{Qt::black};
    QColor m_activeColor{0x0a, 0x84, 0xff};
    QColor m_hoverColor{0x30, 0xd1, 0x58};
    QColor m_matchColor{0xff, 0xd6, 0x0a};
    QColor m_selectionColor{0x99, 0xc8, 0xff};
    QColor m_separatorColor{0xc6, 0xc6, 0xc8};
    QColor m_secondaryColor{0x8a, 0x8a, 0x8e};
};

} // namespace vz
