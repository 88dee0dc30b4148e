#pragma once
// The symbols of the Welcome & Setup pages beyond the popover's and the player's, mapped onto the SVG set
// shipped beside these views; names it does not know are the popover's (and through it the player's).

#include <QString>

namespace vz {

// The SVG resource of a symbol name; empty for an unknown name.
QString onboardingSymbolResource(const QString& symbolName);

} // namespace vz
