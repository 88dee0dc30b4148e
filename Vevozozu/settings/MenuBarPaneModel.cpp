/*
 * Reads the menu bar icon and its colour from the look group of the shared AppState and offers
 * them as raw values, titles and option lists. Text passed to the setters is first matched to an
 * enum case, and only a match goes on to AppearanceSettings together with the state. The model
 * keeps no copy of either choice, so the getters read the state on each call.
 */
#include "Vevozozu/settings/MenuBarPaneModel.h"

#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/groups/PlayerLook.h"
#include "Vevozozu/app-state/settings/AppearanceSettings.h"
#include "Vevozozu/menu-bar/MenuBarStatusIcon.h"

namespace vz {

namespace {

// Walks the raw-value table of the enum, so the options appear in table order and a case without
// an entry there is not offered.
template <class E> QList<E> allCasesOf()
{
    QList<E> cases;
    for (const auto& [c, name] : RawValues<E>::names)
        cases.append(c);
    return cases;
}

} // namespace

MenuBarPaneModel::MenuBarPaneModel(AppState& state, QObject* parent)
    : SettingsPaneModel(parent), m_state(&state)
{
    observe({&state.look()});
}

QString MenuBarPaneModel::selectedIcon() const
{
    return rawValue(m_state->look().menuBarStatusIcon());
}

QString MenuBarPaneModel::selectedIconTitle() const
{
    return displayTitle(m_state->look().menuBarStatusIcon(), MenuBarStatusIcon::waveformAndPerson);
}

QString MenuBarPaneModel::selectedColor() const
{
    return rawValue(m_state->look().menuBarStatusIconColor());
}

QString MenuBarPaneModel::selectedColorTitle() const
{
    return displayTitle(m_state->look().menuBarStatusIconColor(), MenuBarStatusIconColor::macOSDefaults);
}

QVariantList MenuBarPaneModel::iconOptions()
{
    return options(allCasesOf<MenuBarStatusIcon>(), MenuBarStatusIcon::waveformAndPerson);
}

QVariantList MenuBarPaneModel::colorOptions()
{
    return options(allCasesOf<MenuBarStatusIconColor>(), MenuBarStatusIconColor::macOSDefaults);
}

QColor MenuBarPaneModel::swatchColor(const QString& color, bool dark) const
{
    // Unknown text falls back to the default colour here, so a swatch can still be drawn, whereas
    // setColor ignores such text.
    const auto chosen =
        fromRawValue<MenuBarStatusIconColor>(color).value_or(MenuBarStatusIconColor::macOSDefaults);
    return menuBarStatusIconColorValue(chosen, dark ? TrayBackground::dark : TrayBackground::light);
}

void MenuBarPaneModel::setIcon(const QString& icon)
{
    // Text that names no icon gives an empty optional and leaves the stored choice alone.
    if (const auto chosen = fromRawValue<MenuBarStatusIcon>(icon))
        AppearanceSettings::setMenuBarStatusIcon(*m_state, *chosen);
}

void MenuBarPaneModel::setColor(const QString& color)
{
    if (const auto chosen = fromRawValue<MenuBarStatusIconColor>(color))
        AppearanceSettings::setMenuBarStatusIconColor(*m_state, *chosen);
}

} // namespace vz
