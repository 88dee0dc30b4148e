#pragma once
// The ground the application and the shortcut helper share while either may be closed: the shortcuts
// hand-off folder inside the application's data folder, and the group's preferences suite.

#include "shared-identity/AppStorageBaseFolders.h"
#include "shared-identity/Result.h"

#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

namespace vz {

class PreferenceStore;

struct ShortcutHelperSharedStorage {
    // The one error of shared shortcut storage.
    struct StorageError {
        QString message;
        // "Closed-app shortcut storage is unavailable: " followed by the message.
        QString description() const;
        bool operator==(const StorageError&) const = default;
    };

    // The container is kept standardized, so both processes derive the same folders from it.
    ShortcutHelperSharedStorage(const QUrl& groupContainerURL, const QString& profileName);
    // The running user's app-owned data folder (AppStoragePaths) and no profile; the folder that earlier
    // versions wrote, <data home>/group.com.vevozozu.app.shortcuts/Library/Application Support/production/
    // shortcuts, is moved from.
    static Result<ShortcutHelperSharedStorage, StorageError>
    resolve(const XdgAppStorageBaseFolders& baseFolders = XdgAppStorageBaseFolders());

    // The folder both programs share.
    QUrl groupContainerURL;
    QString profileName;
    // The shortcuts folder of an earlier version, whose contents are moved into the current one.
    std::optional<QUrl> earlierShortcutsDirectoryURL;
    // The container folder the earlier one lies in, removed once it is empty.
    std::optional<QUrl> earlierContainerURL;

    // <container>/<profile>/shortcuts, or <container>/shortcuts without a profile
    QUrl shortcutsDirectoryURL() const;
    QUrl pendingRequestURL() const;
    // Creates the folder and its parents; an existing folder is success. What the earlier folder holds is
    // moved in first, each file by one rename: a file that the current folder already has stays where it
    // was, so nothing is overwritten or lost.
    Status<StorageError> createShortcutsDirectory() const;

    // The group's preferences suite, without falling back to other preferences.
    static Result<std::shared_ptr<PreferenceStore>, StorageError>
    sharedDefaults(const QString& preferencesDirectory);
    static Result<std::shared_ptr<PreferenceStore>, StorageError> sharedDefaults();

    bool operator==(const ShortcutHelperSharedStorage&) const = default;
};

} // namespace vz
