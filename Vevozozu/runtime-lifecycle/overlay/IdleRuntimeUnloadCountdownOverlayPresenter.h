#pragma once
// The model-unload status panel: a frameless tool window that floats on top and never takes focus, with
// the four diagnostics lines (Qt Quick), a one-second refresh while it is open and a saved position.

#include "Vevozozu/runtime-lifecycle/IdleRuntimeUnloadCountdownOverlayPresenting.h"
#include "Vevozozu/runtime-lifecycle/detail/overlay/ModelUnloadOverlayGeometry.h"
#include "platform/async/Async.h"

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class QQmlEngine;
class QQuickView;

namespace vz {

// The screens as the panel sees them, in the bottom-left convention.
struct ModelUnloadOverlayScreens {
    std::vector<ModelUnloadOverlayGeometry::Frame> visibleFrames;
    std::optional<ModelUnloadOverlayGeometry::Frame> mainVisibleFrame;
    double primaryBottom = 0; // Qt y of the primary screen's bottom edge
    static ModelUnloadOverlayScreens current();
};

class IdleRuntimeUnloadCountdownOverlayPresenter final : public QObject,
                                                         public IdleRuntimeUnloadCountdownOverlayPresenting {
    Q_OBJECT
public:
    // The panel's view loads into `engine`, which outlives this presenter.
    explicit IdleRuntimeUnloadCountdownOverlayPresenter(
        QQmlEngine& engine,
        std::function<ModelUnloadOverlayScreens()> screens = &ModelUnloadOverlayScreens::current,
        QObject* parent = nullptr);
    ~IdleRuntimeUnloadCountdownOverlayPresenter() override;

    void show(InteractiveRuntimeUnloadState& state) override;
    void refresh(InteractiveRuntimeUnloadState& state) override;
    void hide() override;

    // The content's close button.
    Q_INVOKABLE void closeFromContent();

    QQuickView* panel() const { return m_panel.get(); }
    bool isRefreshing() const { return m_refreshTask.isValid(); }
    // The panel's frame in the bottom-left convention.
    std::optional<ModelUnloadOverlayGeometry::Frame> panelFrame() const;
    void movePanel(const ModelUnloadOverlayGeometry::Frame& frame);

private:
    static Task<void> runRefreshLoop(QPointer<IdleRuntimeUnloadCountdownOverlayPresenter> self);
    void fitPanelHeight();
    void saveOrigin();
    void handlePanelClosed();
    void startRefreshLoop();

    QQmlEngine& m_engine;
    std::function<ModelUnloadOverlayScreens()> m_screens;
    QPointer<InteractiveRuntimeUnloadState> m_state;
    std::unique_ptr<QQuickView> m_panel;
    TaskHandle<> m_refreshTask;
    bool m_isProgrammaticClose = false;
};

} // namespace vz
