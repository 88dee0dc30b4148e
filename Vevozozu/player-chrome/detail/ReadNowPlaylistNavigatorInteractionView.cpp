/*
 * Feeds pointer and key events into one gesture object and emits what it decides as preview,
 * commit and cancel signals. After an event that may start or end a press, syncEscapeWatch
 * compares the gesture's wish for Escape with the watched window, and adds or removes the event
 * filter and keyboard grab to match. A lost pointer grab, a change of window and a window that
 * hides or closes go through the same leftWindow call.
 */
#include "Vevozozu/player-chrome/detail/ReadNowPlaylistNavigatorInteractionView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickWindow>

namespace vz {

ReadNowPlaylistNavigatorInteractionView::ReadNowPlaylistNavigatorInteractionView(QQuickItem* parent)
    : QQuickItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
    setActiveFocusOnTab(false);
    // The callbacks capture this without a guard because the gesture is a member and cannot
    // outlive the item.
    m_gesture.onPreviewItem = [this](qsizetype index) { emit previewItem(int(index)); };
    m_gesture.onCommitItem = [this](qsizetype index) { emit commitItem(int(index)); };
    m_gesture.onCancelInteraction = [this] { emit cancelInteraction(); };
}

ReadNowPlaylistNavigatorInteractionView::~ReadNowPlaylistNavigatorInteractionView()
{
    // The keyboard is given back with the view; no signal from here on.
    if (m_watchedWindow) {
        if (m_grabbedKeyboard)
            m_watchedWindow->setKeyboardGrabEnabled(false);
        m_watchedWindow->removeEventFilter(this);
    }
}

void ReadNowPlaylistNavigatorInteractionView::setItemCount(int count)
{
    if (m_gesture.itemCount == count)
        return;
    m_gesture.itemCount = count;
    emit inputChanged();
}

void ReadNowPlaylistNavigatorInteractionView::setCurrentIndex(int index)
{
    // Any negative index means no current item, which the getter reports as -1: setting -5 reads
    // back as -1.
    const std::optional<qsizetype> value = index < 0 ? std::nullopt : std::optional<qsizetype>(index);
    if (m_gesture.currentIndex == value)
        return;
    m_gesture.currentIndex = value;
    emit inputChanged();
}

void ReadNowPlaylistNavigatorInteractionView::setBadgeHorizontalPadding(double padding)
{
    if (m_gesture.badgeHorizontalPadding == padding)
        return;
    m_gesture.badgeHorizontalPadding = padding;
    emit inputChanged();
}

void ReadNowPlaylistNavigatorInteractionView::setLabelHitSlop(double slop)
{
    if (m_gesture.labelHitSlop == slop)
        return;
    m_gesture.labelHitSlop = slop;
    emit inputChanged();
}

void ReadNowPlaylistNavigatorInteractionView::mousePressEvent(QMouseEvent* event)
{
    // Taken here, the press never reaches the panel's background move.
    event->accept();
    // Keeps an ancestor that filters mouse events, such as a Flickable, from taking over the drag;
    // the release gives this up again.
    setKeepMouseGrab(true);
    m_gesture.mouseDown(event->position().x());
    syncEscapeWatch();
}

void ReadNowPlaylistNavigatorInteractionView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    m_gesture.mouseDragged(event->position().x(), width());
}

void ReadNowPlaylistNavigatorInteractionView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    setKeepMouseGrab(false);
    m_gesture.mouseUp(event->position().x(), width());
    syncEscapeWatch();
}

void ReadNowPlaylistNavigatorInteractionView::mouseUngrabEvent()
{
    // Another item or a popup took the pointer mid-press: as if the track had left its window.
    if (m_gesture.phase() == ReadNowPlaylistNavigatorPointerGesture::Phase::idle)
        return;
    m_gesture.leftWindow();
    syncEscapeWatch();
}

void ReadNowPlaylistNavigatorInteractionView::itemChange(ItemChange change, const ItemChangeData& value)
{
    // Here value.window is the new window, or null when the item leaves its scene. Nothing needs
    // ending unless a different window is being watched.
    if (change == ItemSceneChange && value.window != m_watchedWindow && m_watchedWindow) {
        m_gesture.leftWindow();
        syncEscapeWatch();
    }
    QQuickItem::itemChange(change, value);
}

bool ReadNowPlaylistNavigatorInteractionView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedWindow) {
        if (event->type() == QEvent::KeyPress) {
            // A key the gesture used is withheld from the window by returning true; other keys go
            // on to it as usual.
            const bool consumed = m_gesture.keyPressed(static_cast<QKeyEvent*>(event)->key());
            if (consumed)
                syncEscapeWatch();
            return consumed;
        }
        // The panel closing mid-press is the track leaving its window.
        if (event->type() == QEvent::Hide || event->type() == QEvent::Close) {
            m_gesture.leftWindow();
            syncEscapeWatch();
        }
    }
    return QQuickItem::eventFilter(watched, event);
}

void ReadNowPlaylistNavigatorInteractionView::syncEscapeWatch()
{
    // Without a window there is nothing to watch, so losing it turns the watch off even if the
    // gesture still wants Escape.
    const bool wanted = m_gesture.watchesEscape() && window();
    // Stopping here when nothing changes makes repeated calls harmless: the grab is not requested
    // twice and the signal marks real changes.
    if (wanted == bool(m_watchedWindow))
        return;
    if (wanted) {
        m_watchedWindow = window();
        m_watchedWindow->installEventFilter(this);
        // A panel without focus gets no keys: hold the keyboard while the press lasts.
        m_grabbedKeyboard = !m_watchedWindow->isActive() && m_watchedWindow->setKeyboardGrabEnabled(true);
    } else {
        // The flag is set only if the window was inactive when the watch began and the grab
        // succeeded, so a grab this item did not take is left alone.
        if (m_grabbedKeyboard)
            m_watchedWindow->setKeyboardGrabEnabled(false);
        m_grabbedKeyboard = false;
        m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = nullptr;
    }
    emit watchesEscapeChanged();
}

} // namespace vz
