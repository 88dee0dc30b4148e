// The program's folders and files are its user's alone: what it makes, and what an earlier version left
// wider once narrowed; nothing reached through a link changes.

#include "platform/core/AtomicFile.h"
#include "platform/core/FileManager.h"
#include "platform/core/OwnerOnlyFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vz;

namespace {

using P = QFileDevice::Permission;
constexpr QFileDevice::Permissions ownerFolder = P::ReadOwner | P::WriteOwner | P::ExeOwner;
constexpr QFileDevice::Permissions ownerFile = P::ReadOwner | P::WriteOwner;
constexpr QFileDevice::Permissions openFolder =
    ownerFolder | P::ReadGroup | P::ExeGroup | P::ReadOther | P::ExeOther;
constexpr QFileDevice::Permissions openFile = ownerFile | P::ReadGroup | P::ReadOther;

// The bits that matter, without Qt's ReadUser/WriteUser copies of the owner's.
QFileDevice::Permissions mode(const QString& path)
{
    return QFileInfo(path).permissions() & (ownerFolder | P::ReadGroup | P::WriteGroup | P::ExeGroup |
                                            P::ReadOther | P::WriteOther | P::ExeOther);
}

bool writeOpen(const QString& path, QFileDevice::Permissions permissions)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("text");
    file.close();
    return QFile::setPermissions(path, permissions);
}

class OwnerOnlyFilesTest : public ::testing::Test {
protected:
    QString path(const QString& relative) const { return dir.filePath(relative); }
    QTemporaryDir dir;
};

TEST_F(OwnerOnlyFilesTest, WhatTheProgramMakesIsItsUsersAlone)
{
    ASSERT_TRUE(createOwnerOnlyFolder(path("a/b/c")));
    for (const char* folder : {"a", "a/b", "a/b/c"})
        EXPECT_EQ(mode(path(folder)), ownerFolder) << folder;

    // An existing folder keeps its mode; a file in the way is an error.
    ASSERT_TRUE(QDir().mkpath(path("shared")));
    ASSERT_TRUE(QFile::setPermissions(path("shared"), openFolder));
    ASSERT_TRUE(createOwnerOnlyFolder(path("shared/mine")));
    EXPECT_EQ(mode(path("shared")), openFolder);
    EXPECT_EQ(mode(path("shared/mine")), ownerFolder);
    ASSERT_TRUE(writeOpen(path("file"), openFile));
    EXPECT_FALSE(createOwnerOnlyFolder(path("file/below")));

    SystemFileManager files;
    ASSERT_TRUE(files.createDirectory(path("managed/deeper")));
    EXPECT_EQ(mode(path("managed")), ownerFolder);
    EXPECT_EQ(mode(path("managed/deeper")), ownerFolder);

    // New files are 0600 with their new parents 0700; a file that is there keeps its mode when rewritten.
    ASSERT_TRUE(writeFileAtomically(path("new/index.json"), "{}"));
    EXPECT_EQ(mode(path("new")), ownerFolder);
    EXPECT_EQ(mode(path("new/index.json")), ownerFile);
    ASSERT_TRUE(writeFileAtomically(path("file"), "again"));
    EXPECT_EQ(mode(path("file")), openFile);
    ASSERT_TRUE(writeFileEntryAtomically(path("entry.json"), "{}", true));
    EXPECT_EQ(mode(path("entry.json")), ownerFile);

    // A store's file made ahead of the library that opens it, or narrowed when it is there.
    ASSERT_TRUE(createOwnerOnlyFile(path("store.sqlite")));
    EXPECT_EQ(mode(path("store.sqlite")), ownerFile);
    EXPECT_EQ(QFileInfo(path("store.sqlite")).size(), 0);
    ASSERT_TRUE(writeOpen(path("old.sqlite"), openFile));
    ASSERT_TRUE(createOwnerOnlyFile(path("old.sqlite")));
    EXPECT_EQ(mode(path("old.sqlite")), ownerFile);
    EXPECT_EQ(QFileInfo(path("old.sqlite")).size(), 4) << "its content stays";
}

TEST_F(OwnerOnlyFilesTest, AnOlderTreeIsNarrowedAndNothingBehindALinkChanges)
{
    const QString root = path("app");
    ASSERT_TRUE(QDir().mkpath(path("app/playlist/entry")));
    ASSERT_TRUE(QDir().mkpath(path("outside/folder")));
    for (const char* folder : {"app", "app/playlist", "app/playlist/entry", "outside", "outside/folder"})
        ASSERT_TRUE(QFile::setPermissions(path(folder), openFolder));
    ASSERT_TRUE(writeOpen(path("app/playlist/playlist.sqlite"), openFile));
    ASSERT_TRUE(writeOpen(path("app/playlist/entry/chunk-0.wav"), openFile));
    ASSERT_TRUE(writeOpen(path("app/tool"), openFile | P::ExeOwner));
    ASSERT_TRUE(writeOpen(path("outside/secret.txt"), openFile));
    ASSERT_TRUE(QFile::link(path("outside/secret.txt"), path("app/playlist/link-to-file")));
    ASSERT_TRUE(QFile::link(path("outside/folder"), path("app/link-to-folder")));

    ASSERT_TRUE(restrictTreeToOwner(root));
    struct Expected {
        const char* path;
        QFileDevice::Permissions mode;
    };
    const Expected rows[] = {
        {"app", ownerFolder},
        {"app/playlist", ownerFolder},
        {"app/playlist/entry", ownerFolder},
        {"app/playlist/playlist.sqlite", ownerFile},
        {"app/playlist/entry/chunk-0.wav", ownerFile},
        {"app/tool", ownerFile | P::ExeOwner},
        {"outside", openFolder},
        {"outside/folder", openFolder},
        {"outside/secret.txt", openFile},
    };
    for (const Expected& row : rows)
        EXPECT_EQ(mode(path(row.path)), row.mode) << row.path;
    EXPECT_TRUE(QFileInfo(path("app/playlist/link-to-file")).isSymLink());

    // A narrowed root is not walked again; one that is open again is.
    ASSERT_TRUE(writeOpen(path("app/playlist/later.json"), openFile));
    ASSERT_TRUE(restrictTreeToOwner(root));
    EXPECT_EQ(mode(path("app/playlist/later.json")), openFile);
    ASSERT_TRUE(QFile::setPermissions(root, openFolder));
    ASSERT_TRUE(restrictTreeToOwner(root));
    EXPECT_EQ(mode(path("app/playlist/later.json")), ownerFile);
    EXPECT_EQ(mode(root), ownerFolder);

    // A root that is a link is not walked; a missing one is nothing to do.
    ASSERT_TRUE(QFile::link(path("outside"), path("linked-root")));
    EXPECT_FALSE(restrictTreeToOwner(path("linked-root")));
    EXPECT_EQ(mode(path("outside")), openFolder);
    EXPECT_TRUE(restrictTreeToOwner(path("nothing-here")));
    // A link where a store's file belongs is refused, and its target keeps its mode.
    EXPECT_FALSE(createOwnerOnlyFile(path("app/playlist/link-to-file")));
    EXPECT_EQ(mode(path("outside/secret.txt")), openFile);
}

} // namespace
