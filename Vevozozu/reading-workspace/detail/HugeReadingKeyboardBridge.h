#pragma once
// The reading window's own keys (find, next and previous match, close find, Playlist undo and redo),
// wherever the focus is inside the window: an invisible item watches its window's key presses and hands
// matching ones to the reader, which consumes them when the command applies now. Window-scoped, so the
// reader never takes the desktop's global shortcuts.

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>
#include <functional>
#include <optional>

class QKeyEvent;

namespace vz {

enum class HugeReadingKeyboardCommand { find, next, previous, closeFind, undoPlaylistEdit, redoPlaylistEdit };

// Escape alone, Ctrl+F, Ctrl+G, Ctrl+Shift+G, Ctrl+Z and Ctrl+Shift+Z; any Alt or Meta, or another key,
// gives none.
std::optional<HugeReadingKeyboardCommand> hugeReadingKeyboardCommand(int key,
                                                                     Qt::KeyboardModifiers modifiers);

class HugeReadingKeyboardBridge : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    // A QObject with `bool handleCommand(int)`: true when it performed the command.
    Q_PROPERTY(QObject* handler READ handler WRITE setHandler NOTIFY handlerChanged)

public:
    explicit HugeReadingKeyboardBridge(QQuickItem* parent = nullptr);
    ~HugeReadingKeyboardBridge() override;

    QObject* handler() const { return m_handler; }
    void setHandler(QObject* handler);
    // The key press as the window's filter sees it; true when it was consumed.
    bool handleKeyPress(const QKeyEvent& event);

signals:
    void handlerChanged();

protected:
    void itemChange(ItemChange change, const ItemChangeData& data) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QObject> m_handler;
    QPointer<QWindow> m_window;
};

} // namespace vz
