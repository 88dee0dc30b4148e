#include "Vevozozu/app-state/records/OCRCaptureRecords.h"

#include "Vevozozu/app-state/records/TextRecognitionAvailability.h"
#include "shared-identity/ProductIdentity.h"

namespace vz {

QString OCRCaptureError::message() const
{
    const QString name = QString(ProductIdentity::displayName);
    switch (m_kind) {
    case Kind::unknown:
        return m_text;
    case Kind::permissionRequired:
        return QStringLiteral(
                   "Screen Recording access is required for OCR Capture. Grant permission in Settings, "
                   "then retry. The system may require reopening ") +
               name + QStringLiteral(".");
    case Kind::captureCancelled:
        return QStringLiteral("OCR capture cancelled.");
    case Kind::invalidRegion:
        return QStringLiteral("Choose a larger OCR region before trying again.");
    case Kind::captureFailed:
        return name + QStringLiteral(" could not capture that screen region.");
    case Kind::imageTooLarge:
        return QStringLiteral("The region is too large to read: %1 pixels, more than the 40 million text "
                              "recognition takes. Select a smaller region.")
            .arg(m_text);
    case Kind::noRecognizedText:
        return QStringLiteral("OCR did not find readable text in the selected region.");
    case Kind::unsupportedOS:
        return QStringLiteral(
            "This OCR capture path needs an X11 session; this desktop does not let programs "
            "capture the screen.");
    case Kind::recognitionFailed:
        return TextRecognitionAvailability::failureMessage(m_text);
    case Kind::sourceWindowUnavailable:
        return name +
               QStringLiteral(" could not find the source application's window on the screen where the "
                              "reading area was selected.");
    case Kind::sourceWindowResized:
        return QStringLiteral(
            "The source application's window was resized, so the reading area no longer matches "
            "its page.");
    case Kind::readingAreaUnavailable:
        return QStringLiteral("The reading area is no longer fully on the source application's window.");
    case Kind::readingAreaOffDisplay:
        return QStringLiteral(
            "The source application's window moved so part of the reading area is off the screen.");
    case Kind::pageWindowNotInFront:
        return QStringLiteral(
            "Another window of the source application is in front of the window being read.");
    }
    return m_text;
}

} // namespace vz
