#pragma once
// The ground the application and the shortcut helper share while either may be closed: the shortcuts
// app-group folder (under the data home, one folder per group id), its hand-off folder, and the
// group's preferences suite.

#include "shared-identity/AppStorageBaseFolders.h"
#include "shared-identity/Result.h"

#include <QString>
#include <QUrl>
#include <memory>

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
    // The running user's container and the production profile.
    static Result<ShortcutHelperSharedStorage, StorageError>
    resolve(const XdgAppStorageBaseFolders& baseFolders = XdgAppStorageBaseFolders());

    QUrl groupContainerURL;
    QString profileName;

    // <container>/Library/Application Support/<profile>/shortcuts
    QUrl shortcutsDirectoryURL() const;
    QUrl pendingRequestURL() const;
    // Creates the folder and its parents; an existing folder is success.
    Status<StorageError> createShortcutsDirectory() const;

    // The group's preferences suite, without falling back to other preferences.
    static Result<std::shared_ptr<PreferenceStore>, StorageError> sharedDefaults(const QString& preferencesDirectory);
    static Result<std::shared_ptr<PreferenceStore>, StorageError> sharedDefaults();

    bool operator==(const ShortcutHelperSharedStorage&) const = default;
};

} // namespace vz
