// A tree moved to another place arrives whole, never overwrites what the destination holds, and completes
// when a cut-off move runs again; by one rename and by the copy made across filesystems. A tree installed
// whole in place of another replaces it in one step, leaves the old one where it was on an error, and a
// replacement cut off is finished or rolled back.

#include "platform/core/TreeMove.h"
#include "platform/core/tests/ReadOnlyFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

using namespace vz;

namespace {

// Relative path → bytes ("-> target" for a link, "/" for a folder).
using Tree = std::map<QString, QByteArray>;

} // namespace

namespace std {
// One line an entry, so that a difference reads as one.
void PrintTo(const Tree& tree, std::ostream* out)
{
    for (const auto& [path, bytes] : tree)
        *out << "\n  " << path.toStdString() << " = "
             << (bytes.size() > 40 ? std::to_string(bytes.size()) + " bytes" : bytes.toStdString());
}
} // namespace std

namespace {

void put(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write(bytes);
}

QByteArray linkText(const QString& path)
{
    char raw[4096];
    const ssize_t length = ::readlink(QFile::encodeName(path).constData(), raw, sizeof raw);
    return length < 0 ? QByteArray() : QByteArray(raw, qsizetype(length));
}

void build(const QString& root, const Tree& tree)
{
    for (const auto& [relative, bytes] : tree) {
        const QString path = root + u'/' + relative;
        if (bytes == "/")
            QDir().mkpath(path);
        else if (bytes.startsWith("-> ")) {
            QDir().mkpath(QFileInfo(path).absolutePath());
            ASSERT_TRUE(QFile::link(QString::fromUtf8(bytes.mid(3)), path));
        } else
            put(path, bytes);
    }
}

Tree read(const QString& root)
{
    Tree tree;
    if (!QFileInfo(root).isDir() || QFileInfo(root).isSymLink())
        return tree;
    const QDir base(root);
    QDir::Filters filter = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    QStringList pending{root};
    while (!pending.isEmpty()) {
        const QString folder = pending.takeFirst();
        for (const QFileInfo& entry : QDir(folder).entryInfoList(filter)) {
            const QString relative = base.relativeFilePath(entry.filePath());
            if (entry.isSymLink())
                tree[relative] = "-> " + linkText(entry.filePath());
            else if (entry.isDir()) {
                tree[relative] = "/";
                pending << entry.filePath();
            } else {
                QFile file(entry.filePath());
                file.open(QIODevice::ReadOnly);
                tree[relative] = file.readAll();
            }
        }
    }
    return tree;
}

mode_t modeOf(const QString& path)
{
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st.st_mode & 07777;
}

const Tree library{
    {"playlist.sqlite", "rows"},
    {"audio", "/"},
    {"audio/cache-index.json", "{}"},
    {"audio/original", "/"},
    {"audio/original/A", "/"},
    {"audio/original/A/0.wav", QByteArray(300000, 'w')},
    {"audio/original/A/manifest.json", "{\"chunks\":1}"},
    {"audio/empty", "/"},
    {"current", "-> audio/original/A"},
};

} // namespace

class TreeMove : public ::testing::TestWithParam<TreeMoveMethod> {
protected:
    void SetUp() override { ASSERT_TRUE(home.isValid()); }
    QString at(const char* name) const { return home.filePath(QString::fromLatin1(name)); }
    QTemporaryDir home;
};

