#pragma once
// What OCR capture and book page recognition exchange with their callers: the region the user selected on
// one display, the prompt of the selection and the capture error with the sentence shown for it.

#include <QHashFunctions>
#include <QRectF>
#include <QSize>
#include <QString>

namespace vz {

// A rectangle in points relative to its display's top-left corner, y down.
struct OCRSelectionRegion {
    quint32 displayID = 0;
    QRectF localRect;
    bool operator==(const OCRSelectionRegion& other) const
    {
        return displayID == other.displayID && localRect.normalized() == other.localRect.normalized();
    }
};

inline size_t qHash(const OCRSelectionRegion& region, size_t seed = 0)
{
    const QRectF r = region.localRect.normalized();
    // Negative zero hashes as zero, as it compares.
    const auto plain = [](double v) { return v == 0 ? 0.0 : v; };
    return qHashMulti(seed, region.displayID, plain(r.x()), plain(r.y()), plain(r.width()),
                      plain(r.height()));
}

enum class OCRSelectionPrompt { direct, bookPage, bookLeftPage, bookRightPage };

class OCRCaptureError {
public:
    enum class Kind {
        unknown,
        permissionRequired,
        captureCancelled,
        invalidRegion,
        captureFailed,
        noRecognizedText,
        unsupportedOS,
        recognitionFailed,
        sourceWindowUnavailable,
        sourceWindowResized,
        readingAreaUnavailable,
        readingAreaOffDisplay,
        pageWindowNotInFront,
        imageTooLarge, // more pixels than recognition takes
    };

    OCRCaptureError(Kind kind) : m_kind(kind) {}
    static OCRCaptureError unknown(QString text) { return OCRCaptureError(Kind::unknown, std::move(text)); }
    // recognitionFailed's sentence names the recogniser's own description of what failed.
    static OCRCaptureError recognitionFailed(QString cause)
    {
        return OCRCaptureError(Kind::recognitionFailed, std::move(cause));
    }

    // imageTooLarge's sentence names the image's size.
    static OCRCaptureError imageTooLarge(QSize size)
    {
        return OCRCaptureError(Kind::imageTooLarge,
                               QStringLiteral("%1 × %2").arg(size.width()).arg(size.height()));
    }

    Kind kind() const { return m_kind; }
    QString message() const;

    // Same case; two unknown errors when their texts are equal too.
    bool operator==(const OCRCaptureError& other) const
    {
        return m_kind == other.m_kind && (m_kind != Kind::unknown || m_text == other.m_text);
    }

private:
    OCRCaptureError(Kind kind, QString text) : m_kind(kind), m_text(std::move(text)) {}
    Kind m_kind;
    QString m_text; // unknown's message, recognitionFailed's cause, imageTooLarge's size
};

} // namespace vz
