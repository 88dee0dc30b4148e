#pragma once
// What a clipboard held, copied into memory so that it can be put back.

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

namespace vz {

// The saved clipboard: items in order, each a map from format (MIME type) to its bytes.
struct ClipboardSnapshot {
    QList<QMap<QString, QByteArray>> items;
    // Formats that were larger than the bound and are therefore not restored.
    QStringList omittedFormats;
    bool operator==(const ClipboardSnapshot&) const = default;
};

} // namespace vz
