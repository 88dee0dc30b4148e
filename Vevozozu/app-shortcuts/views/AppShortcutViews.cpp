/*
 * Makes the editor's QML types and files available to an engine, registering the types once and
 * adding the import path.
 */
#include "Vevozozu/app-shortcuts/views/AppShortcutViews.h"

#include "platform/core/QmlModules.h"

#include <QQmlEngine>

extern void qml_register_types_Vevozozu_AppShortcuts();

namespace vz {

void installAppShortcutViews(QQmlEngine& engine)
{
    registerQmlModuleOnce(&qml_register_types_Vevozozu_AppShortcuts);
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
}

} // namespace vz
