#pragma once
// The shared message panel on Qt: a frameless tool window that stays on top, never takes focus and shows
// on every desktop (the player's floating-panel window), hosting a new chooser or notice view at each
// render. The chooser's help opens in a small window of its own above the help button, since a Qt Quick
// popup cannot leave its window. Windows and views are deleted on a later turn: a render or close may
// come from a click inside the view being replaced.

#include "Vevozozu/player-chrome/detail/ReadNowSharedMessagePanel.h"

#include <QObject>
#include <QPointer>
#include <memory>

QT_BEGIN_NAMESPACE
class QQmlEngine;
class QQuickItem;
class QQuickWindow;
QT_END_NAMESPACE

namespace vz {

class ReadNowOverlayQtWindow;
class ReadNowSystemAppearance;

inline constexpr const char* readNowSharedMessagePanelIdentifier = "vevozozu.shared-message-panel";

class ReadNowSharedMessagePanelQtWindow final : public QObject, public ReadNowSharedMessagePanel {
    Q_OBJECT
public:
    // The engine has the player views installed; `appearance` is the one its themes follow.
    ReadNowSharedMessagePanelQtWindow(QQmlEngine& engine, ReadNowSystemAppearance* appearance,
                                      const QRectF& frame);
    ~ReadNowSharedMessagePanelQtWindow() override;

    QRectF frame() const override;
    void setFrame(const QRectF& frame, bool display) override;
    std::optional<QRectF> screenVisibleFrame() const override;
    void setSizeLimits(const QSizeF& minimum, const QSizeF& maximum) override;
    void setLightAppearancePinned(bool pinned) override;
    void showChooser(std::shared_ptr<ReadNowPlaybackConflictChooser> chooser) override;
    void showNotice(const MenuBarActionFeedback& feedback, ReadNowBarTheme theme,
                    const ReadNowActionNoticeLayout& layout, std::function<void()> onAcknowledge) override;
    void orderFrontRegardless() override;
    void orderOut() override;
    void close() override;

    QQuickWindow* window() const;
    QQuickItem* contentItem() const;
    std::optional<double> chooserContentHeight() const override;
    QQuickWindow* helpWindow() const { return m_help.get(); }

private:
    void replaceContent(const QString& file, const QVariantMap& properties, QObject* model);
    void updateHelp();

    QQmlEngine& m_engine;
    ReadNowOverlayQtWindow* m_window; // deleted later, see above
    QPointer<QQuickItem> m_content;
    QPointer<QObject> m_model;
    std::shared_ptr<ReadNowPlaybackConflictChooser> m_chooser;
    std::unique_ptr<QQuickWindow, void (*)(QQuickWindow*)> m_help;
};

} // namespace vz
