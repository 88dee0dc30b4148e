#pragma once
// The Draft Reader's drafts as plain UTF-8 text files directly inside one folder. A draft has no
// metadata: its title is its file name without ".txt", its content the whole file. Nothing is cached, so
// files added or renamed by hand show at the next listing. Writing never replaces a different file nor
// follows a link: a name taken by any entry (a dangling link too) is numbered " 2", " 3", ….

#include "Vevozozu/app-state/services/DraftReaderDraftStoring.h"
#include "platform/core/FileManager.h"

#include <memory>

namespace vz {

class DraftReaderDraftStore final : public DraftReaderDraftStoring {
public:
    // The drafts folder is the base folder, standardized, plus "drafts".
    static QUrl draftsDirectory(const QUrl& baseFolder);
    // Where the store lives when app-owned storage is unavailable: nothing can be created there.
    static QUrl unavailableBaseFolder();

    explicit DraftReaderDraftStore(QUrl draftsDirectoryURL, std::shared_ptr<FileManaging> fileManager = {});

    QUrl draftsDirectoryURL() const override { return m_directory; }
    Outcome<QList<DraftReaderDraft>> drafts() const override;
    Outcome<Unit> ensureDraftsDirectory() const override;
    Outcome<Unit> validatedDraftURL(const QUrl& url) const override;
    Outcome<QUrl> draftURL(const QString& title, const std::optional<QUrl>& replacing) const override;
    Outcome<DraftReaderDraft> save(const QString& text, const QString& title) override;
    Outcome<DraftReaderDraft> save(const QString& text, const QString& title, const QUrl& replacing) override;
    Outcome<Unit> deleteDraft(const QUrl& url) override;
    Outcome<QString> draftText(const QUrl& url) const override;

    // The file name a title becomes (no extension); empty when nothing is left.
    static QString sanitizedTitle(const QString& title);
    static constexpr qsizetype maximumNameBytes = 255 - 16;
    // What a draft can hold as UTF-8 text, written and read; the folder is the user's to fill by hand,
    // so a larger file there is refused rather than read whole.
    static constexpr qint64 maximumDraftBytes = 64 * 1024 * 1024;
    // Why a draft listed under a name with replacement characters cannot be opened.
    static inline const QString unreadableNameMessage =
        QStringLiteral("The file's name is not UTF-8 text. Rename the file in the drafts folder to open it.");

private:
    DraftReaderDraft draftOf(const QUrl& url) const;
    QString directoryPath() const;

    QUrl m_directory;
    std::shared_ptr<FileManaging> m_fileManager;
};

} // namespace vz
