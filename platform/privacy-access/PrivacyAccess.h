#pragma once
// What the desktop grants this process for reading other applications and capturing the screen.
//
// Linux has no per-application permission database. Reading another application's selection works when
// the accessibility bus (AT-SPI) has accessibility enabled, which its D-Bus status says; asking for it
// switches that status on. Screen capture needs nothing in an X11 session; in a Wayland session it goes
// through the desktop portal's Screenshot interface, whose own consent dialog is the permission, so it
// counts as available while that portal answers.

#include <QString>

namespace vz {

enum class DesktopSessionType { x11, wayland };

// XDG_SESSION_TYPE, else WAYLAND_DISPLAY; X11 when neither says Wayland.
DesktopSessionType currentDesktopSessionType();

class PrivacyAccess {
public:
    virtual ~PrivacyAccess() = default;

    virtual DesktopSessionType sessionType() const = 0;
    // With prompt, a missing access is asked for first.
    virtual bool isAccessibilityTrusted(bool prompt) = 0;
    virtual bool screenCaptureAccessAvailable() = 0;
    // Asks for screen capture; true when it is granted now.
    virtual bool requestScreenCaptureAccess() = 0;
    // The desktop's settings page for screen capture; false when there is none to open.
    virtual bool openScreenCaptureSettings() = 0;
};

// No desktop: nothing is granted, nothing opens.
class HeadlessPrivacyAccess final : public PrivacyAccess {
public:
    DesktopSessionType sessionType() const override { return DesktopSessionType::x11; }
    bool isAccessibilityTrusted(bool) override { return false; }
    bool screenCaptureAccessAvailable() override { return false; }
    bool requestScreenCaptureAccess() override { return false; }
    bool openScreenCaptureSettings() override { return false; }
};

} // namespace vz
