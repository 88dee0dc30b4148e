#include "platform/dialogs/SaveFilePanel.h"

#include <QDir>
#include <QFileDialog>

namespace vz {

std::optional<QString> DesktopSaveFilePanel::runModal(const SaveFileRequest& request)
{
    const QString filter = QStringLiteral("%1 (*.%2)").arg(request.fileTypeName, request.fileExtension);
    QString path = QFileDialog::getSaveFileName(nullptr, QString(),
                                                QDir::home().filePath(request.proposedFileName), filter);
    if (path.isEmpty())
        return std::nullopt;
    // Only the allowed kind: a name without the extension gets it.
    const QString suffix = QLatin1Char('.') + request.fileExtension;
    if (!path.endsWith(suffix, Qt::CaseInsensitive))
        path += suffix;
    return path;
}

} // namespace vz
