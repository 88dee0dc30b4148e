// Preview file names from engine and voice identifiers, which imported registries can supply: every name
// stays inside the preview root, and removal never reaches past it.

#include "Vevozozu/speech-service/detail/VoicePreviewFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace vz;

namespace {

void touch(const QString& path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    file.write("x");
}

struct Naming {
    const char* engine;
    const char* voice;
    const char* clip; // relative to the root; null when refused
};

TEST(VoicePreviewFiles, NamesStayInsideTheRootOrAreRefused)
{
    const QString root = QStringLiteral("/cache/voice-previews");
    const Naming cases[] = {
        {"x:y", "a/b:c", "x-y/a-b-c.wav"},
        {"an_engine", "a:b", "an_engine/a-b.wav"},
        {"an_engine", "a/b", "an_engine/a-b.wav"},
        {"an_engine", "a-b", "an_engine/a-b.wav"},
        {"an_engine", "..a", "an_engine/..a.wav"},
        {"an_engine", "a/../b", "an_engine/a-..-b.wav"},
        {"an_engine", "..", nullptr},
        {"..", "af_sarah", nullptr},
        {".", "af_sarah", nullptr},
        {"", "af_sarah", nullptr},
        {"/etc", "passwd", nullptr},
        {"an_engine", "", nullptr},
        {"an_engine", "/etc/passwd", nullptr},
        {"an_engine", ".", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.engine) + " / " + c.voice);
        const auto files =
            voicePreviewFileURLs(root, QString::fromUtf8(c.engine), QString::fromUtf8(c.voice));
        if (!c.clip) {
            EXPECT_FALSE(files.ok());
            continue;
        }
        ASSERT_TRUE(files.ok()) << files.error().toStdString();
        EXPECT_EQ(files->audioPath, root + u'/' + QString::fromUtf8(c.clip));
        QString metadata = root + u'/' + QString::fromUtf8(c.clip);
        metadata.chop(4);
        EXPECT_EQ(files->metadataPath, metadata + QStringLiteral(".json"));
        EXPECT_EQ(files->staleAudioPath(), files->audioPath + QStringLiteral(".stale"));
        EXPECT_TRUE(QDir::cleanPath(files->audioPath).startsWith(root + u'/'));
    }
    const auto withNul = voicePreviewFileURLs(root, QStringLiteral("an_engine"), QString(QChar(0)));
    EXPECT_FALSE(withNul.ok());
}

TEST(VoicePreviewFiles, RemovalTakesTheFourFilesAndNothingOutside)
{
    QTemporaryDir scratch;
    const QString root = scratch.filePath(QStringLiteral("voice-previews"));
    const QString outside = scratch.filePath(QStringLiteral("af_sarah.wav"));
    touch(outside);
    const auto files = voicePreviewFileURLs(root, QStringLiteral("an_engine"), QStringLiteral("af_sarah"));
    ASSERT_TRUE(files.ok());
    for (const QString& path :
         {files->audioPath, files->metadataPath, files->staleAudioPath(), files->staleMetadataPath()})
        touch(path);

    removeVoicePreviewClip(root, QStringLiteral(".."), QStringLiteral("af_sarah"));
    removeVoicePreviewClip(root, QStringLiteral("/"), QStringLiteral("af_sarah"));
    EXPECT_TRUE(QFile::exists(outside));

    removeVoicePreviewClip(root, QStringLiteral("an_engine"), QStringLiteral("af_sarah"));
    for (const QString& path :
         {files->audioPath, files->metadataPath, files->staleAudioPath(), files->staleMetadataPath()})
        EXPECT_FALSE(QFileInfo::exists(path)) << path.toStdString();
    EXPECT_TRUE(QFileInfo(root + QStringLiteral("/an_engine")).isDir());                   // the folder stays
    removeVoicePreviewClip(root, QStringLiteral("an_engine"), QStringLiteral("af_sarah")); // nothing there
}

TEST(VoicePreviewFiles, AnEngineFolderThatIsALinkNamesNothing)
{
    QTemporaryDir scratch;
    const QString root = scratch.filePath(QStringLiteral("voice-previews"));
    const QString elsewhere = scratch.filePath(QStringLiteral("elsewhere"));
    QDir().mkpath(root);
    QDir().mkpath(elsewhere);
    touch(elsewhere + QStringLiteral("/af_sarah.wav"));
    ASSERT_TRUE(QFile::link(elsewhere, root + QStringLiteral("/an_engine")));
    EXPECT_FALSE(voicePreviewFileURLs(root, QStringLiteral("an_engine"), QStringLiteral("af_sarah")).ok());
    removeVoicePreviewClip(root, QStringLiteral("an_engine"), QStringLiteral("af_sarah"));
    EXPECT_TRUE(QFile::exists(elsewhere + QStringLiteral("/af_sarah.wav")));
}

} // namespace
