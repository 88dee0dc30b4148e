#include "Vevozozu/engine-assets/ChatterboxClonedVoice.h"
#include "Vevozozu/engine-assets/PocketCustomVoice.h"
#include "platform/core/FileManager.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace vz;

namespace {

QByteArray pocketEntry(const QString& id, const QString& name, const QString& extra = {})
{
    return QString(R"({"id":"%1","backendID":"pocket_tts_mlx","displayName":"%2",)"
                   R"("importConditioningStyle":"normalized","assetKind":"preparedPromptSafetensors",)"
                   R"("assetRelativePath":"voices/%1","createdAt":"2026-01-02T03:04:05Z",)"
                   R"("updatedAt":"2026-01-02T03:04:05+01:00"%3})")
        .arg(id, name, extra)
        .toUtf8();
}

QByteArray chatterboxEntry(const QString& id, const QString& name, const QString& backend = "chatterbox")
{
    return QString(R"({"id":"%1","backendID":"%3","displayName":"%2",)"
                   R"("assetRelativePath":"custom_voices/%1.wav","createdAt":"2026-01-02T03:04:05Z",)"
                   R"("updatedAt":"2026-01-02T03:04:05Z"})")
        .arg(id, name, backend)
        .toUtf8();
}

QByteArray array(std::initializer_list<QByteArray> entries)
{
    QByteArrayList list(entries);
    return "[" + list.join(',') + "]";
}

} // namespace

