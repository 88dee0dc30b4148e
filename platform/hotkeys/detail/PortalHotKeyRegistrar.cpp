#include "platform/hotkeys/detail/PortalHotKeyRegistrar.h"

#include "platform/desktop-protocols/PortalTypes.h"
#include "platform/hotkeys/detail/HotKeyLog.h"
#include "platform/log/Log.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QHash>
#include <QMap>
#include <optional>

namespace vz {

namespace {

// Portal calls answer at once; the user's part comes later as a Response signal.
constexpr int lookupTimeoutMilliseconds = 2000;

quint64 keyOf(HotKeyIdentifier identifier)
{
    return (quint64(identifier.signature) << 32) | identifier.id;
}

QDBusMessage portalCall(const char* interface, const char* method)
{
    return QDBusMessage::createMethodCall(QString::fromLatin1(portal::serviceName),
                                          QString::fromLatin1(portal::objectPath),
                                          QString::fromLatin1(interface), QString::fromLatin1(method));
}

QString pathFromVariant(const QVariant& value)
{
    if (value.canConvert<QDBusObjectPath>() && value.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return value.value<QDBusObjectPath>().path();
    return value.toString();
}

} // namespace

struct PortalHotKeyRegistrar::State {
    QDBusConnection connection;
    QString applicationID;
    bool activated = false;
    QMap<quint64, HotKeyBinding> bindings;
    bool rebindScheduled = false;
    int generation = 0;
    int tokenCounter = 0;
    QString sessionPath; // the session whose shortcuts are bound now

    enum class Stage { createSession, bind };
    struct Pending {
        Stage stage;
        int generation;
        QString sessionPath;
    };
    QHash<QString, Pending> pending; // by request path

    State(QDBusConnection c, QString id) : connection(std::move(c)), applicationID(std::move(id)) {}

