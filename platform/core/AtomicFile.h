#pragma once
// Every file write in the system goes through here: write to a temporary in the same folder, then rename.

#include <QByteArray>
#include <QString>

namespace vz {

// Writes data to path atomically, creating missing parent folders. On failure the previous
// content stays and the reason is returned in *error.
bool writeFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);

} // namespace vz
