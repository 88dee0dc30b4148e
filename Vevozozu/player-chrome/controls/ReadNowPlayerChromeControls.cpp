#include "Vevozozu/player-chrome/controls/ReadNowPlayerChromeControls.h"

#include <QtGlobal>

extern void qml_register_types_Vevozozu_PlayerChromeControls();

namespace vz {

void registerReadNowPlayerChromeControlsQmlModule()
{
    static const bool registered = [] {
        qml_register_types_Vevozozu_PlayerChromeControls();
        return true;
    }();
    Q_UNUSED(registered);
}

} // namespace vz
