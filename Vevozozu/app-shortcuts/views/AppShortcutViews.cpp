#include "Vevozozu/app-shortcuts/views/AppShortcutViews.h"

#include <QQmlEngine>

extern void qml_register_types_Vevozozu_AppShortcuts();

namespace vz {

void installAppShortcutViews(QQmlEngine& engine)
{
    static const bool registered = [] {
        qml_register_types_Vevozozu_AppShortcuts();
        return true;
    }();
    Q_UNUSED(registered);
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
}

} // namespace vz
