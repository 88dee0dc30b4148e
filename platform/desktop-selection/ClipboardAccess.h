#pragma once
// The desktop clipboard as the selection capture uses it: a change counter, a bounded snapshot of every
// format and its restore, the plain text, and the primary selection (the text last selected anywhere).

#include "platform/desktop-selection/ClipboardSnapshot.h"

#include <QObject>
#include <QString>
#include <memory>
#include <optional>

namespace vz {

class ClipboardAccessing {
public:
    virtual ~ClipboardAccessing() = default;
    // Grows by one with every change of the clipboard's owner or contents that this process has seen.
    virtual qint64 changeCount() const = 0;
    virtual ClipboardSnapshot snapshot() = 0;
    // Clears the clipboard, then puts the saved items back (nothing when there were none).
    virtual void restore(const ClipboardSnapshot& snapshot) = 0;
    virtual std::optional<QString> plainText() = 0;
    virtual std::optional<QString> primarySelectionText() = 0;
    // Blocks the caller for the given time while the clipboard's answers and notices come in.
    virtual void pause(int milliseconds) = 0;
};

class WaylandDataControl;

// The clipboard of the running Qt GUI application (X11 and Wayland alike). In a Wayland session the text of
// the clipboard and of the primary selection is read through the compositor's data control where it offers
// that (any program's selection, focused or not), unless this program holds the selection itself. Where it
// does not, a Wayland client is given the clipboard only while one of its windows has keyboard focus: the
// text is then read as each new clipboard arrives while a window of ours is focused (the popover, say), and
// that copy answers once the focus has gone.
class QtClipboardAccess final : public QObject, public ClipboardAccessing {
    Q_OBJECT
public:
    // Formats above this are left out of a snapshot; so is whatever would exceed the total.
    static constexpr qsizetype maximumFormatBytes = 16 * 1024 * 1024;
    static constexpr qsizetype maximumSnapshotBytes = 64 * 1024 * 1024;

    explicit QtClipboardAccess(QObject* parent = nullptr);
    QtClipboardAccess(std::unique_ptr<WaylandDataControl> dataControl, bool keepsFocusedCopy,
                      QObject* parent = nullptr);
    ~QtClipboardAccess() override;
    // What this session needs: data control when a Wayland compositor offers it, else the focused copy on a
    // native Wayland client.
    static std::shared_ptr<QtClipboardAccess> forSession();

    bool readsThroughDataControl() const { return m_dataControl != nullptr; }
    qint64 changeCount() const override;
    ClipboardSnapshot snapshot() override;
    void restore(const ClipboardSnapshot& snapshot) override;
    std::optional<QString> plainText() override;
    std::optional<QString> primarySelectionText() override;
    void pause(int milliseconds) override;

private:
    std::optional<QString> qtText(int mode) const;

    qint64 m_changeCount = 0;
    std::unique_ptr<WaylandDataControl> m_dataControl;
    bool m_keepsFocusedCopy = false;
    std::optional<QString> m_focusedCopy;
};

} // namespace vz
