/*
 * Collects the desktop's colours into one palette and resolves theme colours against it.
 * ReadNowSystemAppearance rebuilds its palette when the colour scheme, the compositing or the
 * application palette changes, and signals only if the result differs. ReadNowThemeColors::resolve
 * then turns a theme's roles into concrete colours and applies the same compare, store, signal
 * order, so listeners read the new values.
 */
#include "Vevozozu/player-views/ReadNowThemeColors.h"

#include "platform/appearance/SystemColorScheme.h"
#include "platform/windowing/DesktopCompositing.h"

#include <QGuiApplication>
#include <algorithm>

namespace vz {

ReadNowSystemPalette ReadNowSystemPalette::from(const QPalette& palette, std::optional<bool> prefersDark)
{
    ReadNowSystemPalette system;
    // Without a stated preference, a window darker than its text means dark: lightness 30 against
    // 240 gives true. The flag is set first because the separator and the fixed tones below depend
    // on it.
    system.isDark = prefersDark.value_or(palette.color(QPalette::Window).lightness() <
                                         palette.color(QPalette::WindowText).lightness());
    system.accent = palette.color(QPalette::Highlight);
    system.primary = palette.color(QPalette::WindowText);
    system.secondary = palette.color(QPalette::PlaceholderText);
    system.surface = palette.color(QPalette::Window);
    system.separator = readNowColorWithOpacity(system.primary, system.isDark ? 0.16 : 0.1);
    // The desktop has no named system colours: these are the usual tones for each scheme.
    system.red = QColor(system.isDark ? 0xFF453A : 0xFF3B30);
    // QColor ignores the alpha byte of a plain RGB number, so these tones are opaque.
    system.yellow = QColor(system.isDark ? 0xFFD60A : 0xFFCC00);
    system.teal = QColor(system.isDark ? 0x40C8E0 : 0x30B0C7);
    system.blue = QColor(system.isDark ? 0x0A84FF : 0x007AFF);
    system.pink = QColor(system.isDark ? 0xFF375F : 0xFF2D55);
    system.green = QColor(system.isDark ? 0x30D158 : 0x28A745);
    system.orange = QColor(system.isDark ? 0xFF9F0A : 0xE67E00);
    system.indigo = QColor(system.isDark ? 0x5E5CE6 : 0x5856D6);
    return system;
}

QColor readNowColor(const ReadNowBarColor& color, const ReadNowSystemPalette& system)
{
    using T = ReadNowBarColor::Token;
    switch (color.token) {
    case T::fixed:
        return QColor::fromRgbF(float(color.red), float(color.green), float(color.blue), 1.0f);
    case T::macOSAccent:
        return system.accent;
    case T::systemPrimary:
        return system.primary;
    case T::systemSecondary:
        return system.secondary;
    case T::systemRed:
        return system.red;
    case T::systemYellow:
        return system.yellow;
    case T::systemTeal:
        return system.teal;
    case T::systemSurface:
        return system.surface;
    }
    // A token value without a case above gets the primary text colour.
    return system.primary;
}

QColor readNowColorWithOpacity(QColor color, double opacity)
{
    // Alpha 0.5 at opacity 0.5 gives 0.25; at opacity 3 the product 1.5 is clamped to 1, and a
    // negative opacity gives 0.
    color.setAlphaF(float(std::clamp(color.alphaF() * opacity, 0.0, 1.0)));
    return color;
}

ReadNowSystemAppearance::ReadNowSystemAppearance(SystemColorScheme* scheme, DesktopCompositing* compositing,
                                                 QObject* parent)
    : QObject(parent), m_scheme(scheme), m_compositing(compositing)
{
    if (m_scheme)
        connect(m_scheme, &SystemColorScheme::changed, this, &ReadNowSystemAppearance::refresh);
    if (m_compositing)
        connect(m_compositing, &DesktopCompositing::compositedChanged, this,
                &ReadNowSystemAppearance::refresh);
    // A filter on the application object also sees events meant for other objects, which is why
    // eventFilter checks the watched object.
    if (QCoreApplication* app = QCoreApplication::instance())
        app->installEventFilter(this);
    refresh();
}

bool ReadNowSystemAppearance::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == QCoreApplication::instance() && event->type() == QEvent::ApplicationPaletteChange)
        refresh();
    // The event is passed on after the refresh, so the application still handles it.
    return QObject::eventFilter(watched, event);
}

void ReadNowSystemAppearance::setDarkOverride(std::optional<bool> dark)
{
    m_override = dark;
    refresh();
}

void ReadNowSystemAppearance::refresh()
{
    // The override is tested for being set, not for its value, so a pinned light (false) still
    // beats a dark scheme. If neither source answers, from() decides by the palette.
    const std::optional<bool> dark =
        m_override ? m_override : (m_scheme ? m_scheme->prefersDark() : std::nullopt);
    const ReadNowSystemPalette palette = ReadNowSystemPalette::from(QGuiApplication::palette(), dark);
    const bool translucent = !m_compositing || m_compositing->isComposited();
    if (palette == m_palette && translucent == m_translucentWindows)
        return;
    m_palette = palette;
    m_translucentWindows = translucent;
    emit changed();
}

void ReadNowThemeColors::resolve(const ReadNowThemePresentation& presentation,
                                 const ReadNowBarAppearance& appearance, const ReadNowSystemPalette& system)
{
    std::array<QColor, readNowBarAppearanceRoleCount> roles;
    for (int i = 0; i < readNowBarAppearanceRoleCount; ++i)
        roles[size_t(i)] =
            readNowColor(readNowBarAppearanceRole(appearance, ReadNowBarAppearanceRole(i)), system);
    const bool light = readNowIsLightSurface(presentation, system.isDark);
    // The system palette is compared as well as the roles: a theme made of fixed colours can keep
    // its roles while the system colours also exposed here change.
    if (roles == m_roles && system == m_system && presentation.isPlatformNative == m_isPlatformNative &&
        light == m_isLightSurface)
        return;
    m_roles = roles;
    m_system = system;
    m_isPlatformNative = presentation.isPlatformNative;
    m_isLightSurface = light;
    emit changed();
}

} // namespace vz
