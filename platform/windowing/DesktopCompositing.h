#pragma once
// Whether a compositing manager draws the desktop. Only then does a window's transparent pixel show what
// lies beneath it; without one the X server shows it black, so translucent surfaces must be drawn opaque.
// On X11 the manager of screen N owns the selection _NET_WM_CM_S<N>; its owner is read once and followed
// through XFixes selection events, so a manager that starts or stops later is noticed. In a Wayland session
// the desktop's own compositor draws every window, XWayland's too; offscreen nothing is shown through:
// both count as composited.

#include <QAbstractNativeEventFilter>
#include <QByteArray>
#include <QObject>
#include <memory>

QT_BEGIN_NAMESPACE
class QTimer;
QT_END_NAMESPACE

namespace vz {

class DesktopCompositing : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    virtual bool isComposited() const = 0;

signals:
    void compositedChanged();
};

class X11DesktopCompositing final : public DesktopCompositing, private QAbstractNativeEventFilter {
    Q_OBJECT
public:
    // Without XFixes the owner is asked this often instead.
    static constexpr int pollMilliseconds = 3000;

    explicit X11DesktopCompositing(QObject* parent = nullptr);
    ~X11DesktopCompositing() override;

    bool isComposited() const override { return m_composited; }
    // "_NET_WM_CM_S<screen>".
    static QByteArray selectionName(int screen);

private:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
    void readOwner();

    bool m_composited = true;
    bool m_watching = false;
    quint32 m_selection = 0;
    int m_selectionEvent = -1; // the XFixes selection-notify event code, -1 without XFixes
    std::unique_ptr<QTimer> m_poll;
};

// Tests, and hosts that choose the answer themselves.
class InMemoryDesktopCompositing final : public DesktopCompositing {
    Q_OBJECT
public:
    explicit InMemoryDesktopCompositing(bool composited = true, QObject* parent = nullptr)
        : DesktopCompositing(parent), m_composited(composited)
    {
    }
    bool isComposited() const override { return m_composited; }
    void setComposited(bool composited)
    {
        if (composited == m_composited)
            return;
        m_composited = composited;
        emit compositedChanged();
    }

private:
    bool m_composited;
};

} // namespace vz
