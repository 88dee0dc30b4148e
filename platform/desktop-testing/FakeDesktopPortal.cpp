// A stand-in for the desktop portal's GlobalShortcuts interface on a test's private bus:
//   vz_fake_desktop_portal <bus address> [--without-global-shortcuts]
// It answers CreateSession and BindShortcuts as a desktop would (Response signals on the request
// paths), and takes orders on "com.vevozozu.test.FakePortal": Activate(id) emits Activated for the
// open session, Bound() lists "id|trigger|description" of it, SetDenyBinding(b) makes binds fail,
// OpenSessions() counts sessions not closed, RegisteredApplication() is the registry's app id.
// Screenshot answers with a file of SetScreenshotSize(w, h) pixels (default 1600x1200) whose red and green
// give each pixel's x and y as a share of 255, or with a copy of the picture SetScreenshotImage(path) named;
// SetDenyScreenshot(b) makes the user refuse; Screenshots() counts the calls. Without global shortcuts it is
// a portal that has only the Screenshot interface, as on wlroots desktops.

#include "platform/desktop-protocols/PortalTypes.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QDir>
#include <QImage>
#include <QMap>
#include <QStringList>
#include <QTemporaryFile>
#include <QUrl>
#include <cstdio>

namespace {

using namespace vz;

// Serves a whole tree of object paths from one object: handleMessage sorts calls by interface and
// member, and the session, request and control paths share the state below. A session goes from
// created, to bound, to closed, and the control calls read or steer that state. Everything is kept
// in memory.
class FakePortal final : public QDBusVirtualObject {
public:
    FakePortal(QDBusConnection connection, bool globalShortcuts)
        : m_connection(std::move(connection)), m_globalShortcuts(globalShortcuts)
    {
    }

    // Nothing is described to introspecting clients; calls are matched by name in handleMessage
    // instead.
    QString introspect(const QString&) const override { return {}; }