class Registries : public ::testing::Test {
protected:
    QTemporaryDir dir;
    SystemFileManager files;
    QString root() const { return dir.path(); }
    void write(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    template <typename Voice> static QStringList names(const RegistryLoadResult<Voice>& result)
    {
        QStringList out;
        for (const auto& voice : result.values)
            out << voice.displayName;
        return out;
    }
};

TEST(RegistryLoadIssue, DescribesItselfWithTheFileNameOnly)
{
    const RegistryLoadIssue issue{"Pocket custom voice registry",
                                  "/home/someone/voices/pocket_native_voices/registry.json", "broken"};
    EXPECT_EQ(issue.errorDescription(),
              "Pocket custom voice registry could not be loaded from registry.json: broken");
    EXPECT_EQ((RegistryLoadIssue{"", "/a/registry.json", ""}).errorDescription(),
              " could not be loaded from registry.json: ");
    EXPECT_NE(issue, (RegistryLoadIssue{issue.label, issue.path, "other"}));
}

TEST_F(Registries, AMissingFileIsNoProblemAndABadOneIsAnIssueWithNoVoices)
{
    const QString pocketFile = PocketCustomVoice::registryPath(root());
    const QString chatterboxFile = ChatterboxClonedVoice::registryPath(root());
    EXPECT_EQ(pocketFile, root() + "/pocket_native_voices/registry.json");
    EXPECT_EQ(chatterboxFile, root() + "/custom_voices/registry.json");
    {
        const auto result = PocketCustomVoice::loadRegistry(root(), files);
        EXPECT_TRUE(result.values.empty());
        EXPECT_FALSE(result.issue);
    }
    EXPECT_FALSE(ChatterboxClonedVoice::loadRegistry(root(), files).issue);

    write(pocketFile, "[]");
    write(chatterboxFile, "[]");
    EXPECT_FALSE(PocketCustomVoice::loadRegistry(root(), files).issue);
    EXPECT_FALSE(ChatterboxClonedVoice::loadRegistry(root(), files).issue);

    const QByteArray bad[] = {
        "",
        "[",
        "{}",
        "[1]",
        array({pocketEntry("a", "A"), "null"}),
        // wrong case of a raw value, a fractional date, a date without an offset
        array({pocketEntry("a", "A").replace("\"normalized\"", "\"Normalized\"")}),
        array({pocketEntry("a", "A").replace("sampleWAV", "x").replace("preparedPromptSafetensors", "wav")}),
        array({pocketEntry("a", "A").replace("03:04:05Z", "03:04:05.250Z")}),
        array({pocketEntry("a", "A").replace("03:04:05Z", "03:04:05")}),
        array({pocketEntry("a", "A", R"(,"assetPackageID":7)")}),
        array({pocketEntry("a", "A").replace(R"("id":"a",)", "")}),
    };
    for (const QByteArray& bytes : bad) {
        write(pocketFile, bytes);
        const auto result = PocketCustomVoice::loadRegistry(root(), files);
        EXPECT_TRUE(result.values.empty()) << bytes.constData();
        ASSERT_TRUE(result.issue) << bytes.constData();
        EXPECT_EQ(result.issue->label, "Pocket custom voice registry");
        EXPECT_EQ(result.issue->path, pocketFile);
        EXPECT_FALSE(result.issue->message.isEmpty());
    }
    write(pocketFile, "{}");
    EXPECT_EQ(PocketCustomVoice::loadRegistry(root(), files).issue->message,
              "Expected to decode an array of voices but found another value instead.");

    // A folder where the file should be cannot be read.
    QFile::remove(chatterboxFile);
    ASSERT_TRUE(QDir().mkpath(chatterboxFile));
    const auto folder = ChatterboxClonedVoice::loadRegistry(root(), files);
    ASSERT_TRUE(folder.issue);
    EXPECT_EQ(folder.issue->label, "Chatterbox cloned voice registry");
    EXPECT_EQ(folder.issue->path, chatterboxFile);
}

TEST_F(Registries, PocketEntriesDecodeWithTheirEnumerationsAndSortByNameKeepingFileOrderForEqualNames)
{
    write(PocketCustomVoice::registryPath(root()),
          array({pocketEntry("1", "beta", R"(,"assetPackageID":"voice.one","extra":true)"),
                 pocketEntry("2", "Alpha", R"(,"assetPackageID":null)"), pocketEntry("3", "alpha"),
                 pocketEntry("3", "gamma")
                     .replace("normalized", "preserveDynamics")
                     .replace("preparedPromptSafetensors", "sampleWAV")}));
    const auto result = PocketCustomVoice::loadRegistry(root(), files);
    ASSERT_FALSE(result.issue) << result.issue->message.toStdString();
    EXPECT_EQ(names(result), (QStringList{"Alpha", "alpha", "beta", "gamma"}));
    EXPECT_EQ(result.values[2].assetPackageID, "voice.one");
    EXPECT_FALSE(result.values[0].assetPackageID);
    EXPECT_FALSE(result.values[1].assetPackageID);
    EXPECT_EQ(result.values[3].id, "3"); // the same id twice is kept
    EXPECT_EQ(result.values[3].assetKind, PocketCustomVoice::AssetKind::sampleWAV);
    EXPECT_EQ(result.values[3].importConditioningStyle,
              PocketCustomVoice::ImportConditioningStyle::preserveDynamics);
    EXPECT_EQ(result.values[2].updatedAt, QDateTime(QDate(2026, 1, 2), QTime(2, 4, 5), Qt::UTC));
}

// Pocket's asset path is what the importer recorded, carried and never opened (the prepared voice is found
// by its package): an odd one neither hides that voice nor the others.
TEST_F(Registries, APocketAssetPathIsCarriedAsTextWhateverItSays)
{
    for (const char* path : {"/etc/passwd", "../../.ssh/id_rsa", "a\\\\b", "", "a//b"}) {
        QByteArray odd = pocketEntry("odd", "Odd");
        odd.replace("voices/odd", path);
        write(PocketCustomVoice::registryPath(root()), array({odd, pocketEntry("b", "Beta")}));
        const auto result = PocketCustomVoice::loadRegistry(root(), files);
        EXPECT_FALSE(result.issue) << path;
        EXPECT_EQ(names(result), (QStringList{"Beta", "Odd"})) << path;
        if (result.values.size() == 2)
            EXPECT_EQ(
                result.values[1].assetRelativePath,
                QString::fromStdString(
                    nlohmann::json::parse((QByteArray("\"") + path + "\"").toStdString()).get<std::string>()))
                << path;
    }
}

TEST_F(Registries, ChatterboxEntriesWhoseRecordingIsGoneAreLeftOutWithoutAnIssue)
{
    write(ChatterboxClonedVoice::registryPath(root()),
          array({chatterboxEntry("b", "beta"), chatterboxEntry("A", "Alpha", "another_engine"),
                 chatterboxEntry("a", "alpha"), chatterboxEntry("gone", "Zed")}));
    for (const char* id : {"b", "A", "a"})
        write(root() + "/custom_voices/" + id + ".wav", "RIFF");
    const auto result = ChatterboxClonedVoice::loadRegistry(root(), files);
    EXPECT_FALSE(result.issue);
    EXPECT_EQ(names(result), (QStringList{"Alpha", "alpha", "beta"}));
    EXPECT_EQ(result.values[0].backendID, "another_engine");

    // The first entry without "updatedAt" fails the whole file.
    QByteArray first = chatterboxEntry("b", "beta");
    first.replace(R"(,"updatedAt":"2026-01-02T03:04:05Z")", "");
    write(ChatterboxClonedVoice::registryPath(root()), array({first, chatterboxEntry("a", "alpha")}));
    const auto broken = ChatterboxClonedVoice::loadRegistry(root(), files);
    EXPECT_TRUE(broken.values.empty());
    ASSERT_TRUE(broken.issue);
    EXPECT_EQ(broken.issue->message, "Entry 0 of the voice registry has no ISO 8601 date \"updatedAt\".");
}

TEST_F(Registries, AHostileRegistryCannotNameAFileOutsideItsFolderReadThroughALinkOrExhaustMemory)
{
    for (const char* path :
         {"../../.ssh/id_rsa", "/etc/passwd", "custom_voices/../../x", "a\\\\b", "", "a//b", "./a", "a/"}) {
        QByteArray entry = chatterboxEntry("a", "c");
        entry.replace("custom_voices/a.wav", path);
        const auto decoded = ChatterboxClonedVoice::decodeRegistry(array({entry}));
        ASSERT_FALSE(decoded.ok()) << path;
        EXPECT_EQ(decoded.error(), "Entry 0 of the voice registry names an unsafe file path.") << path;
    }
    EXPECT_FALSE(ChatterboxClonedVoice::decodeRegistry(QByteArray(1 << 20, '[')).ok());

    // A registry that is a link to a file elsewhere is not read.
    const QString elsewhere = root() + "/elsewhere.json";
    write(elsewhere, array({pocketEntry("a", "A")}));
    QDir().mkpath(root() + "/pocket_native_voices");
    ASSERT_TRUE(QFile::link(elsewhere, PocketCustomVoice::registryPath(root())));
    const auto linked = PocketCustomVoice::loadRegistry(root(), files);
    EXPECT_TRUE(linked.values.empty());
    EXPECT_TRUE(linked.issue);

    // Nor is one beyond the size bound.
    QFile::remove(PocketCustomVoice::registryPath(root()));
    write(PocketCustomVoice::registryPath(root()), "[" + QByteArray(17 * 1024 * 1024, ' ') + "]");
    const auto huge = PocketCustomVoice::loadRegistry(root(), files);
    EXPECT_TRUE(huge.values.empty());
    EXPECT_TRUE(huge.issue);
}
