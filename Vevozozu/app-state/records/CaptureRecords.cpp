#include "Vevozozu/app-state/records/CaptureRecords.h"

#include "shared-identity/ProductIdentity.h"

namespace vz {

QString SelectionCaptureError::logName() const
{
    switch (kind) {
    case Kind::permissionRequired:
        return QStringLiteral("permission-required");
    case Kind::noFocusedElement:
        return QStringLiteral("no-focused-element");
    case Kind::unsupportedSelection:
        return QStringLiteral("unsupported-selection");
    case Kind::emptySelection:
        return QStringLiteral("empty-selection");
    case Kind::clipboardFallbackUnavailable:
        return QStringLiteral("clipboard-fallback-unavailable");
    case Kind::selectionNotShared:
        return QStringLiteral("selection-not-shared");
    case Kind::messagingFailed:
        return QStringLiteral("messaging-failed");
    case Kind::unknown:
        break;
    }
    return QStringLiteral("unknown");
}

QString SelectionCaptureError::message() const
{
    const QString product = ProductIdentity::displayName;
    switch (kind) {
    case Kind::permissionRequired:
        return QStringLiteral("Accessibility access is required before ") + product +
               QStringLiteral(" can read selected text from other apps.");
    case Kind::noFocusedElement:
        return QStringLiteral(
            "No focused text element was found. Click into the target app and select some text first.");
    case Kind::unsupportedSelection:
        return QStringLiteral("The current app does not expose selected text through Accessibility.");
    case Kind::emptySelection:
        return QStringLiteral("No selected text was found.");
    case Kind::clipboardFallbackUnavailable:
        return product +
               QStringLiteral(" could not capture the current selection. In some browsers, try selecting "
                              "the text again and make sure Copy works normally.");
    case Kind::selectionNotShared:
        return QStringLiteral("The current app does not share its selection with other apps on this desktop. "
                              "Copy the text, then use Read Clipboard.");
    case Kind::messagingFailed:
        return product + QStringLiteral(" could not read the current selection. Try reselecting the text or "
                                        "refocusing the target app.");
    case Kind::unknown:
        break;
    }
    return unknownMessage;
}

} // namespace vz
