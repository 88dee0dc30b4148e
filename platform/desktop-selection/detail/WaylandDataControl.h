#pragma once
// The clipboard and the primary selection of a Wayland session, read through the compositor's data-control
// protocol (wlr-data-control, which wlroots compositors and KDE offer) on a connection of our own. The
// compositor tells a data-control client of every new selection, whether it has keyboard focus or not, so
// text copied or selected in another program can be read while this one has none, and while this one draws
// through XWayland. A selection is read from the program that holds it, over a pipe, within a time limit.

#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace vz {

class WaylandEventPump;

class WaylandDataControl {
public:
    enum class Selection { clipboard, primary };

    // At most this much of one selection is read; a larger one reads as no text.
    static constexpr qsizetype maximumTextBytes = 16 * 1024 * 1024;
    // How long the program holding a selection may take to hand it over.
    static constexpr int transferTimeoutMilliseconds = 1000;

    // The compositor of WAYLAND_DISPLAY, or the one named (a socket name in the runtime folder, or a path);
    // nothing when no compositor answers or it offers no data control.
    static std::unique_ptr<WaylandDataControl> connect(const QString& display = {});
    ~WaylandDataControl();
    WaylandDataControl(const WaylandDataControl&) = delete;
    WaylandDataControl& operator=(const WaylandDataControl&) = delete;

    // False where the compositor's data control predates the primary selection.
    bool offersPrimarySelection() const;
    // Grows by one with every selection the compositor announces (while the event loop runs or a read
    // catches up with the compositor).
    qint64 changeCount(Selection selection) const;
    // The formats the selection is offered in, as the compositor last said.
    QStringList mimeTypes(Selection selection);
    // The selection as text; nothing when nothing is selected, when it is not offered as text, when it is
    // larger than the limit, or when the program holding it does not answer in time.
    std::optional<QString> text(Selection selection);

    struct State;

private:
    explicit WaylandDataControl(std::unique_ptr<State> state);
    // Processes what the compositor has said up to now; false when the connection is gone.
    bool catchUp();

    std::unique_ptr<State> m_state;
    std::unique_ptr<WaylandEventPump> m_events;
};

// The text formats programs offer, best first.
const QStringList& waylandTextMimeTypes();

} // namespace vz
