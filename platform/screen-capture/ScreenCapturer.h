#pragma once
// Screenshots of a rectangle of the desktop and the facts about the displays that the capture code needs.
// Rectangles are in the global desktop space, in device-independent pixels, origin at the top left of the
// primary screen, y down. On X11 the grab goes through Qt (QScreen::grabWindow of the root window) and no
// permission is needed; a Wayland session has no such grab, and the capturer says so.

#include <QImage>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QScreen;

namespace vz {

class ScreenCapturer {
public:
    virtual ~ScreenCapturer() = default;
    // Whether a capture may be taken now; never shows a prompt.
    virtual bool hasScreenRecordingAccess() const = 0;
    // Whether this session lets a program read the screen at all (not in a Wayland session, where only the
    // desktop's screenshot portal could).
    virtual bool canCaptureScreen() const = 0;
    // The bounds of a display in the global space; nothing for an unknown display.
    virtual std::optional<QRectF> displayBounds(quint32 displayID) const = 0;
    // One image of the rectangle; nothing when it cannot be taken. `done` runs once, on the caller's loop.
    virtual void captureRect(const QRectF& globalRect, std::function<void(std::optional<QImage>)> done) = 0;
    // True where every capture is a picture of the whole desktop that the user may be asked about (the
    // portal): a selection then takes one picture first and its region is cut from that picture.
    virtual bool picturesWholeDesktop() const = 0;
};

// The part of `picture`, which shows `area` of the global space, that shows `rect`; nothing when they do not
// meet. The picture may have more device pixels than the area has logical ones.
std::optional<QImage> cutFromPicture(const QImage& picture, const QRectF& area, const QRectF& rect);

// The identifier a display goes by: stable for as long as the display keeps its connector name; the
// primary screen's when a screen has no name.
quint32 displayIdentifier(const QScreen* screen);
// The screen with that identifier; nothing when there is none.
QScreen* screenWithIdentifier(quint32 displayID);

class QtScreenCapturer final : public ScreenCapturer {
public:
    bool hasScreenRecordingAccess() const override;
    bool canCaptureScreen() const override;
    std::optional<QRectF> displayBounds(quint32 displayID) const override;
    void captureRect(const QRectF& globalRect, std::function<void(std::optional<QImage>)> done) override;
    // The root window's grab takes any rectangle.
    bool picturesWholeDesktop() const override { return false; }
};

} // namespace vz