TEST_P(TreeMove, ANewDestinationGetsTheWholeTreeAndTheSourceGoes)
{
    build(at("old/playlist"), library);
    QFile::setPermissions(at("old/playlist/playlist.sqlite"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
    const auto moved = moveTree(at("old/playlist"), at("new/data/playlist"), GetParam());
    ASSERT_TRUE(moved.ok()) << moved.error().toStdString();
    EXPECT_EQ(*moved, TreeMoveOutcome{});
    EXPECT_EQ(read(at("new/data/playlist")), library);
    EXPECT_FALSE(QFileInfo::exists(at("old/playlist")));
    EXPECT_TRUE(QFileInfo::exists(at("old"))); // only the tree moves
    // The folders it made are their user's alone; no staging copy is left.
    EXPECT_EQ(modeOf(at("new")), 0700u);
    EXPECT_EQ(modeOf(at("new/data")), 0700u);
    EXPECT_EQ(QDir(at("new/data")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
              QStringList{QStringLiteral("playlist")});
    if (GetParam() == TreeMoveMethod::copy) {
        EXPECT_EQ(modeOf(at("new/data/playlist/playlist.sqlite")), 0600u);
        EXPECT_EQ(modeOf(at("new/data/playlist/audio/original")), 0700u);
    }
    // Run again: nothing left to move, nothing changed.
    ASSERT_TRUE(moveTree(at("old/playlist"), at("new/data/playlist"), GetParam()).ok());
    EXPECT_EQ(read(at("new/data/playlist")), library);
}

TEST_P(TreeMove, AnExistingDestinationIsMergedWithoutOverwriting)
{
    build(at("old"), library);
    const Tree newer{
        {"playlist.sqlite", "newer rows"}, // other bytes: the destination's stays
        {"audio", "/"},
        {"audio/cache-index.json", "{}"}, // the same bytes: the source's copy goes
        {"audio/original", "/"},
        {"audio/original/A", "-> elsewhere"}, // a link where the source has a folder
        {"current", "-> audio/original/A"},   // the same link
        {"own.json", "made here"},
    };
    build(at("new"), newer);
    const auto moved = moveTree(at("old"), at("new"), GetParam());
    ASSERT_TRUE(moved.ok()) << moved.error().toStdString();
    EXPECT_EQ(moved->keptAtSource, (QStringList{at("old/audio/original/A"), at("old/playlist.sqlite")}));

    Tree expected = newer;
    expected["audio/empty"] = "/";
    EXPECT_EQ(read(at("new")), expected);
    // What stayed is all that is left at the source.
    EXPECT_EQ(read(at("old")),
              (Tree{{"audio", "/"},
                    {"audio/original", "/"},
                    {"audio/original/A", "/"},
                    {"audio/original/A/0.wav", library.at("audio/original/A/0.wav")},
                    {"audio/original/A/manifest.json", library.at("audio/original/A/manifest.json")},
                    {"playlist.sqlite", "rows"}}));
}

TEST_P(TreeMove, ACutOffMoveCompletesWhenRunAgain)
{
    struct Case {
        const char* name;
        Tree staging; // what the copy had made beside the destination
        Tree destination;
    };
    const Case cases[] = {
        // Cut off while copying: a partial staging copy, no destination yet.
        {"copying", {{"playlist.sqlite", "ro"}, {"audio", "/"}}, {}},
        // Cut off after the copy went into place, before the source was removed (or part of it).
        {"removing", {}, library},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        const QString from = root.filePath(QStringLiteral("old/playlist"));
        const QString to = root.filePath(QStringLiteral("new/playlist"));
        build(from, library);
        if (!c.staging.empty())
            build(root.filePath(QStringLiteral("new/.playlist.moving")), c.staging);
        if (!c.destination.empty())
            build(to, c.destination);
        QFile::remove(from + QStringLiteral("/audio/cache-index.json")); // partly removed already
        Tree expected = library;
        if (c.destination.empty())
            expected.erase("audio/cache-index.json");

        const auto moved = moveTree(from, to, GetParam());
        ASSERT_TRUE(moved.ok()) << moved.error().toStdString();
        EXPECT_TRUE(moved->keptAtSource.isEmpty());
        EXPECT_EQ(read(to), expected);
        EXPECT_FALSE(QFileInfo::exists(from));
        EXPECT_FALSE(QFileInfo::exists(root.filePath(QStringLiteral("new/.playlist.moving"))));
    }
}

TEST_P(TreeMove, AFailedMoveLeavesTheSourceWhole)
{
    build(at("old/playlist"), library);
    put(at("blocked"), "a file where the destination's parent should be");
    const auto moved = moveTree(at("old/playlist"), at("blocked/playlist"), GetParam());
    ASSERT_FALSE(moved.ok());
    EXPECT_TRUE(moved.error().contains(at("blocked"))) << moved.error().toStdString();
    EXPECT_EQ(read(at("old/playlist")), library);

    // Nothing to move is no error.
    const auto nothing = moveTree(at("missing"), at("new/missing"), GetParam());
    ASSERT_TRUE(nothing.ok());
    EXPECT_FALSE(QFileInfo::exists(at("new/missing")));
}

INSTANTIATE_TEST_SUITE_P(Methods, TreeMove,
                         ::testing::Values(TreeMoveMethod::renameWherePossible, TreeMoveMethod::copy),
                         [](const auto& info) {
                             return info.param == TreeMoveMethod::copy ? "Copy" : "Rename";
                         });

// A real move between two filesystems: the rename fails there and the copy is made. Shared memory is a
// filesystem of its own on most machines; where the temporary folder is on it, the build tree is not.
TEST(TreeMoveAcrossFilesystems, CopiesWhenTheRenameCannot)
{
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const auto device = [](const QString& path) {
        struct stat st {};
        return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_dev : dev_t(0);
    };
    std::optional<QTemporaryDir> other;
    for (const QString& base :
         {QStringLiteral("/dev/shm"), QDir::currentPath(), QStringLiteral("/var/tmp")}) {
        if (device(base) == 0 || device(base) == device(home.path()))
            continue;
        other.emplace(base + QStringLiteral("/vz-tree-move-XXXXXX"));
        if (other->isValid())
            break;
        other.reset();
    }
    if (!other)
        GTEST_SKIP() << "no second writable filesystem on this machine; the Copy cases cover the path";
    build(home.filePath(QStringLiteral("playlist")), library);
    const auto moved =
        moveTree(home.filePath(QStringLiteral("playlist")), other->filePath(QStringLiteral("p")));
    ASSERT_TRUE(moved.ok()) << moved.error().toStdString();
    EXPECT_EQ(read(other->filePath(QStringLiteral("p"))), library);
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("playlist"))));
    EXPECT_FALSE(QFileInfo::exists(other->filePath(QStringLiteral(".p.moving"))));
}

