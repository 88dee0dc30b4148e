#pragma once
// The Draft Reader's store of drafts: plain UTF-8 .txt files directly inside one folder. The state holds
// it through this interface so that tests can put their own in its place.

#include "Vevozozu/app-state/records/SettingsRecords.h"
#include "shared-identity/Result.h"

#include <QList>
#include <QString>
#include <QUrl>
#include <optional>

namespace vz {

// The store's own two errors carry their sentence; the file system's pass through as its description.
struct DraftReaderDraftStoreError {
    enum class Kind { emptyTitle, invalidDraftURL, fileSystem };
    Kind kind = Kind::fileSystem;
    QString description;

    static DraftReaderDraftStoreError emptyTitle()
    {
        return {Kind::emptyTitle, QStringLiteral("Enter a title before saving the draft.")};
    }
    static DraftReaderDraftStoreError invalidDraftURL()
    {
        return {
            Kind::invalidDraftURL,
            QStringLiteral("Draft files must be plain .txt files directly inside the Draft Reader folder.")};
    }
    static DraftReaderDraftStoreError fileSystem(QString description)
    {
        return {Kind::fileSystem, std::move(description)};
    }
    bool operator==(const DraftReaderDraftStoreError&) const = default;
};

class DraftReaderDraftStoring {
public:
    template <class T> using Outcome = Result<T, DraftReaderDraftStoreError>;

    virtual ~DraftReaderDraftStoring() = default;

    virtual QUrl draftsDirectoryURL() const = 0;
    // Sorted by title as a file manager sorts names; creates the folder when missing.
    virtual Outcome<QList<DraftReaderDraft>> drafts() const = 0;
    virtual Outcome<Unit> ensureDraftsDirectory() const = 0;
    // Only a .txt file directly inside the folder; the file need not exist.
    virtual Outcome<Unit> validatedDraftURL(const QUrl& url) const = 0;
    // The file to write for a title: the cleaned-up title, numbered " 2", " 3", … when taken by another file.
    virtual Outcome<QUrl> draftURL(const QString& title, const std::optional<QUrl>& replacing) const = 0;
    virtual Outcome<DraftReaderDraft> save(const QString& text, const QString& title) = 0;
    // Rewrites the draft, or moves it to the file of a changed title.
    virtual Outcome<DraftReaderDraft> save(const QString& text, const QString& title,
                                           const QUrl& replacing) = 0;
    // A file already gone is no error.
    virtual Outcome<Unit> deleteDraft(const QUrl& url) = 0;
    // The text of a draft in the folder: a regular UTF-8 file within the size a draft can have.
    virtual Outcome<QString> draftText(const QUrl& url) const = 0;
};

// Where the application's own storage could not be resolved: no folder at all, so nothing is written
// anywhere else, and every operation says why.
class UnavailableDraftReaderDraftStore final : public DraftReaderDraftStoring {
public:
    static DraftReaderDraftStoreError unavailable()
    {
        return DraftReaderDraftStoreError::fileSystem(
            QStringLiteral("Local app storage is unavailable, so Draft Reader drafts cannot be kept."));
    }

    QUrl draftsDirectoryURL() const override { return {}; }
    Outcome<QList<DraftReaderDraft>> drafts() const override { return fail(unavailable()); }
    Outcome<Unit> ensureDraftsDirectory() const override { return fail(unavailable()); }
    Outcome<Unit> validatedDraftURL(const QUrl&) const override { return fail(unavailable()); }
    Outcome<QUrl> draftURL(const QString&, const std::optional<QUrl>&) const override
    {
        return fail(unavailable());
    }
    Outcome<DraftReaderDraft> save(const QString&, const QString&) override { return fail(unavailable()); }
    Outcome<DraftReaderDraft> save(const QString&, const QString&, const QUrl&) override
    {
        return fail(unavailable());
    }
    Outcome<Unit> deleteDraft(const QUrl&) override { return fail(unavailable()); }
    Outcome<QString> draftText(const QUrl&) const override { return fail(unavailable()); }
};

} // namespace vz
