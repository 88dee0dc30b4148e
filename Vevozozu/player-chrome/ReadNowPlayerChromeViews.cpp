#include "Vevozozu/player-chrome/ReadNowPlayerChromeViews.h"

#include "Vevozozu/player-views/ReadNowSymbols.h"

#include "platform/core/QmlModules.h"

#include <QQmlEngine>

extern void qml_register_types_Vevozozu_PlayerChrome();

namespace vz {

void registerReadNowPlayerChromeQmlModule()
{
    registerQmlModuleOnce(&qml_register_types_Vevozozu_PlayerChrome);
}

void installReadNowPlayerChromeViews(QQmlEngine& engine, ReadNowSystemAppearance* appearance)
{
    // The chrome's views are loaded by their resource address and import the player views' module.
    installReadNowPlayerViews(engine, appearance);
    registerReadNowPlayerChromeQmlModule();
}

} // namespace vz