namespace {

const Tree installing{
    {"model.onnx", QByteArray(200000, 'm')},
    {"voices", "/"},
    {"voices/af_sarah.bin", "sarah"},
    {"payload-manifest.json", "{\"files\":2}"},
};
const Tree installedBefore{
    {"model.onnx", "the old network"},
    {"voices", "/"},
    {"voices/af_old.bin", "old"},
    {"leftover", "/"},
};

// The names in a folder, hidden ones too.
QStringList namesIn(const QString& folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                                  QDir::Name);
}

} // namespace

class TreeReplace : public ::testing::TestWithParam<TreeReplaceMethod> {
protected:
    void SetUp() override { ASSERT_TRUE(home.isValid()); }
    QString at(const char* name) const { return home.filePath(QString::fromLatin1(name)); }
    QTemporaryDir home;
};

TEST_P(TreeReplace, TheNewTreeTakesThePlaceWholeAndNothingIsLeftBeside)
{
    struct Case {
        const char* name;
        std::function<void(const QString& to)> before;
    };
    const Case cases[] = {
        {"nothing there", [](const QString&) {}},
        {"a tree there", [](const QString& to) { build(to, installedBefore); }},
        {"a link there",
         [](const QString& to) { ASSERT_TRUE(QFile::link(QStringLiteral("elsewhere"), to)); }},
        {"a file there", [](const QString& to) { put(to, "not a folder"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        const QString to = root.filePath(QStringLiteral("payload"));
        const QString staged = root.filePath(QStringLiteral(".payload.build"));
        build(staged, installing);
        c.before(to);

        const auto replaced = replaceTree(staged, to, GetParam());
        ASSERT_TRUE(replaced.ok()) << replaced.error().toStdString();
        EXPECT_FALSE(QFileInfo(to).isSymLink());
        EXPECT_EQ(read(to), installing);
        EXPECT_EQ(namesIn(root.path()), QStringList{QStringLiteral("payload")})
            << "the staged name and the old tree are gone";
    }
}

TEST_P(TreeReplace, AFailedReplacementLeavesTheOldTreeInPlaceAndTheStagedOneWhole)
{
    struct Case {
        const char* name;
        const char* to;
        const char* staged;
        bool stageIt;
        const char* blockedBy; // a file where a folder on the way to `to` should be
        const char* readOnly;  // a folder this process cannot write
        const char* named;     // the path the error names
    };
    const Case cases[] = {
        {"nothing staged", "data/payload", "data/.payload.build", false, nullptr, nullptr,
         "data/.payload.build"},
        {"the way to the destination is a file", "blocked/payload", "data/.payload.build", true, "blocked",
         nullptr, "blocked/payload"},
        {"the destination's folder cannot be written", "data/payload", "build/.payload.build", true, nullptr,
         "data", "data/payload"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QTemporaryDir root;
        const auto path = [&](const char* relative) { return root.filePath(QString::fromLatin1(relative)); };
        build(path("data/payload"), installedBefore);
        QDir().mkpath(path("build"));
        if (c.stageIt)
            build(path(c.staged), installing);
        if (c.blockedBy)
            put(path(c.blockedBy), "a file");
        std::optional<test::ReadOnlyFolder> readOnly;
        if (c.readOnly) {
            readOnly.emplace(path(c.readOnly));
            ASSERT_TRUE(readOnly->isReadOnly());
        }

        const auto replaced = replaceTree(path(c.staged), path(c.to), GetParam());
        readOnly.reset();
        ASSERT_FALSE(replaced.ok());
        EXPECT_TRUE(replaced.error().contains(path(c.named))) << replaced.error().toStdString();
        EXPECT_EQ(read(path("data/payload")), installedBefore);
        EXPECT_EQ(read(path(c.staged)), c.stageIt ? installing : Tree{});
        EXPECT_FALSE(QFileInfo::exists(path("data/.payload.replaced")));
    }
}

// What a replacement cut off left is put right by the next reader's finishTreeReplacement (rolled back
// while the new tree is not in, finished once it is), and by the next replacement.
TEST_P(TreeReplace, ACutOffReplacementIsFinishedOrRolledBack)
{
    struct Case {
        const char* name;
        Tree aside;
        Tree destination;
        Tree found; // at the destination after finishTreeReplacement
    };
    Tree partlyRemoved = installedBefore;
    partlyRemoved.erase("voices/af_old.bin");
    const Case cases[] = {
        {"the old tree stepped aside, the new one not in", installedBefore, {}, installedBefore},
        {"the new tree in, the old one partly removed", partlyRemoved, installing, installing},
        {"nothing cut off", {}, installedBefore, installedBefore},
    };
    for (const bool thenReplaced : {false, true}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (thenReplaced ? ", then replaced" : ", then read"));
            QTemporaryDir root;
            const QString to = root.filePath(QStringLiteral("payload"));
            const QString staged = root.filePath(QStringLiteral(".payload.build"));
            if (!c.aside.empty())
                build(root.filePath(QStringLiteral(".payload.replaced")), c.aside);
            if (!c.destination.empty())
                build(to, c.destination);
            if (thenReplaced) {
                build(staged, installing);
                const auto replaced = replaceTree(staged, to, GetParam());
                ASSERT_TRUE(replaced.ok()) << replaced.error().toStdString();
                EXPECT_EQ(read(to), installing);
            } else {
                const auto finished = finishTreeReplacement(to);
                ASSERT_TRUE(finished.ok()) << finished.error().toStdString();
                EXPECT_EQ(read(to), c.found);
            }
            EXPECT_EQ(namesIn(root.path()), QStringList{QStringLiteral("payload")});
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Methods, TreeReplace,
                         ::testing::Values(TreeReplaceMethod::exchangeWherePossible,
                                           TreeReplaceMethod::stepAside),
                         [](const auto& info) {
                             return info.param == TreeReplaceMethod::stepAside ? "StepAside" : "Exchange";
                         });
