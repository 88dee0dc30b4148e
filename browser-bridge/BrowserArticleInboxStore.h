#pragma once
// An inbox: a folder of JSON files, one BrowserArticleInboxEnvelope each. Writers (the native-messaging
// host) add files atomically under unique names; the main application lists them oldest first, reads
// and imports them one at a time and deletes each one once its read is safe elsewhere. Writers and
// readers are separate processes sharing only the folder, so a store holds no state besides the
// folder's location and can be used from any thread.
//
// Any program of the user can write into the folder, so it is read as such files are
// (platform/core/ExternalFile.h): regular files only, at most maximumEnvelopeBytes each, and an inbox
// folder that is a link is refused on both sides. A file that cannot be read or decoded is moved into
// the "rejected" folder inside the inbox, with a log line, so one bad file cannot hold back every
// article behind it. Error texts name no path: the host hands them to the browser.

#include "browser-bridge/BrowserArticleRecords.h"
#include "browser-bridge/NativeMessagingCodec.h"
#include "shared-identity/AppStoragePaths.h"
#include "shared-identity/Result.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

namespace vz {

class BrowserArticleInboxStore {
public:
    // Does not touch the disk.
    explicit BrowserArticleInboxStore(const QUrl& inboxDirectoryURL);
    explicit BrowserArticleInboxStore(const AppStoragePaths& paths);

    // The app-owned inbox in the support root; the resolution error passes through unchanged.
    static Result<BrowserArticleInboxStore, AppStoragePaths::ResolutionError>
    appOwned(const AppStorageBaseFoldersProviding& baseFolders);
    static Result<BrowserArticleInboxStore, AppStoragePaths::ResolutionError> appOwned();
    // appOwned, or a store on "/dev/null" (where every write fails) when the root cannot be resolved.
    static BrowserArticleInboxStore defaultAppOwned(const AppStorageBaseFoldersProviding& baseFolders);
    static BrowserArticleInboxStore defaultAppOwned();

    const QUrl& inboxDirectoryURL() const { return m_inboxDirectoryURL; }
    QString inboxDirectoryPath() const { return m_inboxDirectoryURL.toLocalFile(); }

    // One envelope as the host writes it at most: a largest message and the fields the host adds. No
    // larger file is read, nor written.
    static constexpr qint64 maximumEnvelopeBytes = NativeMessagingCodec::maximumPayloadSize + 64 * 1024;

    // Creates the inbox (mode 0700) and missing parents, then writes the envelope atomically, replacing
    // a file of the same name. Returns the written file's URL; errors are the file system's.
    Result<QUrl, QString> write(const BrowserArticleInboxEnvelope& envelope) const;
    // The pending files in import order (modification date, then file name), none of them read yet:
    // regular *.json files directly in the inbox. Any other entry of such a name (a link, a pipe, a
    // folder) is moved into "rejected" with a log line. A missing inbox has none.
    Result<QList<QUrl>, QString> pendingFiles() const;
    // What reading one listed file gave: its item, or why it was moved into "rejected"; neither for a
    // file that is gone since it was listed.
    struct Read {
        std::optional<BrowserArticleInboxItem> item;
        std::optional<QString> rejection;
    };
    Read readItem(const QUrl& fileURL) const;
    // pendingFiles, each read: every pending item at once.
    Result<QList<BrowserArticleInboxItem>, QString> loadPendingItems() const;
    // Removes the item's file; a file that is already gone is an error.
    Status<QString> deleteItem(const BrowserArticleInboxItem& item) const;
    // Moves the item's file into "rejected", for an article that can never become a read.
    Status<QString> rejectItem(const BrowserArticleInboxItem& item, const QString& why) const;

    // "<receivedAt as seconds since 1970, shortest form, with a point>-<ID>.json"
    static QString fileName(const BrowserArticleInboxEnvelope& envelope);
    // The inbox file's layout: indented, keys sorted, whole-second dates.
    static QByteArray encodedEnvelope(const BrowserArticleInboxEnvelope& envelope);
    static constexpr QLatin1StringView rejectedFolderName{"rejected"};

    bool operator==(const BrowserArticleInboxStore&) const = default;

private:
    QUrl m_inboxDirectoryURL;
};

} // namespace vz