    QString nextToken(const char* prefix)
    {
        return QString::fromLatin1(prefix) + QString::number(++tokenCounter);
    }
    void closeSession(const QString& path)
    {
        if (path.isEmpty())
            return;
        connection.asyncCall(QDBusMessage::createMethodCall(QString::fromLatin1(portal::serviceName), path,
                                                            QString::fromLatin1(portal::sessionInterface),
                                                            QStringLiteral("Close")));
    }
};

PortalHotKeyRegistrar::PortalHotKeyRegistrar(QDBusConnection connection, QString applicationID,
                                             QObject* parent)
    : GlobalHotKeyRegistrar(parent),
      d(std::make_unique<State>(std::move(connection), std::move(applicationID)))
{
    portal::registerTypes();
}

PortalHotKeyRegistrar::~PortalHotKeyRegistrar()
{
    d->closeSession(d->sessionPath);
}

bool PortalHotKeyRegistrar::isAvailable(const QDBusConnection& connection)
{
    if (!connection.isConnected())
        return false;
    QDBusMessage get = QDBusMessage::createMethodCall(
        QString::fromLatin1(portal::serviceName), QString::fromLatin1(portal::objectPath),
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QString::fromLatin1(portal::globalShortcutsInterface) << QStringLiteral("version");
    const QDBusMessage reply = connection.call(get, QDBus::Block, lookupTimeoutMilliseconds);
    return reply.type() == QDBusMessage::ReplyMessage;
}

Status<HotKeyError> PortalHotKeyRegistrar::activate()
{
    if (d->activated)
        return Unit{};
    if (!isAvailable(d->connection))
        return fail(HotKeyError{HotKeyError::Kind::unavailable, 0,
                                QStringLiteral("the desktop portal offers no global shortcuts")});
    // Host applications name themselves before their first portal call; older portals lack the
    // registry, which costs nothing but the name in the desktop's settings.
    QDBusMessage registry = QDBusMessage::createMethodCall(
        QString::fromLatin1(portal::serviceName), QString::fromLatin1(portal::objectPath),
        QString::fromLatin1(portal::registryInterface), QStringLiteral("Register"));
    registry << d->applicationID << QVariantMap();
    d->connection.call(registry, QDBus::Block, lookupTimeoutMilliseconds);

    const bool connected = d->connection.connect(
        QString::fromLatin1(portal::serviceName), QString::fromLatin1(portal::objectPath),
        QString::fromLatin1(portal::globalShortcutsInterface), QStringLiteral("Activated"), this,
        SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    if (!connected)
        return fail(HotKeyError{HotKeyError::Kind::refused, 0,
                                QStringLiteral("the portal's Activated signal could not be watched")});
    d->activated = true;
    logInfo(detail::hotKeyLog(), u"hot keys through the desktop portal");
    return Unit{};
}

Status<HotKeyError> PortalHotKeyRegistrar::registerHotKey(const HotKeyBinding& binding)
{
    if (auto activated = activate(); !activated)
        return activated;
    d->bindings.insert(keyOf(binding.identifier), binding);
    scheduleRebind();
    return Unit{};
}

void PortalHotKeyRegistrar::unregisterHotKey(HotKeyIdentifier identifier)
{
    if (d->bindings.remove(keyOf(identifier)))
        scheduleRebind();
}

void PortalHotKeyRegistrar::scheduleRebind()
{
    // One session for the registrations a refresh makes in a row.
    if (d->rebindScheduled)
        return;
    d->rebindScheduled = true;
    QMetaObject::invokeMethod(
        this, [this] { rebind(); }, Qt::QueuedConnection);
}

void PortalHotKeyRegistrar::rebind()
{
    d->rebindScheduled = false;
    ++d->generation;
    d->closeSession(std::exchange(d->sessionPath, QString()));
    if (d->bindings.isEmpty())
        return;

    const QString token = d->nextToken("vz");
    const QString predicted = portal::requestPath(d->connection.baseService(), token);
    d->pending.insert(predicted, {State::Stage::createSession, d->generation, {}});
    watchRequest(predicted);

    QDBusMessage create = portalCall(portal::globalShortcutsInterface, "CreateSession");
    create << QVariantMap{{QStringLiteral("handle_token"), token},
                          {QStringLiteral("session_handle_token"), d->nextToken("vzsession")}};
    sendRequest(create, predicted);
}

void PortalHotKeyRegistrar::sendRequest(const QDBusMessage& call, const QString& predicted)
{
    auto* watcher = new QDBusPendingCallWatcher(d->connection.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, predicted, generation = d->generation] {
                watcher->deleteLater();
                QDBusPendingReply<QDBusObjectPath> reply = *watcher;
                if (reply.isError()) {
                    d->pending.remove(predicted);
                    if (generation == d->generation)
                        refuseAll(-1, reply.error().message());
                    return;
                }
                // Portals older than the predicted-path rule answer on the path they return.
                const QString actual = reply.value().path();
                if (actual != predicted && d->pending.contains(predicted)) {
                    d->pending.insert(actual, d->pending.take(predicted));
                    watchRequest(actual);
                }
            });
}

void PortalHotKeyRegistrar::watchRequest(const QString& path)
{
    d->connection.connect(QString::fromLatin1(portal::serviceName), path,
                          QString::fromLatin1(portal::requestInterface), QStringLiteral("Response"), this,
                          SLOT(onResponse(uint, QVariantMap, QDBusMessage)));
}

void PortalHotKeyRegistrar::bindInSession(const QString& sessionPath)
{
    const QString token = d->nextToken("vz");
    const QString predicted = portal::requestPath(d->connection.baseService(), token);
    d->pending.insert(predicted, {State::Stage::bind, d->generation, sessionPath});
    watchRequest(predicted);

    portal::ShortcutList shortcuts;
    for (const HotKeyBinding& binding : std::as_const(d->bindings)) {
        QVariantMap options{{QStringLiteral("description"), binding.description}};
        if (!binding.combination.trigger.isEmpty())
            options.insert(QStringLiteral("preferred_trigger"), binding.combination.trigger);
        shortcuts.append({binding.name, options});
    }
    QDBusMessage bind = portalCall(portal::globalShortcutsInterface, "BindShortcuts");
    bind << QVariant::fromValue(QDBusObjectPath(sessionPath)) << QVariant::fromValue(shortcuts) << QString()
         << QVariantMap{{QStringLiteral("handle_token"), token}};
    sendRequest(bind, predicted);
}

void PortalHotKeyRegistrar::onResponse(uint response, const QVariantMap& results, const QDBusMessage& message)
{
    const auto found = d->pending.constFind(message.path());
    if (found == d->pending.constEnd())
        return;
    const State::Pending pending = *found;
    d->pending.erase(found);
    d->connection.disconnect(QString::fromLatin1(portal::serviceName), message.path(),
                             QString::fromLatin1(portal::requestInterface), QStringLiteral("Response"), this,
                             SLOT(onResponse(uint, QVariantMap, QDBusMessage)));
    const bool current = pending.generation == d->generation;
    if (pending.stage == State::Stage::createSession) {
        const QString session = pathFromVariant(results.value(QStringLiteral("session_handle")));
        if (!current) {
            d->closeSession(session);
            return;
        }
        if (response != 0 || session.isEmpty()) {
            refuseAll(int(response), QStringLiteral("the portal did not open a shortcuts session"));
            return;
        }
        bindInSession(session);
        return;
    }
    if (!current) {
        d->closeSession(pending.sessionPath);
        return;
    }
    if (response != 0) {
        d->closeSession(pending.sessionPath);
        refuseAll(int(response), QStringLiteral("the desktop did not bind the shortcuts"));
        return;
    }
    d->sessionPath = pending.sessionPath;
    logInfo(detail::hotKeyLog(), u"portal shortcuts bound", {{"count", int(d->bindings.size())}});
}

void PortalHotKeyRegistrar::onActivated(const QDBusObjectPath& session, const QString& shortcutID, qulonglong,
                                        const QVariantMap&)
{
    if (d->sessionPath.isEmpty() || session.path() != d->sessionPath)
        return;
    for (const HotKeyBinding& binding : std::as_const(d->bindings)) {
        if (binding.name == shortcutID) {
            emit pressed(binding.identifier);
            return;
        }
    }
}

void PortalHotKeyRegistrar::refuseAll(int status, const QString& detail)
{
    logWarning(detail::hotKeyLog(), u"portal refused the shortcuts",
               {{"status", status}, {"detail", detail}});
    const auto bindings = d->bindings;
    for (const HotKeyBinding& binding : bindings)
        emit registrationRefused(binding.identifier, HotKeyError{HotKeyError::Kind::refused, status, detail});
}

} // namespace vz
