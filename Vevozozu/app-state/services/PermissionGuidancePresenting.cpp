/*
 * Gives presenters that don't override it a fixed sentence for each guidance kind, naming the
 * feature and the access or approval it needs.
 */
#include "Vevozozu/app-state/services/PermissionGuidancePresenting.h"

namespace vz {

QString PermissionGuidancePresenting::explanation(PermissionGuidanceKind kind) const
{
    switch (kind) {
    case PermissionGuidanceKind::readSelection:
        return QStringLiteral("Read Selection needs Accessibility access.");
    case PermissionGuidanceKind::ocrCapture:
        return QStringLiteral("OCR Capture needs Screen Recording access.");
    case PermissionGuidanceKind::bookReading:
        return QStringLiteral("Book / Document Reading needs Screen Recording access.");
    case PermissionGuidanceKind::bookPageTurn:
        return QStringLiteral("Book / Document Reading needs Accessibility access.");
    case PermissionGuidanceKind::closedAppShortcuts:
        return QStringLiteral("Closed-App Shortcuts need approval.");
    }
    // Reached just by a value outside the enumeration, which gets an empty string; a new kind
    // needs its own case above.
    return {};
}

} // namespace vz
