#pragma once
// The application's conflict presenter: its panels are Qt windows with views of the application's engine,
// the screens are the live ones (adding, removing or rearranging them refits the panel), the player's
// frames come from the player presenter and the choices go to read start (ReadStartPlaybackConflictChoices).

#include "Vevozozu/player-chrome/ReadNowPlaybackConflictPresenter.h"

#include <QMetaObject>
#include <memory>
#include <vector>

QT_BEGIN_NAMESPACE
class QQmlEngine;
QT_END_NAMESPACE

namespace vz {

class ReadNowOverlayApplicationPresenter;
class ReadNowSystemAppearance;
class SystemReducedMotion;

// The visible player panel's frame and the presenter's remembered ones.
class ReadNowOverlayPlayerFrames final : public ReadNowPlayerFrameSource {
public:
    explicit ReadNowOverlayPlayerFrames(std::weak_ptr<ReadNowOverlayApplicationPresenter> player)
        : m_player(std::move(player))
    {
    }
    std::optional<QRectF> visiblePlayerPanelFrame() const override;
    std::optional<QRectF> lastKnownPlayerFrame() const override;
    std::optional<QRectF> backingMiniStripFrame() const override;

private:
    std::weak_ptr<ReadNowOverlayApplicationPresenter> m_player;
};

class ReadNowPlaybackConflictApplication {
public:
    // The panels' views load into `engine` (with the chrome views installed) and follow `appearance`; both
    // outlive this object. playArrivalCue: the desktop's sound by default.
    ReadNowPlaybackConflictApplication(QQmlEngine& engine, ReadNowSystemAppearance& appearance,
                                       std::function<void()> playArrivalCue = {},
                                       bool ordersWindowsOnscreen = true);
    ~ReadNowPlaybackConflictApplication();

    const std::shared_ptr<ReadNowPlaybackConflictPresenter>& presenter() const { return m_presenter; }
    QQmlEngine& engine() const { return m_engine; }
    // Once the state exists: its player and read start's choices.
    void attach(AppState& state, std::weak_ptr<ReadNowOverlayApplicationPresenter> player,
                std::shared_ptr<ReadNowPlaybackConflictChoices> choices);

private:
    QQmlEngine& m_engine;
    ReadNowSystemAppearance& m_appearance;
    std::unique_ptr<SystemReducedMotion> m_reducedMotion;
    std::shared_ptr<ReadNowPlaybackConflictPresenter> m_presenter;
    std::vector<QMetaObject::Connection> m_connections;
};

} // namespace vz
