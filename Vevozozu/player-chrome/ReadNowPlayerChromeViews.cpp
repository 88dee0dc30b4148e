#include "Vevozozu/player-chrome/ReadNowPlayerChromeViews.h"

#include "Vevozozu/player-views/ReadNowSymbols.h"

#include <QQmlEngine>

namespace vz {

void installReadNowPlayerChromeViews(QQmlEngine& engine, ReadNowSystemAppearance* appearance)
{
    // The chrome's views are loaded by their resource address and import the player views' module.
    installReadNowPlayerViews(engine, appearance);
}

} // namespace vz