    // Returns true on every path, since reply and replyError have by then sent the answer
    // themselves; false would make Qt send an error of its own. The check for missing global
    // shortcuts has to come first, as the branches below would otherwise answer for that
    // interface.
    bool handleMessage(const QDBusMessage& message, const QDBusConnection&) override
    {
        const QString interface = message.interface();
        const QString member = message.member();
        const QList<QVariant> args = message.arguments();
        // The first argument is checked too because a Properties.Get call names the interface
        // there, not in its header. Get on GlobalShortcuts thus fails with UnknownInterface, while
        // Get on Screenshot goes on to the next branch. A call without arguments yields an empty
        // string here, which matches nothing.
        if (!m_globalShortcuts &&
            (interface == QLatin1String(portal::globalShortcutsInterface) ||
             args.value(0).toString() == QLatin1String(portal::globalShortcutsInterface)))
            return replyError(message, QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"));
        // The property's name is not looked at: any Get on the two known interfaces gives an
        // unsigned 1, wrapped as the variant that Properties.Get returns.
        if (interface == u"org.freedesktop.DBus.Properties" && member == u"Get") {
            if (args.value(0).toString() == QLatin1String(portal::globalShortcutsInterface) ||
                args.value(0).toString() == u"org.freedesktop.portal.Screenshot")
                return reply(message, {QVariant::fromValue(QDBusVariant(uint(1)))});
            return replyError(message, QStringLiteral("org.freedesktop.DBus.Error.UnknownInterface"));
        }
        if (interface == QLatin1String(portal::registryInterface) && member == u"Register") {
            m_registeredApplication = args.value(0).toString();
            return reply(message, {});
        }
        // A session is closed by a call on its own path, which is also its key in the map. Closing
        // an unknown or already closed path changes nothing and still succeeds.
        if (interface == QLatin1String(portal::sessionInterface) && member == u"Close") {
            m_sessions.remove(message.path());
            return reply(message, {});
        }
        if (interface == QLatin1String(portal::globalShortcutsInterface) && member == u"CreateSession")
            return createSession(message, mapArgument(args.value(0)));
        if (interface == QLatin1String(portal::globalShortcutsInterface) && member == u"BindShortcuts")
            return bindShortcuts(message, args);
        // The options are the second argument here, after the parent window, but the first in
        // CreateSession.
        if (interface == u"org.freedesktop.portal.Screenshot" && member == u"Screenshot")
            return screenshot(message, mapArgument(args.value(1)));
        if (interface == u"com.vevozozu.test.FakePortal")
            return control(message, member, args);
        return replyError(message, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"));
    }

private:
    // What is kept for one session path. The shortcuts stay empty until a bind succeeds.
    struct Session {
        bool bound = false;
        portal::ShortcutList shortcuts;
        // Rank by creation, from 1 upwards; openSession compares it because the map is sorted by
        // path, not by age.
        int order = 0;
    };

    // Returns true so that a handler can end with it and report the message as handled.
    bool reply(const QDBusMessage& message, const QList<QVariant>& values)
    {
        m_connection.send(message.createReply(values));
        return true;
    }
    bool replyError(const QDBusMessage& message, const QString& name)
    {
        m_connection.send(message.createErrorReply(name, QStringLiteral("not in the fake portal")));
        return true;
    }
    // Sends the outcome of a request, apart from the method's reply. By the portal's convention 0
    // is success, 1 a refusal by the user and 2 any other end; the results are left empty unless
    // the response is 0.
    void respond(const QString& requestPath, uint response, const QVariantMap& results)
    {
        QDBusMessage signal = QDBusMessage::createSignal(requestPath, QLatin1String(portal::requestInterface),
                                                         QStringLiteral("Response"));
        signal << response << results;
        m_connection.send(signal);
    }
    // A map that came over the bus may still be packed in a QDBusArgument and needs the cast;
    // toMap alone would give an empty map for it. A missing argument also ends as an empty map, so
    // absent options read as empty strings.
    static QVariantMap mapArgument(const QVariant& value)
    {
        if (value.canConvert<QDBusArgument>())
            return qdbus_cast<QVariantMap>(value.value<QDBusArgument>());
        return value.toMap();
    }
    // The caller's unique bus name as a path element: the leading colon goes and dots become
    // underscores, so ":1.42" gives "1_42".
    static QString senderElement(const QDBusMessage& message)
    {
        QString sender = message.service();
        sender.remove(0, 1);
        return sender.replace(u'.', u'_');
    }

    // The method's reply carries the request path, and the session's path follows in the Response
    // signal, in that order. With sender ":1.42" and session_handle_token "demo" the session path
    // ends in "session/1_42/demo".
    bool createSession(const QDBusMessage& message, const QVariantMap& options)
    {
        const QString request =
            portal::requestPath(message.service(), options.value(QStringLiteral("handle_token")).toString());
        const QString session = QStringLiteral("/org/freedesktop/portal/desktop/session/%1/%2")
                                    .arg(senderElement(message),
                                         options.value(QStringLiteral("session_handle_token")).toString());
        // Inserting under a path already in use replaces that session with a fresh, unbound one.
        // The counter is raised before use, so that no session has order 0.
        m_sessions.insert(session, Session{false, {}, ++m_order});
        reply(message, {QVariant::fromValue(QDBusObjectPath(request))});
        respond(request, 0, {{QStringLiteral("session_handle"), session}});
        return true;
    }

    // Takes the session, the shortcuts, a parent window that is not read, and the options. The
    // method call itself succeeds in every case; whether the bind did is told only by the Response
    // signal.
    bool bindShortcuts(const QDBusMessage& message, const QList<QVariant>& args)
    {
        const QString session = args.value(0).value<QDBusObjectPath>().path();
        const auto shortcuts = qdbus_cast<portal::ShortcutList>(args.value(1));
        const QVariantMap options = mapArgument(args.value(3));
        const QString request =
            portal::requestPath(message.service(), options.value(QStringLiteral("handle_token")).toString());
        reply(message, {QVariant::fromValue(QDBusObjectPath(request))});
        auto found = m_sessions.find(session);
        // Refused when the test asked for it, when the session is unknown or closed, and when it
        // is already bound: a session takes one successful bind, and a second attempt leaves the
        // first shortcuts in place. A refused bind leaves the session unbound, so it can be tried
        // again.
        if (m_denyBinding || found == m_sessions.end() || found->bound) {
            respond(request, 2, {});
            return true;
        }
        found->bound = true;
        found->shortcuts = shortcuts;
        respond(request, 0, {});
        return true;
    }

    bool screenshot(const QDBusMessage& message, const QVariantMap& options)
    {
        const QString request =
            portal::requestPath(message.service(), options.value(QStringLiteral("handle_token")).toString());
        reply(message, {QVariant::fromValue(QDBusObjectPath(request))});
        // Counted before the refusal below, so Screenshots() includes refused calls.
        ++m_screenshots;
        if (m_denyScreenshot) {
            respond(request, 1, {});
            return true;
        }
        // Read anew for each call, so a changed file shows in the next answer. With no path set,
        // or a file Qt cannot load, the picture is null and the gradient is drawn instead.
        QImage picture(m_screenshotImage);
        if (picture.isNull()) {
            picture = QImage(m_screenshotSize, QImage::Format_RGB32);
            // Integer division rounds down: at width 1600, x = 800 gives red 127 and the last
            // column, x = 1599, gives 254. A test that maps colours back to positions has to allow
            // for this rounding.
            for (int y = 0; y < picture.height(); ++y)
                for (int x = 0; x < picture.width(); ++x)
                    picture.setPixel(x, y, qRgb(x * 255 / picture.width(), y * 255 / picture.height(), 0));
        }
        QTemporaryFile file(QDir::temp().filePath(QStringLiteral("fake-portal-XXXXXX.png")));
        // The client opens the file after this function has returned, when the QTemporaryFile is
        // already gone, so it must not be deleted with it. Nothing here removes it later.
        file.setAutoRemove(false);
        if (!file.open() || !picture.save(&file, "PNG")) {
            respond(request, 2, {});
            return true;
        }
        respond(request, 0, {{QStringLiteral("uri"), QUrl::fromLocalFile(file.fileName()).toString()}});
        return true;
    }

    // The path of the most recently created session that is bound, or an empty string. With orders
    // 1 and 2 bound and 3 only created, it is the one with order 2; creation counts, not the time
    // of the bind.
    QString openSession() const
    {
        QString latest;
        int order = 0;
        for (auto it = m_sessions.cbegin(); it != m_sessions.cend(); ++it) {
            if (it->bound && it->order > order) {
                latest = it.key();
                order = it->order;
            }
        }
        return latest;
    }

    // The test's side of the object: these calls change what later portal calls answer, or report
    // what earlier ones did. Settings hold until they are set again.
    bool control(const QDBusMessage& message, const QString& member, const QList<QVariant>& args)
    {
        if (member == u"Activate") {
            // Without a bound session no signal goes out and the test gets false. The id is passed
            // on as given, without a check that it was among the bound shortcuts.
            const QString session = openSession();
            if (session.isEmpty())
                return reply(message, {false});
            QDBusMessage signal = QDBusMessage::createSignal(QLatin1String(portal::objectPath),
                                                             QLatin1String(portal::globalShortcutsInterface),
                                                             QStringLiteral("Activated"));
            // The order and types are those of the Activated signal: session, shortcut id,
            // timestamp, options. The timestamp is fixed at 0, and must be 64 bits wide to fit the
            // signature.
            signal << QVariant::fromValue(QDBusObjectPath(session)) << args.value(0).toString()
                   << qulonglong(0) << QVariantMap();
            m_connection.send(signal);
            return reply(message, {true});
        }
        if (member == u"Bound") {
            QStringList bound;
            const QString session = openSession();
            if (!session.isEmpty()) {
                // An option the client left out gives an empty part, so both separators are there
                // in each entry: "play||Start" has no preferred trigger.
                for (const portal::Shortcut& shortcut : m_sessions.value(session).shortcuts)
                    bound << shortcut.id + u'|' +
                                 shortcut.options.value(QStringLiteral("preferred_trigger")).toString() +
                                 u'|' + shortcut.options.value(QStringLiteral("description")).toString();
            }
            return reply(message, {bound});
        }
        if (member == u"SetDenyBinding") {
            m_denyBinding = args.value(0).toBool();
            return reply(message, {});
        }
        if (member == u"SetScreenshotSize") {
            // A missing or non-numeric argument counts as 0. A size with a zero side makes a null
            // picture, whose saving fails, so the screenshot then ends with response 2.
            m_screenshotSize = QSize(args.value(0).toInt(), args.value(1).toInt());
            return reply(message, {});
        }
        if (member == u"SetScreenshotImage") {
            m_screenshotImage = args.value(0).toString();
            return reply(message, {});
        }
        if (member == u"Screenshots")
            return reply(message, {m_screenshots});
        if (member == u"SetDenyScreenshot") {
            m_denyScreenshot = args.value(0).toBool();
            return reply(message, {});
        }
        // Counts sessions that were created but not bound as well, which Activate and Bound pass
        // over.
        if (member == u"OpenSessions")
            return reply(message, {int(m_sessions.size())});
        if (member == u"RegisteredApplication")
            return reply(message, {m_registeredApplication});
        return replyError(message, QStringLiteral("org.freedesktop.DBus.Error.UnknownMethod"));
    }

    QDBusConnection m_connection;
    bool m_globalShortcuts = true;
    QMap<QString, Session> m_sessions;
    QString m_registeredApplication;
    bool m_denyBinding = false;
    bool m_denyScreenshot = false;
    QSize m_screenshotSize{1600, 1200};
    QString m_screenshotImage;
    int m_screenshots = 0;
    int m_order = 0;
};

} // namespace

// Exits with 2 when the address is missing and 1 when the bus, the object or the name cannot be
// had; otherwise it serves until it is ended from outside.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: vz_fake_desktop_portal <bus address>\n");
        return 2;
    }
    // Done before connecting, so that no message can arrive ahead of it.
    vz::portal::registerTypes();
    QDBusConnection connection =
        QDBusConnection::connectToBus(QString::fromUtf8(argv[1]), QStringLiteral("portal"));
    FakePortal portalObject(connection,
                            !(argc > 2 && QByteArray(argv[2]) == QByteArray("--without-global-shortcuts")));
    // The object is registered before the name, so that a client that sees the name appear finds
    // the portal already answering. SubPath brings in calls to paths below the portal's own, which
    // Close on a session needs.
    if (!connection.registerVirtualObject(QLatin1String(vz::portal::objectPath), &portalObject,
                                          QDBusConnection::SubPath) ||
        !connection.registerService(QLatin1String(vz::portal::serviceName))) {
        std::fprintf(stderr, "vz_fake_desktop_portal: cannot serve the portal on %s\n", argv[1]);
        return 1;
    }
    std::printf("ready\n");
    // Output to a pipe is buffered in blocks; without the flush a parent waiting for "ready" would
    // not see it, as the event loop does not return.
    std::fflush(stdout);
    return app.exec();
}
