// The Draft Reader's draft files: listing, natural order, names from titles, saving, renaming, deleting.

#include "Vevozozu/experiments/DraftReaderDraftStore.h"
#include "platform/core/tests/HostileEntries.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

using namespace vz;

namespace {

// The removal of one file fails, as in a read-only folder (tests run as root).
class NoRemovalFileManager final : public ForwardingFileManager {
public:
    QString failRemovalOf;
    // Fails for the one path set above and passes other removals to the real file manager. The
    // comparison is by exact string, so a test has to set the path in the spelling the store will
    // use.
    Status<FileError> removeItem(const QString& p) override
    {
        if (p == failRemovalOf)
            return fail(QStringLiteral("Permission denied"));
        return ForwardingFileManager::removeItem(p);
    }
};

// A fresh temporary folder and store for each test. The members are initialized in the order they
// are declared, and that order matters: the folder is derived from dir, and the store takes both
// the folder and the file manager.
struct DraftStoreTest : ::testing::Test {
    QTemporaryDir dir;
    std::shared_ptr<NoRemovalFileManager> files = std::make_shared<NoRemovalFileManager>();
    QUrl folder =
        DraftReaderDraftStore::draftsDirectory(QUrl::fromLocalFile(dir.filePath("workspaces/draft-reader")));
    DraftReaderDraftStore store{folder, files};

