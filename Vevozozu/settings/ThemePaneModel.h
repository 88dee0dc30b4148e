#pragma once
// The Theme section: the player theme, chosen in the player views' theme picker and stored through the
// state's setter (which also recolours the player and an open "New read is ready" chooser).

#include "Vevozozu/settings/detail/SettingsPaneModel.h"

#include <QPointer>

namespace vz {

class AppState;

class ThemePaneModel final : public SettingsPaneModel {
    Q_OBJECT
    Q_PROPERTY(QString selectedTheme READ selectedTheme NOTIFY changed)
    Q_PROPERTY(QString defaultSize READ defaultSize NOTIFY changed)
public:
    explicit ThemePaneModel(AppState& state, QObject* parent = nullptr);

    QString selectedTheme() const;
    // Where the preview starts: the player's default view.
    QString defaultSize() const;
    // A theme's raw value; anything else changes nothing.
    Q_INVOKABLE void setTheme(const QString& theme);

private:
    QPointer<AppState> m_state;
};

} // namespace vz
