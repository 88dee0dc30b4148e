#include "platform/screen-capture/PortalScreenCapturer.h"

#include "platform/desktop-protocols/PortalTypes.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusReply>
#include <QDBusVariant>
#include <QFile>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QUrl>

namespace vz {

namespace {
constexpr char screenshotInterface[] = "org.freedesktop.portal.Screenshot";

QRectF virtualDesktop()
{
    QRectF all;
    for (const QScreen* screen : QGuiApplication::screens())
        all = all.united(screen->geometry());
    return all;
}
} // namespace

PortalScreenCapturer::PortalScreenCapturer(QDBusConnection connection, QObject* parent)
    : QObject(parent), m_connection(std::move(connection))
{
}

bool PortalScreenCapturer::hasScreenRecordingAccess() const
{
    QDBusMessage get = QDBusMessage::createMethodCall(
        QLatin1String(portal::serviceName), QLatin1String(portal::objectPath),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QLatin1String(screenshotInterface) << QStringLiteral("version");
    const QDBusMessage reply = m_connection.call(get, QDBus::Block, 2000);
    return reply.type() == QDBusMessage::ReplyMessage;
}

std::optional<QRectF> PortalScreenCapturer::displayBounds(quint32 displayID) const
{
    if (QScreen* screen = screenWithIdentifier(displayID))
        return QRectF(screen->geometry());
    return std::nullopt;
}

void PortalScreenCapturer::captureRect(const QRectF& globalRect,
                                       std::function<void(std::optional<QImage>)> done)
{
    const QString token = QStringLiteral("vzscreenshot%1").arg(++m_tokens);
    const QString requestPath = portal::requestPath(m_connection.baseService(), token);
    // Listen before asking, so a quick answer is not missed.
    m_connection.connect(QLatin1String(portal::serviceName), requestPath,
                         QLatin1String(portal::requestInterface), QStringLiteral("Response"), this,
                         SLOT(handleResponse(uint, QVariantMap, QDBusMessage)));
    m_pending.insert(requestPath, {globalRect, virtualDesktop(), std::move(done)});

    QDBusMessage call =
        QDBusMessage::createMethodCall(QLatin1String(portal::serviceName), QLatin1String(portal::objectPath),
                                       QLatin1String(screenshotInterface), QStringLiteral("Screenshot"));
    call << QString()
         << QVariantMap{{QStringLiteral("handle_token"), token}, {QStringLiteral("interactive"), false}};
    auto* watcher = new QDBusPendingCallWatcher(m_connection.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, requestPath](QDBusPendingCallWatcher* w) {
                w->deleteLater();
                if (w->isError())
                    finish(requestPath, std::nullopt);
            });
    QTimer::singleShot(responseTimeoutMilliseconds, this,
                       [this, requestPath] { finish(requestPath, std::nullopt); });
}

void PortalScreenCapturer::handleResponse(uint response, const QVariantMap& results,
                                          const QDBusMessage& message)
{
    const QString requestPath = message.path();
    const auto it = m_pending.constFind(requestPath);
    if (it == m_pending.constEnd())
        return;
    if (response != 0)
        return finish(requestPath, std::nullopt);
    const QUrl uri(results.value(QStringLiteral("uri")).toString());
    if (!uri.isLocalFile())
        return finish(requestPath, std::nullopt);
    const QImage picture(uri.toLocalFile());
    // The file exists only for this call; a screenshot of the whole screen is not left lying about.
    QFile::remove(uri.toLocalFile());
    finish(requestPath, cutFromPicture(picture, it->desktop, it->rect));
}

void PortalScreenCapturer::finish(const QString& requestPath, std::optional<QImage> image)
{
    const auto pending = m_pending.take(requestPath);
    if (!pending.done)
        return;
    m_connection.disconnect(QLatin1String(portal::serviceName), requestPath,
                            QLatin1String(portal::requestInterface), QStringLiteral("Response"), this,
                            SLOT(handleResponse(uint, QVariantMap, QDBusMessage)));
    pending.done(std::move(image));
}

std::unique_ptr<ScreenCapturer> makeSessionScreenCapturer()
{
    auto x11 = std::make_unique<QtScreenCapturer>();
    if (x11->canCaptureScreen())
        return x11;
    return std::make_unique<PortalScreenCapturer>();
}

} // namespace vz
