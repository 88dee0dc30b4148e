#pragma once
// Screen capture in a Wayland session: the desktop portal's Screenshot interface on the session bus. The
// portal's own consent dialog is the permission; its picture of the whole desktop is cut to the rectangle,
// and the file it wrote for this call is removed.

#include "platform/screen-capture/ScreenCapturer.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QHash>
#include <QObject>

namespace vz {

class PortalScreenCapturer final : public QObject, public ScreenCapturer {
    Q_OBJECT
public:
    // The user may take this long over the portal's dialog.
    static constexpr int responseTimeoutMilliseconds = 120'000;

    explicit PortalScreenCapturer(QDBusConnection connection = QDBusConnection::sessionBus(),
                                  QObject* parent = nullptr);

    // Whether the session has a portal with the Screenshot interface; asks nothing of the user.
    bool hasScreenRecordingAccess() const override;
    bool canCaptureScreen() const override { return hasScreenRecordingAccess(); }
    std::optional<QRectF> displayBounds(quint32 displayID) const override;
    void captureRect(const QRectF& globalRect, std::function<void(std::optional<QImage>)> done) override;
    bool picturesWholeDesktop() const override { return true; }

private slots:
    void handleResponse(uint response, const QVariantMap& results, const QDBusMessage& message);

private:
    struct Pending {
        QRectF rect;
        QRectF desktop;
        std::function<void(std::optional<QImage>)> done;
    };
    void finish(const QString& requestPath, std::optional<QImage> image);

    QDBusConnection m_connection;
    QHash<QString, Pending> m_pending;
    quint64 m_tokens = 0;
};

// The capturer this session can use: the X11 grab, or the portal in a Wayland session.
std::unique_ptr<ScreenCapturer> makeSessionScreenCapturer();

} // namespace vz
