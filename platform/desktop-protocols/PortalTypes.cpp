/*
 * Registers the shortcut types with Qt's D-Bus type system and derives request paths from a
 * caller's bus name and token.
 */
#include "platform/desktop-protocols/PortalTypes.h"

#include <QDBusMetaType>
#include <mutex>

namespace vz::portal {

void registerTypes()
{
    static std::once_flag once;
    std::call_once(once, [] {
        qDBusRegisterMetaType<Shortcut>();
        qDBusRegisterMetaType<ShortcutList>();
    });
}

QString requestPath(const QString& uniqueBusName, const QString& token)
{
    // The bus name ":1.42" with token "t1" gives a path ending in "1_42/t1".
    QString sender = uniqueBusName;
    if (sender.startsWith(u':'))
        sender.remove(0, 1);
    sender.replace(u'.', u'_');
    return QStringLiteral("/org/freedesktop/portal/desktop/request/%1/%2").arg(sender, token);
}

} // namespace vz::portal
