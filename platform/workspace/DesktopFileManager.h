#pragma once
// Folders shown in the desktop's file manager: through the freedesktop FileManager1 service on the session
// bus when one runs there (it opens a window on the folder and raises it), otherwise through the folder's
// default handler (xdg-open).

#include <QUrl>
#include <functional>

namespace vz {

class DesktopFileManager {
public:
    // Opens a location with its default handler; true when that started.
    using DefaultOpener = std::function<bool(const QUrl&)>;
    explicit DesktopFileManager(DefaultOpener fallback = {});

    // True when the file manager was asked to show it. Only local folders are shown.
    bool showFolder(const QUrl& folder) const;

    static inline const QString serviceName = QStringLiteral("org.freedesktop.FileManager1");

private:
    DefaultOpener m_fallback;
};

} // namespace vz
