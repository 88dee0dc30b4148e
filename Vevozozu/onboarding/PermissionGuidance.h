#pragma once
// What the application says before it asks the desktop for something a feature needs: for each
// situation a title, what it is for, three steps and, for most, a hint for when the first way fails. The
// texts follow the desktop session: reading another program's selection needs the accessibility bus
// (AT-SPI) switched on, screen capture needs nothing in an X11 session and the screenshot portal in a
// Wayland one, page-turn keys reach X11 windows only, and the shortcut helper is an autostart entry.

#include "Vevozozu/app-state/services/PermissionGuidancePresenting.h"
#include "platform/privacy-access/PrivacyAccess.h"

#include <QString>
#include <QStringList>
#include <array>
#include <optional>

namespace vz {

namespace PermissionGuidanceKinds {
inline constexpr std::array allCases{PermissionGuidanceKind::readSelection,
                                     PermissionGuidanceKind::ocrCapture, PermissionGuidanceKind::bookReading,
                                     PermissionGuidanceKind::bookPageTurn,
                                     PermissionGuidanceKind::closedAppShortcuts};
}

class PermissionGuidance {
public:
    explicit PermissionGuidance(DesktopSessionType session) : m_session(session) {}
    // The texts of the session this process runs in, worked out once.
    static const PermissionGuidance& current();

    DesktopSessionType session() const { return m_session; }

    // The desktop's name of the setting that lets programs read each other's text, and the phrase for
    // needing it.
    static QString inputAccessSettingsName() { return QStringLiteral("Accessibility"); }
    static QString inputAccessRequirement() { return QStringLiteral("Accessibility access"); }

    QString title(PermissionGuidanceKind kind) const;
    QString purpose(PermissionGuidanceKind kind) const;
    // Always three.
    QStringList steps(PermissionGuidanceKind kind) const;
    std::optional<QString> fallbackHint(PermissionGuidanceKind kind) const;
    // The title with a period, the purpose, the steps and the hint, as one paragraph for a status line.
    QString explanation(PermissionGuidanceKind kind) const;
    // The alert's first button: the way on that the caller takes when the user chooses it.
    QString continueButtonTitle(PermissionGuidanceKind kind) const;
    static QString declineButtonTitle() { return QStringLiteral("Not Now"); }

private:
    DesktopSessionType m_session;
};

} // namespace vz
