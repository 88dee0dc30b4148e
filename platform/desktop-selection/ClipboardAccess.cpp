#include "platform/desktop-selection/ClipboardAccess.h"

#include <QClipboard>
#include <QEventLoop>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>

namespace vz {

QtClipboardAccess::QtClipboardAccess(QObject* parent) : QObject(parent)
{
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this, [this](QClipboard::Mode mode) {
        if (mode == QClipboard::Clipboard)
            ++m_changeCount;
    });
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
        if (bytes.isEmpty() && !data->hasFormat(format))
            continue;
        if (bytes.size() > maximumFormatBytes || total + bytes.size() > maximumSnapshotBytes) {
            out.omittedFormats.push_back(format);
            continue;
        }
        total += bytes.size();
        item.insert(format, bytes);
    }
    if (!item.isEmpty())
        out.items.push_back(item);
    return out;
}

void QtClipboardAccess::restore(const ClipboardSnapshot& snapshot)
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->clear(QClipboard::Clipboard);
    if (snapshot.items.isEmpty())
        return;
    // The desktop clipboard holds one item; a second one has nowhere to go.
    auto* data = new QMimeData;
    const auto& item = snapshot.items.front();
    for (auto it = item.begin(); it != item.end(); ++it)
        data->setData(it.key(), it.value());
    clipboard->setMimeData(data, QClipboard::Clipboard);
}

std::optional<QString> QtClipboardAccess::plainText()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData(QClipboard::Clipboard);
    if (!data || !data->hasText())
        return std::nullopt;
    return data->text();
}

std::optional<QString> QtClipboardAccess::primarySelectionText()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection())
        return std::nullopt;
    const QMimeData* data = clipboard->mimeData(QClipboard::Selection);
    if (!data || !data->hasText())
        return std::nullopt;
    return data->text();
}

void QtClipboardAccess::pause(int milliseconds)
{
    // The clipboard owner answers through the event loop, so the wait runs one; user input waits.
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

} // namespace vz
