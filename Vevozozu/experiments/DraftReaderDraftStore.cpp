/*
 * Keeps drafts as .txt files in one folder, going through a file manager to list, read, write and
 * remove them. Opening, deleting and replacing first pass the given URL through validatedDraftURL,
 * and both saves get their name from draftURL, which cleans the title and numbers it past taken
 * names. Paths are standardized before they are compared, because whether a file belongs to the
 * folder, and whether two names are the same draft, is decided by string equality.
 */
#include "Vevozozu/experiments/DraftReaderDraftStore.h"

#include "platform/unicode/Unicode.h"
#include "shared-identity/ProductIdentity.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <algorithm>

namespace vz {

namespace {

using Error = DraftReaderDraftStoreError;

QUrl standardized(const QUrl& url)
{
    return ProductIdentity::standardizedFileURL(url);
}

// Works out the figure from maximumDraftBytes, so the message follows the limit: 64 * 1024 * 1024
// divided by 1024 * 1024 gives 64 MB.
Error tooLarge()
{
    return Error::fileSystem(QStringLiteral("The draft is larger than the %1 MB a draft can hold.")
                                 .arg(DraftReaderDraftStore::maximumDraftBytes / (1024 * 1024)));
}

// Looks at what follows the last dot, in either case: "a.b.TXT" passes, "a.txt.bak" does not.
bool isTxt(const QString& name)
{
    return QFileInfo(name).suffix().compare(QLatin1String("txt"), Qt::CaseInsensitive) == 0;
}

} // namespace

QUrl DraftReaderDraftStore::draftsDirectory(const QUrl& baseFolder)
{
    return QUrl::fromLocalFile(standardized(baseFolder).toLocalFile() + QStringLiteral("/drafts"));
}

QUrl DraftReaderDraftStore::unavailableBaseFolder()
{
    return QUrl::fromLocalFile(QStringLiteral("/unavailable-") + QString(ProductIdentity::identifierToken) +
                               QStringLiteral("-draft-reader"));
}

// Standardizes the folder once, so validatedDraftURL can compare directoryPath() with a
// standardized file's parent as plain strings. Without a file manager the system's is created, so
// the other methods need no null check.
DraftReaderDraftStore::DraftReaderDraftStore(QUrl draftsDirectoryURL,
                                             std::shared_ptr<FileManaging> fileManager)
    : m_directory(standardized(draftsDirectoryURL)),
      m_fileManager(fileManager ? std::move(fileManager) : std::make_shared<SystemFileManager>())
{
}

QString DraftReaderDraftStore::directoryPath() const
{
    return m_directory.toLocalFile();
}

// Cuts only the last extension, so "v1.2.txt" keeps the title "v1.2"; baseName would stop at the
// first dot and give "v1".
DraftReaderDraft DraftReaderDraftStore::draftOf(const QUrl& url) const
{
    const QUrl file = standardized(url);
    return {file, QFileInfo(file.toLocalFile()).completeBaseName()};
}

DraftReaderDraftStoring::Outcome<Unit> DraftReaderDraftStore::ensureDraftsDirectory() const
{
    auto made = m_fileManager->createDirectory(directoryPath());
    if (!made)
        return fail(Error::fileSystem(made.error().message));
    return Unit{};
}

DraftReaderDraftStoring::Outcome<QList<DraftReaderDraft>> DraftReaderDraftStore::drafts() const
{
    // Creating the folder first lets a first listing come back empty instead of failing on a
    // missing folder.
    if (auto ensured = ensureDraftsDirectory(); !ensured)
        return fail(ensured.error());
    auto entries = m_fileManager->directoryContents(directoryPath());
    if (!entries)
        return fail(Error::fileSystem(entries.error()));
    QList<DraftReaderDraft> drafts;
    for (const FileItem& entry : *entries) {
        // A name that is not UTF-8 is listed with replacement characters, so the draft is not hidden;
        // opening it says why it cannot be (see draftText).
        if (entry.name.startsWith(QLatin1Char('.')) || !entry.isRegularFile || !isTxt(entry.name))
            continue;
        drafts.append(draftOf(QUrl::fromLocalFile(entry.path)));
    }
    const unicode::LocalizedStandardCollator collator;
    // Stable, so titles the collator ranks as equal, such as those of "a.txt" and "a.TXT", stay in
    // the order the folder listed them.
    std::stable_sort(drafts.begin(), drafts.end(), [&](const DraftReaderDraft& a, const DraftReaderDraft& b) {
        return collator.compare(a.title, b.title) < 0;
    });
    return drafts;
}

// Compares the parent folder exactly, so a file in a subfolder is refused as well as one
// elsewhere. Existence is not checked; deleteDraft and draftText deal with a missing file
// themselves.
DraftReaderDraftStoring::Outcome<Unit> DraftReaderDraftStore::validatedDraftURL(const QUrl& url) const
{
    if (!url.isLocalFile())
        return fail(Error::invalidDraftURL());
    const QString path = standardized(url).toLocalFile();
    const QFileInfo info(path);
    if (info.absolutePath() != directoryPath() || !isTxt(info.fileName()))
        return fail(Error::invalidDraftURL());
    return Unit{};
}

// Turns a title into one path component. Line breaks go first, a run of them becoming one space,
// then the separators: "a/b:", two line breaks and "c" become "a-b- c", and "..x" becomes "--x". A
// title of blanks only ends up empty, which draftURL reports as emptyTitle.
QString DraftReaderDraftStore::sanitizedTitle(const QString& title)
{
    static const QRegularExpression lineBreaks(
        QStringLiteral("[\\n\\r\\x{2028}\\x{2029}\\x{0085}\\x{000B}\\x{000C}]+"));
    QString name = title.trimmed();
    name = name.split(lineBreaks, Qt::SkipEmptyParts).join(QLatin1Char(' '));
    name.replace(QLatin1Char('/'), QLatin1Char('-')).replace(QLatin1Char(':'), QLatin1Char('-'));
    name = name.trimmed();
    // A leading dot would hide the file from the folder and from the listing.
    for (qsizetype i = 0; i < name.size() && name[i] == QLatin1Char('.'); ++i)
        name[i] = QLatin1Char('-');
    return name;
}

// Picks the first free name, counting from 2: with "Notes.txt" and "Notes 2.txt" taken, "Notes"
// gets "Notes 3.txt". The name is only chosen, not reserved, so the write must still insist on a
// new entry.
DraftReaderDraftStoring::Outcome<QUrl>
DraftReaderDraftStore::draftURL(const QString& title, const std::optional<QUrl>& replacing) const
{
    const QString name = sanitizedTitle(title);
    if (name.isEmpty())
        return fail(Error::emptyTitle());
    // Room for the extension and a collision number within the file system's name limit.
    if (name.toUtf8().size() > maximumNameBytes)
        return fail(Error::fileSystem(QStringLiteral("The title is too long for a file name.")));
    const QString replaced = replacing ? standardized(*replacing).toLocalFile() : QString();
    QString candidate = directoryPath() + QLatin1Char('/') + name + QStringLiteral(".txt");
    // Any entry takes the name, a dangling link too: a write there would land where the link points.
    for (qint64 counter = 2; m_fileManager->attributes(candidate).has_value(); ++counter) {
        // A draft does not collide with itself: saving "Notes 2.txt" under the title "Notes" while
        // "Notes.txt" exists stops at "Notes 2.txt" and keeps its file.
        if (!replaced.isEmpty() && standardized(QUrl::fromLocalFile(candidate)).toLocalFile() == replaced)
            break;
        candidate = directoryPath() + QLatin1Char('/') + name + QLatin1Char(' ') + QString::number(counter) +
                    QStringLiteral(".txt");
    }
    return standardized(QUrl::fromLocalFile(candidate));
}

DraftReaderDraftStoring::Outcome<DraftReaderDraft> DraftReaderDraftStore::save(const QString& text,
                                                                               const QString& title)
{
    if (auto ensured = ensureDraftsDirectory(); !ensured)
        return fail(ensured.error());
    const QByteArray bytes = text.toUtf8();
    if (bytes.size() > maximumDraftBytes)
        return fail(tooLarge());
    auto target = draftURL(title, std::nullopt);
    if (!target)
        return fail(target.error());
    // A new name only: what appeared under it since it was chosen is never replaced nor written through.
    auto written = m_fileManager->writeEntryAtomically(target->toLocalFile(), bytes, true);
    if (!written)
        return fail(Error::fileSystem(written.error().message));
    return draftOf(*target);
}

// Writes the new text before removing the old file, so when a renamed draft cannot be written the
// old one is still there. If the title yields the old name, the write replaces that entry and
// nothing is removed.
DraftReaderDraftStoring::Outcome<DraftReaderDraft>
DraftReaderDraftStore::save(const QString& text, const QString& title, const QUrl& replacing)
{
    if (auto valid = validatedDraftURL(replacing); !valid)
        return fail(valid.error());
    if (auto ensured = ensureDraftsDirectory(); !ensured)
        return fail(ensured.error());
    const QByteArray bytes = text.toUtf8();
    if (bytes.size() > maximumDraftBytes)
        return fail(tooLarge());
    auto target = draftURL(title, replacing);
    if (!target)
        return fail(target.error());
    const QString old = standardized(replacing).toLocalFile();
    // The draft's own entry is replaced in place, a link there included; another name must be new.
    auto written =
        m_fileManager->writeEntryAtomically(target->toLocalFile(), bytes, target->toLocalFile() != old);
    if (!written)
        return fail(Error::fileSystem(written.error().message));
    if (target->toLocalFile() != old) {
        if (auto removed = m_fileManager->removeItem(old); !removed) {
            // The rename did not happen: the old file keeps its text, the new one goes again.
            (void)m_fileManager->removeItem(target->toLocalFile());
            return fail(Error::fileSystem(removed.error().message));
        }
    }
    return draftOf(*target);
}

// A file that is already gone counts as deleted, so repeating the call succeeds.
DraftReaderDraftStoring::Outcome<Unit> DraftReaderDraftStore::deleteDraft(const QUrl& url)
{
    if (auto valid = validatedDraftURL(url); !valid)
        return fail(valid.error());
    const QString path = standardized(url).toLocalFile();
    if (!m_fileManager->fileExists(path))
        return Unit{};
    if (auto removed = m_fileManager->removeItem(path); !removed)
        return fail(Error::fileSystem(removed.error().message));
    return Unit{};
}

DraftReaderDraftStoring::Outcome<QString> DraftReaderDraftStore::draftText(const QUrl& url) const
{
    if (auto valid = validatedDraftURL(url); !valid)
        return fail(valid.error());
    const QString path = standardized(url).toLocalFile();
    auto bytes = m_fileManager->contents(path, maximumDraftBytes, directoryPath());
    // The listing's name of a file whose name is not UTF-8 leads nowhere.
    if (!bytes && path.contains(QChar::ReplacementCharacter) && !QFileInfo(path).exists() &&
        !QFileInfo(path).isSymLink())
        return fail(Error::fileSystem(unreadableNameMessage));
    if (!bytes)
        return fail(Error::fileSystem(bytes.error()));
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The call returns a proxy that decodes only when converted, so the QString type is needed
    // here: hasError would otherwise be read too early. Stateless makes a sequence cut off at the
    // end an error too.
    QString text = decoder(*bytes);
    if (decoder.hasError())
        return fail(Error::fileSystem(QStringLiteral("The file is not UTF-8 text.")));
    return text;
}

} // namespace vz
