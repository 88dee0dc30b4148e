#pragma once
// The Menu Bar section: the tray icon's symbol (seven) and colour (ten), each chosen from a grid of
// tiles. A choice goes through the state's setter, which stores it and has the tray redraw; choosing the
// current value again changes and reports nothing.

#include "Vevozozu/settings/detail/SettingsPaneModel.h"

#include <QColor>
#include <QPointer>

namespace vz {

class AppState;

class MenuBarPaneModel final : public SettingsPaneModel {
    Q_OBJECT
    Q_PROPERTY(QString selectedIcon READ selectedIcon NOTIFY changed)
    Q_PROPERTY(QString selectedIconTitle READ selectedIconTitle NOTIFY changed)
    Q_PROPERTY(QString selectedColor READ selectedColor NOTIFY changed)
    Q_PROPERTY(QString selectedColorTitle READ selectedColorTitle NOTIFY changed)
    // {value, title}: the display titles, the default's with its mark.
    Q_PROPERTY(QVariantList iconOptions READ iconOptions CONSTANT)
    Q_PROPERTY(QVariantList colorOptions READ colorOptions CONSTANT)
public:
    explicit MenuBarPaneModel(AppState& state, QObject* parent = nullptr);

    QString selectedIcon() const;
    QString selectedIconTitle() const;
    QString selectedColor() const;
    QString selectedColorTitle() const;
    static QVariantList iconOptions();
    static QVariantList colorOptions();

    // The swatch of a colour on a light or dark window.
    Q_INVOKABLE QColor swatchColor(const QString& color, bool dark) const;
    Q_INVOKABLE void setIcon(const QString& icon);
    Q_INVOKABLE void setColor(const QString& color);

private:
    QPointer<AppState> m_state;
};

} // namespace vz
