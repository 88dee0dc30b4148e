#pragma once
// The user's base folders under which the program keeps its files: the XDG config, data, state and cache
// homes. The interface lets tests report none or several.

#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

namespace vz {

class AppStorageBaseFoldersProviding {
public:
    virtual ~AppStorageBaseFoldersProviding() = default;
    // Candidates in order of preference; empty when there is none.
    virtual QList<QUrl> configFolders() const = 0;
    virtual QList<QUrl> dataFolders() const = 0;
    virtual QList<QUrl> stateFolders() const = 0;
    virtual QList<QUrl> cachesFolders() const = 0;
};

// The running process's homes: config, data and cache as QStandardPaths has them ($XDG_CONFIG_HOME,
// $XDG_DATA_HOME, $XDG_CACHE_HOME, else ~/.config, ~/.local/share, ~/.cache), state by the same rule
// ($XDG_STATE_HOME, else ~/.local/state), which this Qt does not know. A relative value is ignored, as the
// base-directory rules ask. When VEVOZOZU_STORAGE_ROOT is set, data, state and cache are its "data",
// "state" and "cache" sub-folders instead, which keeps tests and trial runs out of the real home; the
// preferences (config) stay with $XDG_CONFIG_HOME.
class XdgAppStorageBaseFolders : public AppStorageBaseFoldersProviding {
public:
    static QString storageRootVariable(); // "VEVOZOZU_STORAGE_ROOT"

    QList<QUrl> configFolders() const override;
    QList<QUrl> dataFolders() const override;
    QList<QUrl> stateFolders() const override;
    QList<QUrl> cachesFolders() const override;
    // The container an earlier version used for an app group: one folder per group id under the data home.
    std::optional<QUrl> appGroupContainer(const QString& groupIdentifier) const;
};

} // namespace vz
