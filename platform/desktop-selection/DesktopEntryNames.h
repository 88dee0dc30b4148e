#pragma once
// The name a program shows for itself, from its desktop entry: the entry whose StartupWMClass, or whose
// file name (or its last dotted part), equals a window class, letter case aside. Entries are read from
// the applications folders of the XDG data directories; each class is looked up once.

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

namespace vz {

class DesktopEntryNames {
public:
    // The applications folders of the user's XDG data directories when none are given.
    explicit DesktopEntryNames(QStringList applicationFolders = {});

    std::optional<QString> displayName(const QString& windowClass);

private:
    std::optional<QString> find(const QString& windowClass) const;

    QStringList m_folders;
    QHash<QString, std::optional<QString>> m_cache;
};

} // namespace vz
