#pragma once
// The popover's symbols beyond the player's: the names the popover's rows use, mapped onto the SVG set
// shipped beside these views. Names the popover does not know are the player's (ReadNowSymbols), and the
// player's image provider draws both in the requested colour.

#include <QString>

namespace vz {

// The SVG resource of a symbol name, the popover's own or the player's; empty for an unknown name.
QString menuBarSymbolResource(const QString& symbolName);

} // namespace vz
