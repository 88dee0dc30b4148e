/*
 * Registers the QML types of the player's chrome controls.
 */
#include "Vevozozu/player-chrome/controls/ReadNowPlayerChromeControls.h"

#include "platform/core/QmlModules.h"

#include <QtGlobal>

// Declared outside vz, as inside it the name would mean another function.
extern void qml_register_types_Vevozozu_PlayerChromeControls();

namespace vz {

void registerReadNowPlayerChromeControlsQmlModule()
{
    registerQmlModuleOnce(&qml_register_types_Vevozozu_PlayerChromeControls);
}

} // namespace vz
