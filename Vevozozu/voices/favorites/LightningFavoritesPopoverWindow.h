#pragma once
// The "⚡ Favorites" popover on Qt: a frameless popup window of its own (a Qt Quick popup cannot leave its
// window), placed under the favourites button and kept on that button's screen, closed as every transient
// popup is (Escape, a click outside, another program taking the keyboard), by selecting a row or by
// opening the editor. Its owner hears of each close once.

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRectF>
#include <functional>
#include <memory>

QT_BEGIN_NAMESPACE
class QQmlEngine;
class QQuickWindow;
class QWindow;
QT_END_NAMESPACE

namespace vz {

class AppState;
class LightningFavoritesPopoverModel;
class VoicePreviews;

inline constexpr const char* lightningFavoritesPopoverIdentifier = "vevozozu.lightning-favorites-popover";

// The popover's symbols in the engine (which has the player views installed).
void installLightningFavoritesPopoverViews(QQmlEngine& engine);

class LightningFavoritesPopoverWindow final : public QObject {
    Q_OBJECT
public:
    // The favourites' previews play through `previews`, made over the state the popover is shown with.
    // The popover belongs to `owner`, the window of its button, when there is one.
    LightningFavoritesPopoverWindow(QQmlEngine& engine, std::shared_ptr<VoicePreviews> previews,
                                    QWindow* owner = nullptr, QObject* parent = nullptr);
    ~LightningFavoritesPopoverWindow() override;

    // Replaces a popover that shows. onDismiss is told when it closes for any reason; showEditor after it
    // closed for the editor.
    bool show(AppState& state, const QRectF& anchor, std::function<void()> onDismiss,
              std::function<void()> showEditor);
    void close();
    bool isShown() const;

    QQuickWindow* window() const { return m_window.get(); }
    QQuickItem* contentItem() const { return m_content; }

private:
    void closed();

    QQmlEngine& m_engine;
    std::shared_ptr<VoicePreviews> m_previews;
    QPointer<QWindow> m_owner;
    std::unique_ptr<QQuickWindow, void (*)(QQuickWindow*)> m_window;
    QPointer<QQuickItem> m_content;
    std::function<void()> m_onDismiss;
    QList<QPointer<QQuickWindow>> m_closing; // hidden, deleted on a later turn
};

} // namespace vz
