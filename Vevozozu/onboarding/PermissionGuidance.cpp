/*
 * Supplies the user-facing texts for each permission the features need: a title, the purpose, the
 * steps to take, an optional hint and the label of the button that goes on. Each text is picked by
 * a switch over the permission kind, and the purposes of the two capture kinds also depend on the
 * desktop session type. The explanation strings the other texts, except the button label, into one
 * paragraph, so their punctuation has to fit together.
 */
#include "Vevozozu/onboarding/PermissionGuidance.h"

#include "shared-identity/ProductIdentity.h"

namespace vz {

namespace {

using Kind = PermissionGuidanceKind;

QString product()
{
    return QString(ProductIdentity::displayName);
}

// In place of the name the other desktop gives the permission: who grants it here.
QString capturePurpose(DesktopSessionType session, const QString& use)
{
    // Every session type other than Wayland gets the X11 sentence. Both sentences end in a space
    // because the product name follows directly.
    const QString grant = session == DesktopSessionType::wayland
                              ? QStringLiteral("Your desktop grants this through its screenshot portal. ")
                              : QStringLiteral("An X11 session grants this without asking. ");
    // The use has to continue "uses it only to" and bring its own full stop, as in "capture the
    // region you drag and recognize its text locally."
    return grant + product() + QStringLiteral(" uses it only to ") + use;
}

// The two capture kinds share all steps but the last, which the caller passes in because it names
// the feature to choose again.
QStringList captureSteps(const QString& again)
{
    // "Try Again" is the label continueButtonTitle() gives both capture kinds; change the two
    // together.
    return {QStringLiteral("Make sure your desktop's screenshot portal is installed (xdg-desktop-portal with "
                           "the backend of your desktop), then choose Try Again below."),
            QStringLiteral("Allow ") + product() +
                QStringLiteral(" when your desktop asks about the screenshot."),
            again};
}

} // namespace

const PermissionGuidance& PermissionGuidance::current()
{
    // Built on the first call and kept until the process ends, so the session type is read once
    // and the returned reference stays valid.
    static const PermissionGuidance guidance(currentDesktopSessionType());
    return guidance;
}

QString PermissionGuidance::title(PermissionGuidanceKind kind) const
{
    // The switch has no default, which lets the compiler warn when a new kind is left out. The
    // return after it covers a value that matches no enumerator. The other switches here work the
    // same way.
    switch (kind) {
    case Kind::readSelection:
        // Titles carry no full stop, since explanation() adds it.
        return QStringLiteral("Read Selection needs ") + inputAccessRequirement();
    case Kind::ocrCapture:
        return QStringLiteral("OCR Capture needs screen capture access");
    case Kind::bookReading:
        return QStringLiteral("Book / Document Reading needs screen capture access");
    case Kind::bookPageTurn:
        return QStringLiteral("Book / Document Reading needs an X11 window to turn pages");
    case Kind::closedAppShortcuts:
        return QStringLiteral("Closed-App Shortcuts need autostart");
    }
    return {};
}

QString PermissionGuidance::purpose(PermissionGuidanceKind kind) const
{
    switch (kind) {
    case Kind::readSelection:
        return QStringLiteral("This lets ") + product() +
               QStringLiteral(" read text you explicitly select in another app.");
    case Kind::ocrCapture:
        return capturePurpose(m_session,
                              QStringLiteral("capture the region you drag and recognize its text locally."));
    case Kind::bookReading:
        return capturePurpose(m_session,
                              QStringLiteral("capture the page regions you choose and recognize their "
                                             "text locally."));
    case Kind::bookPageTurn:
        return QStringLiteral("This lets ") + product() +
               QStringLiteral(" send only your chosen page-turn key to the Book / Document app you selected, "
                              "after a page finishes reading.");
    case Kind::closedAppShortcuts:
        return QStringLiteral("This lets the small local helper wait for your shortcuts while ") + product() +
               QStringLiteral(" is closed.");
    }
    return {};
}

QStringList PermissionGuidance::steps(PermissionGuidanceKind kind) const
{
    switch (kind) {
    case Kind::readSelection:
        // The first step quotes the button label from continueButtonTitle(), so a new label has to
        // be changed here too.
        return {
            QStringLiteral("Choose Turn On Accessibility below. It switches on the desktop's accessibility "
                           "bus, through which apps share their text."),
            QStringLiteral("If the app you want to read from was already open, restart it so that it joins "
                           "the bus."),
            QStringLiteral("Select text in another app and use Read Selection again.")};
    case Kind::ocrCapture:
        return captureSteps(QStringLiteral("Choose OCR Capture again."));
    case Kind::bookReading:
        return captureSteps(QStringLiteral("Choose Book / Document Reading again."));
    case Kind::bookPageTurn:
        // This also quotes the button label for its kind.
        return {QStringLiteral("Choose Continue below."),
                QStringLiteral("In a Wayland session, run the Book / Document app through XWayland (its X11 "
                               "mode); in an X11 session nothing needs to change."),
                QStringLiteral("Start Book / Document Reading again.")};
    case Kind::closedAppShortcuts:
        return {QStringLiteral("Open your desktop's Settings."),
                QStringLiteral("Choose the apps that start when you log in (Startup Applications or "
                               "Autostart)."),
                QStringLiteral("Allow the ") + product() +
                    QStringLiteral(" shortcut helper, then select Retry Helper in the app's Keyboard "
                                   "Shortcuts settings.")};
    }
    return {};
}

std::optional<QString> PermissionGuidance::fallbackHint(PermissionGuidanceKind kind) const
{
    switch (kind) {
    case Kind::readSelection:
        return QStringLiteral("If it doesn't turn on, go to your desktop's Settings, then ") +
               inputAccessSettingsName() + QStringLiteral(", and turn on assistive technologies.");
    case Kind::ocrCapture:
    case Kind::bookReading:
        return QStringLiteral("If the portal doesn't answer, log out and back in so that it starts with your "
                              "session.");
    case Kind::bookPageTurn:
        return QStringLiteral("If the pages still don't turn, check that the app turns a page when you press "
                              "that key yourself.");
    case Kind::closedAppShortcuts:
        // No hint is an absent value rather than an empty string, so explanation() adds no part
        // for it.
        return std::nullopt;
    }
    return std::nullopt;
}

QString PermissionGuidance::explanation(PermissionGuidanceKind kind) const
{
    // Only the title needs a full stop added; purposes, steps and hints end with their own. For
    // readSelection the list grows from title and purpose to five parts with the three steps, then
    // six with the hint.
    QStringList parts{title(kind) + u'.', purpose(kind)};
    parts += steps(kind);
    if (const auto hint = fallbackHint(kind))
        parts << *hint;
    // A single space goes between parts, so none of them should start or end with one.
    return parts.join(u' ');
}

QString PermissionGuidance::continueButtonTitle(PermissionGuidanceKind kind) const
{
    // These labels appear word for word in the steps for every kind but closedAppShortcuts.
    switch (kind) {
    case Kind::readSelection:
        return QStringLiteral("Turn On Accessibility");
    case Kind::ocrCapture:
    case Kind::bookReading:
        return QStringLiteral("Try Again");
    case Kind::bookPageTurn:
    case Kind::closedAppShortcuts:
        return QStringLiteral("Continue");
    }
    return {};
}

} // namespace vz