    QString path(const QString& name) const { return folder.toLocalFile() + '/' + name; }
    // Writes a file behind the store's back. It makes the parent folders first, so
    // "sub/inside.txt" works and the drafts folder comes into being even if the store has not made
    // it. A failed ASSERT here leaves this helper, not the test that called it.
    void put(const QString& name, const QByteArray& text = "x")
    {
        QDir().mkpath(QFileInfo(path(name)).absolutePath());
        QFile f(path(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    }
    QByteArray read(const QUrl& url) const
    {
        QFile f(url.toLocalFile());
        // The marker keeps a file that cannot be opened apart from an empty one in the
        // comparisons.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }
    QStringList titles() const
    {
        QStringList t;
        for (const auto& d : *store.drafts())
            t << d.title;
        return t;
    }
};

TEST_F(DraftStoreTest, ListsPlainTextFilesInNaturalOrder)
{
    // Listing a folder that does not exist yet gives an empty list, not an error, and the folder
    // is there afterwards.
    EXPECT_TRUE(store.drafts()->isEmpty());
    EXPECT_TRUE(QDir(folder.toLocalFile()).exists());
    // Mixes entries that belong in the list with ones that do not: another type, a hidden file and
    // a file in a subfolder. "Notes.TXT" shows that the case of the extension does not matter.
    for (const char* name : {"Take 10.txt", "Take 9.txt", "Notes.TXT", "apple.txt", "image.png",
                             ".hidden.txt", "sub/inside.txt"})
        put(name);
    // A folder whose name ends in .txt must not pass for a draft.
    QDir().mkpath(path("folder.txt"));
    // Plain character order would put "Notes" before "apple" and "Take 10" before "Take 9";
    // natural order ignores case and compares the digits as numbers, 9 before 10.
    EXPECT_EQ(titles(), (QStringList{"apple", "Notes", "Take 9", "Take 10"}));
    const auto first = store.drafts()->first();
    EXPECT_EQ(first.url, QUrl::fromLocalFile(path("apple.txt")));
    EXPECT_EQ(first.id(), path("apple.txt"));
}

TEST_F(DraftStoreTest, TitlesBecomeSafeFileNames)
{
    // Separators and leading dots turn into hyphens, so "../x" has three characters replaced and
    // becomes "---x". Line breaks become spaces and outer blanks go, which leaves nothing of a
    // title made of blanks alone.
    const std::pair<const char*, const char*> cases[] = {
        {"  Plain  ", "Plain"}, {"Two\nlines", "Two lines"}, {"a/b:c", "a-b-c"},
        {"../x", "---x"},       {".profile", "-profile"},    {"\n  \t", ""},
    };
    for (const auto& [title, name] : cases)
        EXPECT_EQ(DraftReaderDraftStore::sanitizedTitle(title), QString::fromUtf8(name)) << title;

    // A title that is empty after cleaning is refused with its own error, and no name is made up
    // for it.
    EXPECT_EQ(store.save("t", " \n ").error(), DraftReaderDraftStoreError::emptyTitle());
    const auto escaped = store.save("secret", "../x");
    ASSERT_TRUE(escaped.ok());
    EXPECT_EQ(QFileInfo(escaped->url.toLocalFile()).absolutePath(), folder.toLocalFile());
    // This is where "../x" would have landed if the title had been used as a path, one level above
    // the drafts folder.
    EXPECT_FALSE(QFile::exists(dir.filePath("workspaces/draft-reader/x.txt")));
    const auto hidden = store.save("t", ".profile");
    ASSERT_TRUE(hidden.ok());
    EXPECT_TRUE(titles().contains("-profile"));

    // A name of 10,000 characters is more than common file systems accept, so the write fails. The
    // short description shows that the message does not repeat the whole title.
    const auto huge = store.save("t", QString(10'000, 'w'));
    ASSERT_FALSE(huge.ok());
    EXPECT_EQ(huge.error().kind, DraftReaderDraftStoreError::Kind::fileSystem);
    EXPECT_LT(huge.error().description.size(), 100);
}

TEST_F(DraftStoreTest, SavingNeverOverwritesAnotherFile)
{
    const auto first = store.save("one", "Draft");
    const auto second = store.save("two", "Draft");
    const auto third = store.save("three", "Draft");
    ASSERT_TRUE(first.ok() && second.ok() && third.ok());
    // A taken title gets the next free number: "Draft", then "Draft 2", then "Draft 3", while the
    // first file keeps its text.
    EXPECT_EQ(second->title, "Draft 2");
    EXPECT_EQ(third->title, "Draft 3");
    EXPECT_EQ(read(first->url), "one");

    // Same title: the same file again.
    const auto rewritten = store.save("one, edited", "Draft", first->url);
    ASSERT_TRUE(rewritten.ok());
    EXPECT_EQ(rewritten->url, first->url);
    EXPECT_EQ(read(first->url), "one, edited");
    // A changed title moves the text.
    const auto renamed = store.save("moved", "Renamed", first->url);
    ASSERT_TRUE(renamed.ok());
    EXPECT_EQ(renamed->title, "Renamed");
    EXPECT_FALSE(QFile::exists(first->url.toLocalFile()));
    EXPECT_EQ(read(renamed->url), "moved");
}

TEST_F(DraftStoreTest, AFailedRenameKeepsTheOldFileOnly)
{
    const auto draft = store.save("original", "Old");
    ASSERT_TRUE(draft.ok());
    // Saving under a new title has to remove the old file, and that is the step made to fail here.
    files->failRemovalOf = draft->url.toLocalFile();
    const auto renamed = store.save("new text", "New", draft->url);
    ASSERT_FALSE(renamed.ok());
    EXPECT_EQ(renamed.error().description, "Permission denied");
    EXPECT_EQ(read(draft->url), "original");
    // No "New" draft may remain after the failure; otherwise the list would show the same draft
    // twice, with two different texts.
    EXPECT_EQ(titles(), QStringList{"Old"});
}

TEST_F(DraftStoreTest, OnlyFilesDirectlyInTheFolderAreTouched)
{
    put("keep.md");
    const QUrl outside = QUrl::fromLocalFile(dir.filePath("outside.txt"));
    const QUrl nested = QUrl::fromLocalFile(path("sub/inside.txt"));
    const QUrl wrongType = QUrl::fromLocalFile(path("keep.md"));
    // As a string this path begins with the drafts folder, yet it leads out of it, so comparing
    // prefixes would not be enough to refuse it.
    const QUrl sneaky = QUrl::fromLocalFile(path("../outside.txt"));
    for (const QUrl& url : {outside, nested, wrongType, sneaky}) {
        EXPECT_EQ(store.validatedDraftURL(url).error(), DraftReaderDraftStoreError::invalidDraftURL())
            << url.toString().toStdString();
        EXPECT_FALSE(store.deleteDraft(url).ok());
        EXPECT_FALSE(store.save("t", "T", url).ok());
    }
    EXPECT_TRUE(QFile::exists(path("keep.md")));
    // Validation looks at the place and the type, not at whether the file exists, and deleting a
    // draft that is already gone counts as success.
    EXPECT_TRUE(store.validatedDraftURL(QUrl::fromLocalFile(path("Missing.TXT"))).ok());
    EXPECT_TRUE(store.deleteDraft(QUrl::fromLocalFile(path("Missing.txt"))).ok());
    const auto draft = store.save("x", "Gone");
    ASSERT_TRUE(store.deleteDraft(draft->url).ok());
    EXPECT_FALSE(QFile::exists(draft->url.toLocalFile()));
}

TEST_F(DraftStoreTest, SavingNeverWritesThroughALink)
{
    const QString outside = dir.filePath("outside");
    QDir().mkpath(outside);
    // Creates the drafts folder as a side effect; QFile::link does not make missing folders, so
    // the links below need it.
    put("keep.md");
    // A dangling link and a link to another file hold their names like any entry.
    ASSERT_TRUE(QFile::link(outside + "/escaped.txt", path("Draft.txt")));
    // The target does not exist yet, which a symbolic link permits; the block below creates it
    // with text that must survive.
    ASSERT_TRUE(QFile::link(outside + "/existing.txt", path("Linked.txt")));
    {
        QFile existing(outside + "/existing.txt");
        ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
        existing.write("theirs");
    }
    const auto draft = store.save("mine", "Draft");
    ASSERT_TRUE(draft.ok());
    // QFile::exists follows links and reports false for a dangling one, so a check by it alone
    // would take "Draft" for free and write to the link's target.
    EXPECT_EQ(draft->title, "Draft 2");
    const auto linked = store.save("mine", "Linked");
    ASSERT_TRUE(linked.ok());
    EXPECT_EQ(linked->title, "Linked 2");
    EXPECT_FALSE(QFile::exists(outside + "/escaped.txt"));
    EXPECT_EQ(read(QUrl::fromLocalFile(outside + "/existing.txt")), "theirs");

    // A saved draft swapped for a link meanwhile: saving it again replaces the link, not its target.
    ASSERT_TRUE(QFile::remove(draft->url.toLocalFile()));
    // The draft's own path now leads to the other file, so a save that opened the path and wrote
    // to it would overwrite "theirs".
    ASSERT_TRUE(QFile::link(outside + "/existing.txt", draft->url.toLocalFile()));
    const auto again = store.save("mine, edited", "Draft 2", draft->url);
    ASSERT_TRUE(again.ok());
    EXPECT_EQ(again->url, draft->url);
    EXPECT_FALSE(QFileInfo(draft->url.toLocalFile()).isSymLink());
    EXPECT_EQ(read(draft->url), "mine, edited");
    EXPECT_EQ(read(QUrl::fromLocalFile(outside + "/existing.txt")), "theirs");
    // Hidden files are included so that a temporary file left in the other folder would show up
    // too.
    EXPECT_EQ(QDir(outside).entryList(QDir::Files | QDir::Hidden), QStringList{"existing.txt"});
}

TEST_F(DraftStoreTest, ADraftIsReadOnlyAsARegularFileWithinTheCap)
{
    ASSERT_TRUE(store.ensureDraftsDirectory().ok());
    put("Good.txt", "Caf\xC3\xA9 text");
    EXPECT_EQ(store.draftText(QUrl::fromLocalFile(path("Good.txt"))).valueOr({}),
              QString::fromUtf8("Caf\xC3\xA9 text"));
    // The byte 0xE9 is an accented e in Latin-1 but an unfinished sequence in UTF-8. The text is
    // refused and not shown with a replacement character.
    put("Latin.txt", "Caf\xE9");
    EXPECT_EQ(store.draftText(QUrl::fromLocalFile(path("Latin.txt"))).error().description,
              "The file is not UTF-8 text.");
    EXPECT_FALSE(store.draftText(QUrl::fromLocalFile(dir.filePath("outside.txt"))).ok());

    for (const test::HostileEntry entry : test::allHostileEntries) {
        SCOPED_TRACE(test::hostileEntryName(entry));
        // The store's own size limit is passed in, so the test keeps up when that limit changes.
        ASSERT_TRUE(test::placeHostileEntry(entry, path("Hostile.txt"), "text",
                                            DraftReaderDraftStore::maximumDraftBytes,
                                            dir.filePath("elsewhere")));
        const auto text = store.draftText(QUrl::fromLocalFile(path("Hostile.txt")));
        ASSERT_FALSE(text.ok());
        EXPECT_EQ(text.error().kind, DraftReaderDraftStoreError::Kind::fileSystem);
        // Only a regular file is listed at all; the one over the cap says why it cannot be opened.
        EXPECT_EQ(titles().contains("Hostile"), entry == test::HostileEntry::overCap);
    }
}

TEST_F(DraftStoreTest, ANameThatIsNotUTF8IsListedWithAReplacementCharacterAndSaysWhyItCannotOpen)
{
    put("Readable.txt");
    // Made by the shell: a QString cannot hold the byte 0xFF of the name.
    const QStringList script{"-c", R"sh(cd "$1" && printf x > "$(printf 'Bad\377name.txt')")sh", "sh",
                             folder.toLocalFile()};
    // The word "sh" after the script becomes $0, which makes the folder $1. The octal escape \377
    // is the byte 0xFF, which does not occur in valid UTF-8.
    ASSERT_EQ(QProcess::execute("sh", script), 0);
    // QDir leaves such a name out; the store's own listing sees it, and says it cannot reach it.
    const auto listed = files->directoryContents(folder.toLocalFile());
    ASSERT_TRUE(listed.ok());
    ASSERT_EQ(listed->size(), 2);
    EXPECT_EQ(std::count_if(listed->begin(), listed->end(), [](const FileItem& i) { return !i.nameIsExact; }),
              1);
    EXPECT_EQ(titles(), (QStringList{QStringLiteral("Bad\uFFFDname"), "Readable"}));
    const auto drafts = store.drafts();
    ASSERT_TRUE(drafts.ok());
    const auto bad = std::find_if(drafts->begin(), drafts->end(),
                                  [](const DraftReaderDraft& d) { return d.title.startsWith("Bad"); });
    ASSERT_NE(bad, drafts->end());
    // The URL was built from the name with the replacement character, so it does not name the file
    // on disk. The store has to explain that instead of reporting a missing file.
    const auto text = store.draftText(bad->url);
    ASSERT_FALSE(text.ok());
    EXPECT_EQ(text.error().description, DraftReaderDraftStore::unreadableNameMessage);
    // Nor can QTemporaryDir remove it.
    ASSERT_EQ(QProcess::execute("sh", {"-c", R"sh(rm -f "$1"/Bad*)sh", "sh", folder.toLocalFile()}), 0);
}

TEST(DraftStoreFolder, TheFallbackFolderIsOutsideAnyUsersFiles)
{
    DraftReaderDraftStore store(
        DraftReaderDraftStore::draftsDirectory(DraftReaderDraftStore::unavailableBaseFolder()));
    // The drafts folder is the base folder plus "drafts". The test asks for the path alone and
    // creates nothing at the root of the file system.
    EXPECT_EQ(store.draftsDirectoryURL().toLocalFile(), "/unavailable-vevozozu-draft-reader/drafts");
}

} // namespace
