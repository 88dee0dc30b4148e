#pragma once
// Theme colours as the desktop draws them. Fixed colours are opaque sRGB; system tokens come from the Qt
// palette (Highlight for the accent, WindowText and PlaceholderText for the texts, Window for the surface);
// dark or light comes from the portal's colour scheme where it answers, else from the palette. Beside them,
// whether a window's translucent pixels show the desktop beneath at all: without a compositing manager they
// show black, and the views that are a window's whole surface draw it opaque instead.

#include "Vevozozu/player-views/ReadNowBarTheme.h"

#include <QColor>
#include <QObject>
#include <QPalette>
#include <QtQml/qqmlregistration.h>
#include <optional>

namespace vz {

class DesktopCompositing;
class SystemColorScheme;

struct ReadNowSystemPalette {
    bool isDark = false;
    QColor accent, primary, secondary, surface, separator, red, yellow, teal, blue, pink, green, orange,
        indigo;

    static ReadNowSystemPalette from(const QPalette& palette, std::optional<bool> prefersDark);
    bool operator==(const ReadNowSystemPalette&) const = default;
};

QColor readNowColor(const ReadNowBarColor& color, const ReadNowSystemPalette& system);
// The colour with its opacity multiplied by x, capped at 1.
QColor readNowColorWithOpacity(QColor color, double opacity);

// The desktop's palette, colour scheme and compositing as they stand, with a change signal.
class ReadNowSystemAppearance : public QObject {
    Q_OBJECT
public:
    // scheme: the portal watcher; none for a palette-only appearance (tests, no session bus).
    // compositing: the compositing manager's watcher; none counts as composited.
    explicit ReadNowSystemAppearance(SystemColorScheme* scheme = nullptr,
                                     DesktopCompositing* compositing = nullptr, QObject* parent = nullptr);

    const ReadNowSystemPalette& palette() const { return m_palette; }
    bool isDark() const { return m_palette.isDark; }
    bool translucentWindows() const { return m_translucentWindows; }
    // Tests pin light or dark; none follows the desktop again.
    void setDarkOverride(std::optional<bool> dark);

signals:
    void changed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();

    SystemColorScheme* m_scheme = nullptr;
    DesktopCompositing* m_compositing = nullptr;
    std::optional<bool> m_override;
    ReadNowSystemPalette m_palette;
    bool m_translucentWindows = true;
};

// The eleven roles of one appearance, resolved, for the views to bind to.
class ReadNowThemeColors : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by the view models and the themes singleton")
    Q_PROPERTY(QColor barBackground READ barBackground NOTIFY changed)
    Q_PROPERTY(QColor protectedSurface READ protectedSurface NOTIFY changed)
    Q_PROPERTY(QColor primaryText READ primaryText NOTIFY changed)
    Q_PROPERTY(QColor secondaryText READ secondaryText NOTIFY changed)
    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    Q_PROPERTY(QColor progress READ progress NOTIFY changed)
    Q_PROPERTY(QColor marker READ marker NOTIFY changed)
    Q_PROPERTY(QColor activeIndicator READ activeIndicator NOTIFY changed)
    Q_PROPERTY(QColor destructive READ destructive NOTIFY changed)
    Q_PROPERTY(QColor warning READ warning NOTIFY changed)
    Q_PROPERTY(QColor progressStatus READ progressStatus NOTIFY changed)
    // The desktop's own colours, for what the neutral look and the platform-native theme draw with.
    Q_PROPERTY(QColor systemSeparator READ systemSeparator NOTIFY changed)
    Q_PROPERTY(QColor systemWindow READ systemWindow NOTIFY changed)
    Q_PROPERTY(QColor systemPrimary READ systemPrimary NOTIFY changed)
    Q_PROPERTY(QColor systemSecondary READ systemSecondary NOTIFY changed)
    Q_PROPERTY(QColor systemAccent READ systemAccent NOTIFY changed)
    Q_PROPERTY(QColor systemRed READ systemRed NOTIFY changed)
    Q_PROPERTY(QColor systemYellow READ systemYellow NOTIFY changed)
    Q_PROPERTY(QColor systemGreen READ systemGreen NOTIFY changed)
    Q_PROPERTY(QColor systemOrange READ systemOrange NOTIFY changed)
    Q_PROPERTY(QColor systemTeal READ systemTeal NOTIFY changed)
    Q_PROPERTY(QColor systemBlue READ systemBlue NOTIFY changed)
    Q_PROPERTY(QColor systemIndigo READ systemIndigo NOTIFY changed)
    Q_PROPERTY(bool isPlatformNative READ isPlatformNative NOTIFY changed)
    Q_PROPERTY(bool isLightSurface READ isLightSurface NOTIFY changed)
    Q_PROPERTY(bool systemIsDark READ systemIsDark NOTIFY changed)

public:
    using QObject::QObject;

    void resolve(const ReadNowThemePresentation& presentation, const ReadNowBarAppearance& appearance,
                 const ReadNowSystemPalette& system);
    QColor role(ReadNowBarAppearanceRole role) const { return m_roles[size_t(role)]; }

    QColor barBackground() const { return role(ReadNowBarAppearanceRole::barBackground); }
    QColor protectedSurface() const { return role(ReadNowBarAppearanceRole::protectedSurface); }
    QColor primaryText() const { return role(ReadNowBarAppearanceRole::primaryText); }
    QColor secondaryText() const { return role(ReadNowBarAppearanceRole::secondaryText); }
    QColor accent() const { return role(ReadNowBarAppearanceRole::accent); }
    QColor progress() const { return role(ReadNowBarAppearanceRole::progress); }
    QColor marker() const { return role(ReadNowBarAppearanceRole::marker); }
    QColor activeIndicator() const { return role(ReadNowBarAppearanceRole::activeIndicator); }
    QColor destructive() const { return role(ReadNowBarAppearanceRole::destructive); }
    QColor warning() const { return role(ReadNowBarAppearanceRole::warning); }
    QColor progressStatus() const { return role(ReadNowBarAppearanceRole::progressStatus); }
    QColor systemSeparator() const { return m_system.separator; }
    QColor systemWindow() const { return m_system.surface; }
    QColor systemPrimary() const { return m_system.primary; }
    QColor systemSecondary() const { return m_system.secondary; }
    QColor systemAccent() const { return m_system.accent; }
    QColor systemRed() const { return m_system.red; }
    QColor systemYellow() const { return m_system.yellow; }
    QColor systemGreen() const { return m_system.green; }
    QColor systemOrange() const { return m_system.orange; }
    QColor systemTeal() const { return m_system.teal; }
    QColor systemBlue() const { return m_system.blue; }
    QColor systemIndigo() const { return m_system.indigo; }
    bool isPlatformNative() const { return m_isPlatformNative; }
    bool isLightSurface() const { return m_isLightSurface; }
    bool systemIsDark() const { return m_system.isDark; }

    // A colour at opacity x: its alpha times x, capped at 1.
    Q_INVOKABLE QColor withOpacity(const QColor& color, double opacity) const
    {
        return readNowColorWithOpacity(color, opacity);
    }

signals:
    void changed();

private:
    std::array<QColor, readNowBarAppearanceRoleCount> m_roles;
    ReadNowSystemPalette m_system;
    bool m_isPlatformNative = true;
    bool m_isLightSurface = true;
};

} // namespace vz
