#pragma once
// The D-Bus shapes of the desktop portal's GlobalShortcuts interface.

#include <QDBusArgument>
#include <QList>
#include <QString>
#include <QVariantMap>

namespace vz::portal {

inline constexpr char serviceName[] = "org.freedesktop.portal.Desktop";
inline constexpr char objectPath[] = "/org/freedesktop/portal/desktop";
inline constexpr char globalShortcutsInterface[] = "org.freedesktop.portal.GlobalShortcuts";
inline constexpr char requestInterface[] = "org.freedesktop.portal.Request";
inline constexpr char sessionInterface[] = "org.freedesktop.portal.Session";
inline constexpr char registryInterface[] = "org.freedesktop.host.portal.Registry";

// One entry of a(sa{sv}): the shortcut's id and its options ("description", "preferred_trigger").
struct Shortcut {
    QString id;
    QVariantMap options;
};
using ShortcutList = QList<Shortcut>;

inline QDBusArgument& operator<<(QDBusArgument& argument, const Shortcut& shortcut)
{
    argument.beginStructure();
    argument << shortcut.id << shortcut.options;
    argument.endStructure();
    return argument;
}

inline const QDBusArgument& operator>>(const QDBusArgument& argument, Shortcut& shortcut)
{
    argument.beginStructure();
    argument >> shortcut.id >> shortcut.options;
    argument.endStructure();
    return argument;
}

void registerTypes();

// The path of the Request object the portal makes for a call with this handle token.
QString requestPath(const QString& uniqueBusName, const QString& token);

} // namespace vz::portal

Q_DECLARE_METATYPE(vz::portal::Shortcut)
Q_DECLARE_METATYPE(vz::portal::ShortcutList)
