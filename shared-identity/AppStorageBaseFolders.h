#pragma once
// Where the user's base folders for app-owned data and caches are. On Linux they are the XDG data
// and cache homes; the interface lets tests report none or several.

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QUrl>
#include <optional>

namespace vz {

class AppStorageBaseFoldersProviding {
public:
    virtual ~AppStorageBaseFoldersProviding() = default;
    // Candidates in order of preference; empty when there is none.
    virtual QList<QUrl> applicationSupportFolders() const = 0;
    virtual QList<QUrl> cachesFolders() const = 0;
};

// $XDG_DATA_HOME (default ~/.local/share) and $XDG_CACHE_HOME (default ~/.cache). Relative XDG
// values are ignored, as the XDG base-directory rules ask. When VEVOZOZU_STORAGE_ROOT is set, the
// bases are its "data" and "cache" sub-folders instead, which keeps tests and trial runs out of
// the real home.
class XdgAppStorageBaseFolders : public AppStorageBaseFoldersProviding {
public:
    explicit XdgAppStorageBaseFolders(
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment());

    static QString storageRootVariable(); // "VEVOZOZU_STORAGE_ROOT"

    QList<QUrl> applicationSupportFolders() const override;
    QList<QUrl> cachesFolders() const override;
    // The shared container of an app group: one folder per group id under the data home.
    std::optional<QUrl> appGroupContainer(const QString& groupIdentifier) const;

private:
    QList<QUrl> baseFolder(const char* xdgVariable, const char* homeRelative,
                           const char* overrideFolder) const;

    QProcessEnvironment m_environment;
};

} // namespace vz
