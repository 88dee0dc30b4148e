/*
 * Gives the views the player's theme and default view as raw strings read from the look group, and
 * writes a chosen theme back through the application state's setter instead of into the group.
 */
#include "Vevozozu/settings/ThemePaneModel.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/app-state/settings/AppearanceSettings.h"

namespace vz {

ThemePaneModel::ThemePaneModel(AppState& state, QObject* parent) : SettingsPaneModel(parent), m_state(&state)
{
    // Both getters read from the look group alone, so no other group has to be watched.
    observe({&state.look()});
}

QString ThemePaneModel::selectedTheme() const
{
    return rawValue(m_state->look().readNowOverlayBarTheme());
}

QString ThemePaneModel::defaultSize() const
{
    return rawValue(m_state->look().readNowOverlayDefaultSize());
}

void ThemePaneModel::setTheme(const QString& theme)
{
    if (const auto chosen = fromRawValue<ReadNowBarTheme>(theme))
        AppearanceSettings::setReadNowOverlayBarTheme(*m_state, *chosen);
}

} // namespace vz
