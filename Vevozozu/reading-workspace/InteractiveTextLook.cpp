/*
 * Stores the family and colours, announcing only real changes, and builds a new font from the
 * family on each request.
 */
#include "Vevozozu/reading-workspace/InteractiveTextLook.h"

namespace vz {

void InteractiveTextLook::setFontFamily(const QString& family)
{
    if (m_fontFamily == family)
        return;
    m_fontFamily = family;
    emit fontFamilyChanged();
}

void InteractiveTextLook::setBaseTextColor(const QColor& color)
{
    if (m_baseTextColor == color)
        return;
    m_baseTextColor = color;
    emit baseTextColorChanged();
}

// The field is one of the colour members, passed by reference, so their setters share one check
// and one signal.
void InteractiveTextLook::setAccent(QColor& field, const QColor& color)
{
    if (field == color)
        return;
    field = color;
    emit accentColorsChanged();
}

QFont InteractiveTextLook::textFont(int pixelSize) const
{
    QFont font;
    // With no family set, QFont keeps the application's default.
    if (!m_fontFamily.isEmpty())
        font.setFamily(m_fontFamily);
    font.setPixelSize(pixelSize);
    return font;
}

QFont InteractiveTextLook::labelFont(int textPixelSize) const
{
    QFont font = textFont(textPixelSize);
    font.setPixelSize(10);
    font.setStyleHint(QFont::Monospace);
    return font;
}

} // namespace vz
