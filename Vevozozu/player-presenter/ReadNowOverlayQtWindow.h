#pragma once
// The player's window on Qt: a frameless QQuickWindow hosting the player's root item. The compact
// presentations use a Qt::Tool window that stays on top, never takes focus and shows on every desktop;
// the large view is an ordinary frameless window whose own title row moves and resizes it. Frames
// cross into Qt's top-left space here and nowhere else.

#include "Vevozozu/player-presenter/ReadNowOverlayGeometry.h"
#include "Vevozozu/player-presenter/ReadNowOverlayWindow.h"

#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QVariantAnimation>
#include <memory>

QT_BEGIN_NAMESPACE
class QQuickItem;
class QScreen;
QT_END_NAMESPACE

namespace vz {

class ReadNowSystemAppearance;

// The screens as the geometry module takes them: primary first, in the bottom-left space. Qt gives a
// screen no number; its place in the system's list stands in.
QList<ReadNowOverlayScreen> readNowOverlayQtScreens();
QList<QRectF> readNowOverlayQtVisibleFrames();
// The height the vertical flip turns about: the primary screen's bottom in Qt's space.
double readNowOverlayQtFlipHeight();
// readNowPopoverFrame on the live screens, anchor and result in Qt's top-left space.
QRect readNowOverlayQtPopoverGeometry(const QRectF& anchor, const QSizeF& size,
                                      ReadNowPopoverArrowEdge arrowEdge, double gap);

class ReadNowOverlayQtWindow : public QObject, public ReadNowOverlayWindow {
    Q_OBJECT
    Q_PROPERTY(double shellCornerRadius READ shellCornerRadius NOTIFY shellCornerRadiusChanged)
public:
    explicit ReadNowOverlayQtWindow(QObject* parent = nullptr);
    ~ReadNowOverlayQtWindow() override;

    QQuickWindow* window() const { return m_window.get(); }
    // The player's root item, filling the window.
    void setContent(QQuickItem* root);
    // The appearance the content draws with, this window's own: pinning sets it light.
    void setSystemAppearance(ReadNowSystemAppearance* appearance);

    QRectF frame() const override;
    void setFrame(const QRectF& frame, bool animate) override;
    std::optional<QRectF> screenVisibleFrame() const override;
    void configure(const ReadNowOverlayPanelConfiguration& configuration) override;
    void setSizeLimits(const ReadNowOverlaySizeLimits& limits) override;
    void setLightColorSchemePinned(bool pinned) override;
    void setShellCornerRadius(double radius) override;
    bool isVisible() const override;
    bool isMiniaturized() const override;
    void orderFront(bool activating) override;
    void orderBack() override;
    void orderOut() override;
    void close() override;
    void refreshContent() override;
    bool isKeyWindow() const override;
    bool canMiniaturize() const override;
    void miniaturize() override;
    void deminiaturize() override;
    double animationResizeTime(const QRectF& target) const override;
    void animateShellCornerRadius(double from, double to, double duration) override;

    // The title row and the compact panel's background: the window system moves or resizes the window
    // while the button is held (edges: Qt::Edges as an integer).
    Q_INVOKABLE void beginSystemMove();
    Q_INVOKABLE void beginSystemResize(int edges);
    // A double-click on the title row maximises the large view, or restores it.
    Q_INVOKABLE void toggleMaximized();
    bool isAnimatingFrame() const;

    const ReadNowOverlayPanelConfiguration& configuration() const { return m_configuration; }
    bool lightColorSchemePinned() const { return m_lightPinned; }
    double shellCornerRadius() const { return m_cornerRadius; }

signals:
    void shellCornerRadiusChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fitContent();
    void applyGeometry(const QRect& geometry);
    void setCornerRadiusValue(double radius);
    // Moves and resizes the window system reports for a geometry this window set itself are not the user's.
    bool isOwnGeometry() const;

    std::unique_ptr<QQuickWindow> m_window;
    QPointer<QQuickItem> m_root;
    QPointer<ReadNowSystemAppearance> m_appearance;
    ReadNowOverlayPanelConfiguration m_configuration;
    bool m_lightPinned = false;
    double m_cornerRadius = 0;
    QRect m_setGeometry;
    QPointer<QVariantAnimation> m_frameAnimation;
    QPointer<QVariantAnimation> m_cornerAnimation;
    std::optional<QRectF> m_animationTarget;
    bool m_wasMinimized = false;
};

} // namespace vz
