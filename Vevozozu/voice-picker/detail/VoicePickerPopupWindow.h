#pragma once
// One frameless popup window of its own (a Qt Quick popup cannot leave its window) holding one view,
// placed at its control's rectangle and kept on that control's screen. A popup closes as every transient
// popup does (Escape, a click outside, another program taking the keyboard) or when asked; only the first
// tells its owner, and only a close it did not ask for. The window is hidden at once and deleted on a later
// turn, so a view may close it from its own click handler.

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRectF>
#include <QUrl>
#include <QVariantMap>
#include <functional>
#include <memory>

QT_BEGIN_NAMESPACE
class QQmlEngine;
QT_END_NAMESPACE

namespace vz {

class VoicePickerPopupWindow final : public QObject {
    Q_OBJECT
public:
    explicit VoicePickerPopupWindow(QQmlEngine& engine, QObject* parent = nullptr);
    ~VoicePickerPopupWindow() override;

    struct Options {
        // The window takes `model` as its child; else the model outlives it.
        bool ownsModel = true;
        // A popup closes on a click outside; a sheet is a frameless dialog over the window it belongs to
        // and takes no input away from anything else.
        bool isSheet = false;
        // The window it belongs to; none for one opened from the tray's popover.
        QWindow* transientParent = nullptr;
    };

    // Replaces a shown window. `model`, when given, is handed to the view as its `model` property. False,
    // with nothing shown, when the view does not load.
    bool show(const QUrl& view, QObject* model, const QRectF& anchor, const QString& objectName,
              const QString& title, std::function<void()> closedOnItsOwn);
    bool show(const QUrl& view, QObject* model, const QRectF& anchor, const QString& objectName,
              const QString& title, std::function<void()> closedOnItsOwn, const Options& options);
    void close();
    bool isShown() const;

    QQuickWindow* window() const { return m_window; }
    QQuickItem* contentItem() const { return m_content; }

private:
    void hideAndRelease();

    QQmlEngine& m_engine;
    QPointer<QQuickWindow> m_window;
    QPointer<QQuickItem> m_content;
    std::function<void()> m_closedOnItsOwn;
    QList<QPointer<QQuickWindow>> m_closing; // hidden, deleted on a later turn
};

// Where a window of this size goes on the screens the desktop has now.
QRectF voicePickerPopupFrame(const QRectF& anchor, const QSizeF& size);

} // namespace vz
