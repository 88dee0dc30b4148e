#pragma once
// The popover as a frameless Qt Quick window of its own (Qt 6.4 has no QML popup that leaves its window):
// a popup that grabs the pointer and the keyboard while shown, so that a press anywhere on the desktop
// reaches the controller, which closes it when the press lies outside. A Wayland client cannot grab or
// place a window: there it is a dialog of one fixed size, which compositors float where they choose, and it
// closes when it loses the focus.

#include "Vevozozu/menu-bar/MenuBarStatusItemController.h"

#include <QQuickWindow>
#include <memory>

class QQmlEngine;
class QQuickItem;

namespace vz {

class MenuBarPopoverModel;
class ReadNowSystemAppearance;

class MenuBarQtPopoverWindow final : public QObject, public MenuBarPopoverWindow {
    Q_OBJECT
public:
    MenuBarQtPopoverWindow(QQmlEngine& engine, MenuBarStatusItemController& controller,
                           ReadNowSystemAppearance& system);
    ~MenuBarQtPopoverWindow() override;

    bool isShown() const override;
    void showAt(const QPoint& topLeft) override;
    QSize contentSize() const override;
    void close() override;
    void refitToContent() override;
    QRect frame() const override;

    QQuickWindow& window() { return *m_window; }
    QQuickItem* content() const { return m_content; }
    MenuBarPopoverModel& model() { return *m_model; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void announceSelection();

    MenuBarStatusItemController& m_controller;
    std::unique_ptr<MenuBarPopoverModel> m_model;
    std::unique_ptr<QQuickWindow> m_window;
    QQuickItem* m_content = nullptr;
    const bool m_wayland;
    bool m_hasBeenActive = false;
};

// Makes the popover's views usable in an engine (its module and the symbols).
void installMenuBarViews(QQmlEngine& engine);

} // namespace vz
