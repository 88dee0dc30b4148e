#pragma once
// The side-panels menu as a window of its own under the control (a Qt Quick popup cannot leave the
// player's window): a popup that closes on a press outside it or on Escape, placed by the geometry module.

#include "Vevozozu/player-chrome/HugeReadingPanelsControl.h"

#include <QPointer>
#include <QQuickWindow>
#include <functional>

QT_BEGIN_NAMESPACE
class QQmlEngine;
QT_END_NAMESPACE

namespace vz {

class ReadNowPlayerViewModel;

class HugeReadingPanelsPopoverWindow final : public QObject, public HugeReadingPanelsPopoverPresenting {
public:
    // The menu takes its colours from the player's current look.
    HugeReadingPanelsPopoverWindow(QQmlEngine& engine, ReadNowPlayerViewModel& player, QWindow* parent,
                                   QObject* owner = nullptr);
    ~HugeReadingPanelsPopoverWindow() override;

    void present(HugeReadingPanelsControlModel& control, const QRectF& anchor) override;
    void dismiss() override;
    QQuickWindow* window() const { return m_window; }

private:
    QQmlEngine& m_engine;
    QPointer<ReadNowPlayerViewModel> m_player;
    QPointer<QWindow> m_parent;
    QPointer<QQuickWindow> m_window;
};

} // namespace vz
