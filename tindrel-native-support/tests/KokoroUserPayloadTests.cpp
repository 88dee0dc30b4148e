/*
 * Exercises the life of an installed payload folder on a real temporary directory: build, seal
 * against the weights, commit into place, inspect and verify. The fixture writes a small weights
 * folder, and its install step runs the whole build, seal and commit sequence so a test can start
 * from a payload that inspects as current. The tests then disturb files on disk and read the state
 * back: damaged for a payload that no longer fits its manifest, stale for weights that differ from
 * the sealed ones, absent when nothing is installed.
 */
#include "tindrel-native-support/KokoroUserPayload.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

namespace vz {
namespace {

using State = KokoroUserPayload::Inspection::State;

// Returns void because ASSERT_TRUE expands to a plain return. Missing parent folders are made and
// an existing file is truncated, so the same helper builds fixtures and overwrites them.
void write(const QString& path, const QByteArray& content)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
}

struct UserPayload : ::testing::Test {
    void SetUp() override
    {
        write(weights() + "/kokoro-v1_0.pth", "networks");
        write(weights() + "/config.json", "{}");
        write(weights() + "/voices/af_sarah.pt", "voice");
    }
    QString weights() const { return dir.filePath("Kokoro-82M"); }
    QString payload() const { return dir.filePath("Kokoro-82M.payload"); }
    // A built and sealed folder, renamed into place.
    void install(const QByteArray& voice = "pack")
    {
        // Sealing comes after the last write, because a file changed later would no longer fit the
        // manifest; only a sealed folder is committed.
        auto built = KokoroUserPayload::makeBuildFolder(payload());
        ASSERT_TRUE(built.ok()) << built.error().toStdString();
        write(*built + "/kokoro_frontend.mlmodelc/weights.bin", "front");
        write(*built + "/voices/af_sarah.bin", voice);
        ASSERT_TRUE(KokoroUserPayload::seal(*built, weights()).ok());
        ASSERT_TRUE(KokoroUserPayload::commit(*built, payload()).ok());
    }
    // Looks at the disk afresh on each call. Inspection can also move or remove folders, which the
    // test of the cut-off commit relies on.
    State state() const { return KokoroUserPayload::inspect(payload(), weights()).state; }
    QTemporaryDir dir;
};

TEST_F(UserPayload, onlyASealedCompletePayloadOfTheWeightsInPlaceIsCurrent)
{
    EXPECT_EQ(state(), State::absent);
    install();
    EXPECT_EQ(state(), State::current);
    EXPECT_TRUE(KokoroUserPayload::verify(payload()).ok());

    struct Case {
        const char* name;
        std::function<void(UserPayload&)> change;
        State expected;
    };
    const Case cases[] = {
        {"a file of another size",
         [](UserPayload& t) { write(t.payload() + "/voices/af_sarah.bin", "longer"); }, State::damaged},
        {"a file missing", [](UserPayload& t) { QFile::remove(t.payload() + "/voices/af_sarah.bin"); },
         State::damaged},
        {"no manifest", [](UserPayload& t) { QFile::remove(t.payload() + "/payload-manifest.json"); },
         State::damaged},
        {"a malformed manifest", [](UserPayload& t) { write(t.payload() + "/payload-manifest.json", "{"); },
         State::damaged},
        {"a listed path leaving the folder",
         [](UserPayload& t) {
             // The listed file exists and has the listed size, two bytes for "{}", so neither a
             // missing file nor a size difference explains the damaged result.
             write(
                 t.payload() + "/payload-manifest.json",
                 R"({"schemaVersion": 1, "weights": [], "files": [{"path": "../Kokoro-82M/config.json", "size": 2}]})");
         },
         State::damaged},
        {"a weights file rewritten", [](UserPayload& t) { write(t.weights() + "/config.json", "{ }"); },
         State::stale},
        {"a weights file added", [](UserPayload& t) { write(t.weights() + "/voices/am_adam.pt", "v"); },
         State::stale},
        {"the weights gone", [](UserPayload& t) { QDir(t.weights()).removeRecursively(); }, State::stale},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Puts back the weights files the previous case rewrote or removed. The am_adam.pt of an
        // earlier case stays, but the install that follows seals the weights as they then are, so
        // the state is current again.
        SetUp();
        install();
        ASSERT_EQ(state(), State::current);
        QTest::qWait(20); // a rewritten file gets another time
        c.change(*this);
        EXPECT_EQ(state(), c.expected);
    }
}

TEST_F(UserPayload, aChangedByteOfTheSameSizeIsFoundByTheFullCheckAndCommitReplacesTheWholeFolder)
{
    install("pack");
    // Four bytes like "pack", so only the digest can tell them apart.
    write(payload() + "/voices/af_sarah.bin", "pick");
    EXPECT_EQ(state(), State::current) << "the cheap check compares sizes";
    const auto verified = KokoroUserPayload::verify(payload());
    ASSERT_FALSE(verified.ok());
    EXPECT_TRUE(verified.error().contains("has the SHA-256 digest")) << verified.error().toStdString();

    // No manifest lists this file; it disappears only if commit swaps the folder instead of
    // copying over it.
    write(payload() + "/stray.txt", "of the old payload");
    install("new pack");
    EXPECT_FALSE(QFile::exists(payload() + "/stray.txt"));
    EXPECT_EQ(state(), State::current);
    // The Hidden filter matters: the set-aside folder has a name starting with a dot and would
    // otherwise go unnoticed.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{"Kokoro-82M", "Kokoro-82M.payload"}))
        << "no build or previous folder is left";

    // A build cut short leaves its folder; the next build removes it.
    auto leftover = KokoroUserPayload::makeBuildFolder(payload());
    ASSERT_TRUE(leftover.ok());
    write(*leftover + "/voices/af_sarah.bin", "half");
    auto next = KokoroUserPayload::makeBuildFolder(payload());
    ASSERT_TRUE(next.ok());
    EXPECT_FALSE(QFileInfo::exists(*leftover));
    EXPECT_EQ(state(), State::current);
}

// A commit cut off is put right by the next start's inspection: while the old payload stood aside with
// nothing in its place, it comes back; once the new one was in, the old one goes. Either way the folder
// looked at is whole, and nothing half-installed is current.
TEST_F(UserPayload, aCommitCutOffIsRolledBackOrFinishedAtTheNextInspection)
{
    // Spelled out by hand, so it must stay equal to the name inspection looks for.
    const QString aside = dir.filePath(".Kokoro-82M.payload.replaced");
    install("old pack");
    // Recreates the moment when the old payload has been moved away and the new one has not
    // arrived.
    ASSERT_TRUE(QDir().rename(payload(), aside));
    EXPECT_EQ(state(), State::current) << "the payload that stood aside is back";
    EXPECT_FALSE(QFileInfo::exists(aside));
    QFile voice(payload() + "/voices/af_sarah.bin");
    ASSERT_TRUE(voice.open(QIODevice::ReadOnly));
    EXPECT_EQ(voice.readAll(), "old pack");

    // Now both folders exist, and the one set aside is incomplete, so it must be deleted and not
    // restored.
    write(aside + "/voices/af_sarah.bin", "the old payload, half removed");
    EXPECT_EQ(state(), State::current);
    EXPECT_FALSE(QFileInfo::exists(aside));

    // A sealed folder that is not there: the payload in place stays, and the error says where.
    const auto committed = KokoroUserPayload::commit(dir.filePath(".Kokoro-82M.payload.gone"), payload());
    ASSERT_FALSE(committed.ok());
    EXPECT_TRUE(committed.error().contains(payload())) << committed.error().toStdString();
    EXPECT_TRUE(committed.error().contains(".Kokoro-82M.payload.gone")) << committed.error().toStdString();
    EXPECT_EQ(state(), State::current);
}

} // namespace
} // namespace vz
