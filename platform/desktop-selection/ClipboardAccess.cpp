/*
 * Answers clipboard reads from Qt's clipboard, from the compositor's data control, or from a text
 * copy kept while a window of this program had focus. forSession sets up at most one of the last
 * two, and plainText picks the source anew on each call. Snapshot and restore go through Qt's
 * clipboard alone. Notices from other programs come in through the event loop, which is why pause
 * runs one instead of sleeping.
 */
#include "platform/desktop-selection/ClipboardAccess.h"

#include "platform/desktop-selection/detail/WaylandDataControl.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

namespace vz {

QtClipboardAccess::QtClipboardAccess(QObject* parent) : QtClipboardAccess(nullptr, false, parent) {}

QtClipboardAccess::QtClipboardAccess(std::unique_ptr<WaylandDataControl> dataControl, bool keepsFocusedCopy,
                                     QObject* parent)
    : QObject(parent), m_dataControl(std::move(dataControl)), m_keepsFocusedCopy(keepsFocusedCopy)
{
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        // Qt sends this signal for the primary selection too, which must not move the counter.
        if (mode != QClipboard::Clipboard)
            return;
        ++m_changeCount;
        // The compositor hands the clipboard over as a window of ours takes the focus: read it now.
        if (m_keepsFocusedCopy && QGuiApplication::focusWindow())
            if (auto text = qtText(QClipboard::Clipboard))
                m_focusedCopy = std::move(text);
    });
}

// Defined here because deleting the data control needs its full type, which the header only
// declares.
QtClipboardAccess::~QtClipboardAccess() = default;

std::shared_ptr<QtClipboardAccess> QtClipboardAccess::forSession()
{
    std::unique_ptr<WaylandDataControl> dataControl;
    if (!qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        dataControl = WaylandDataControl::connect();
    // The focused copy is a fallback for native Wayland windows only; under the X11 platform
    // plugin, even inside a Wayland session, it stays off.
    const bool keepsFocusedCopy = !dataControl && QGuiApplication::platformName() == QLatin1String("wayland");
    return std::make_shared<QtClipboardAccess>(std::move(dataControl), keepsFocusedCopy);
}

qint64 QtClipboardAccess::changeCount() const
{
    // A change noticed by either source moves the sum, so callers can compare two readings without
    // knowing which source saw it.
    return m_changeCount +
           (m_dataControl ? m_dataControl->changeCount(WaylandDataControl::Selection::clipboard) : 0);
}

// No value means that no text is offered; an empty string means that the text offered is empty.
std::optional<QString> QtClipboardAccess::qtText(int mode) const
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Mode(mode));
    if (!data || !data->hasText())
        return std::nullopt;
    return data->text();
}

ClipboardSnapshot QtClipboardAccess::snapshot()
{
    ClipboardSnapshot out;
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!data)
        return out;
    const QStringList formats = data->formats();
    if (formats.isEmpty())
        return out;
    QMap<QString, QByteArray> item;
    qsizetype total = 0;
    for (const QString& format : formats) {
        const QByteArray bytes = data->data(format);
        // A format that is still offered but has no bytes is kept as an empty entry; one no longer
        // offered is dropped.
        if (bytes.isEmpty() && !data->hasFormat(format))
            continue;
        // The total is tested before the bytes are added. With 60 MiB held, a 5 MiB format is
        // omitted, yet a later one of 3 MiB still fits.
        if (bytes.size() > maximumFormatBytes || total + bytes.size() > maximumSnapshotBytes) {
            out.omittedFormats.push_back(format);
            continue;
        }
        total += bytes.size();
        item.insert(format, bytes);
    }
    // When every format was omitted there is no item, only the list of omitted names.
    if (!item.isEmpty())
        out.items.push_back(item);
    return out;
}

void QtClipboardAccess::restore(const ClipboardSnapshot& snapshot)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Clearing comes before the empty check, so restoring an empty snapshot leaves an empty
    // clipboard.
    clipboard->clear(QClipboard::Clipboard);
    if (snapshot.items.isEmpty())
        return;
    // The desktop clipboard holds one item; a second one has nowhere to go.
    auto* data = new QMimeData;
    const auto& item = snapshot.items.front();
    for (auto it = item.begin(); it != item.end(); ++it)
        data->setData(it.key(), it.value());
    // The clipboard takes ownership of the data object, so it is not deleted here.
    clipboard->setMimeData(data, QClipboard::Clipboard);
}

std::optional<QString> QtClipboardAccess::plainText()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    // Our own clipboard is answered by our own event loop, which a read through the compositor would block.
    if (m_dataControl && !clipboard->ownsClipboard())
        return m_dataControl->text(WaylandDataControl::Selection::clipboard);
    auto text = qtText(QClipboard::Clipboard);
    // The kept copy answers only while no window of ours has focus. With focus, a missing text is
    // a real answer and is passed on.
    if (!text && m_keepsFocusedCopy && !QGuiApplication::focusWindow())
        return m_focusedCopy;
    return text;
}

std::optional<QString> QtClipboardAccess::primarySelectionText()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (m_dataControl && m_dataControl->offersPrimarySelection() && !clipboard->ownsSelection())
        return m_dataControl->text(WaylandDataControl::Selection::primary);
    // Platforms without a primary selection end here, so Qt is not asked for a mode it lacks.
    if (!clipboard->supportsSelection())
        return std::nullopt;
    return qtText(QClipboard::Selection);
}

void QtClipboardAccess::pause(int milliseconds)
{
    // The clipboard owner answers through the event loop, so the wait runs one; user input waits.
    QEventLoop loop;
    // The timer fires only once the loop runs, so even a wait of zero ends properly.
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace vz
