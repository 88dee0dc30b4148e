#pragma once
// Makes the state's types known to QML: the façade and its groups as uncreatable types of
// "Vevozozu.AppState" 1.0, so views can name them; the state itself is handed to a view as an object.

namespace vz {

void registerAppStateQmlTypes();

} // namespace vz
