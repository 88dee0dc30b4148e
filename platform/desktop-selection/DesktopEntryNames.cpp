/*
 * Finds a program's display name by scanning desktop entry files for a window class. displayName
 * normalises the class and asks the cache first; on a miss, find walks the folders and parses each
 * file with readEntry. Results, including failures, stay cached for the life of the object, so an
 * entry installed later is not noticed for a class already looked up.
 */
#include "platform/desktop-selection/DesktopEntryNames.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

namespace vz {

namespace {

struct Entry {
    QString name;
    QString startupWMClass;
    bool hidden = false;
};

// The keys of the [Desktop Entry] group that matter here; localised names are left to the plain Name.
Entry readEntry(const QString& path)
{
    Entry entry;
    QFile file(path);
    // An unreadable file, or one above 256 KiB, gives an entry with no name, which find skips.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 256 * 1024)
        return entry;
    bool inMainGroup = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            // Other groups, such as desktop actions, have a Name of their own that must not
            // replace the program's.
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (!inMainGroup)
            continue;
        const qsizetype equals = line.indexOf(u'=');
        // Skips lines without an equals sign (-1) and lines with an empty key (0). Only the first
        // sign splits, so values may contain more.
        if (equals <= 0)
            continue;
        const QString key = line.left(equals).trimmed(), value = line.mid(equals + 1).trimmed();
        if (key == QLatin1String("Name"))
            entry.name = value;
        else if (key == QLatin1String("StartupWMClass"))
            entry.startupWMClass = value;
        else if (key == QLatin1String("NoDisplay") || key == QLatin1String("Hidden"))
            entry.hidden = entry.hidden || value == QLatin1String("true");
    }
    return entry;
}

} // namespace

DesktopEntryNames::DesktopEntryNames(QStringList applicationFolders)
    : m_folders(std::move(applicationFolders))
{
    if (m_folders.isEmpty())
        m_folders = QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
}

std::optional<QString> DesktopEntryNames::displayName(const QString& windowClass)
{
    const QString key = windowClass.trimmed().toLower();
    if (key.isEmpty())
        return std::nullopt;
    const auto cached = m_cache.constFind(key);
    // The cached value may itself be empty: a known failure is returned without another scan.
    if (cached != m_cache.constEnd())
        return *cached;
    const auto found = find(key);
    m_cache.insert(key, found);
    return found;
}

std::optional<QString> DesktopEntryNames::find(const QString& key) const
{
    std::optional<QString> byFileName;
    for (const QString& folder : m_folders) {
        QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // For "org.example.Viewer.desktop" the base is "org.example.viewer" and its last part
            // "viewer"; either one matches.
            const QString base = QFileInfo(path).completeBaseName().toLower();
            const QString lastPart = base.section(u'.', -1);
            const bool nameMatches = base == key || lastPart == key;
            const Entry entry = readEntry(path);
            if (entry.name.isEmpty())
                continue;
            // This match ends the search at once, even for a hidden entry, and beats a file name
            // match found earlier. The key is never empty here, so entries without the field
            // cannot match.
            if (entry.startupWMClass.toLower() == key)
                return entry.name;
            // The first visible match is kept while the scan goes on, so earlier folders take
            // precedence.
            if (nameMatches && !entry.hidden && !byFileName)
                byFileName = entry.name;
        }
    }
    return byFileName;
}

} // namespace vz
