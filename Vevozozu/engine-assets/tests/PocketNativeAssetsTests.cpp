// A prepared Pocket voice installed as a user-voice package in a real temporary store, then loaded:
// legacy entries, a package never activated, each metadata rule, a payload edited after installation and
// a wrong artifact digest.

#include "Vevozozu/engine-assets/VerifiedAssetPackageInstaller.h"
#include "Vevozozu/engine-assets/detail/PocketNativeAssets.h"
#include "platform/crypto/Sha256.h"
#include "shared-identity/EngineIdentifiers.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace vz;

namespace {

using Kind = PocketPreparedVoiceArtifactError::Kind;

// Both have the length of a SHA-256 digest in hex; different letters make a mix-up of the two
// visible.
const QString modelDigest = QString(64, u'b');
const QString sourceDigest = QString(64, u'c');

// The model revision is forty 1s, the audio revision forty 2s and the Swift revision forty 3s;
// metadata() must repeat them for a voice to be accepted. The single file's 10 bytes are also the
// manifest's total.
PocketModelPins pins()
{
    const auto model = AssetPackageFileDescriptor::make("model.safetensors", 10, modelDigest).value();
    const auto version = AssetPackageVersion::make("1.0.0").value();
    return {AssetPackageManifest::make(
                1, AssetPackageID::make("model.pocket-tts-mlx").value(), AssetPackageKind::model, version,
                AssetPackageSource::make(QString(40, u'1')).value(),
                AssetPackageCompatibility::make(QString(EngineIdentifier::pocketTTS), version), 10, {model})
                .value(),
            QString(40, u'2'), QString(40, u'3')};
}

void writeFile(const QString& path, const QByteArray& bytes, QIODevice::OpenMode mode = QIODevice::Truncate)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | mode));
    file.write(bytes);
}

} // namespace

class PocketPreparedVoice : public ::testing::Test {
protected:
    QTemporaryDir dir;
    AssetPackageStorage storage{QUrl::fromLocalFile(dir.filePath("voices"))};
    // Filler bytes, not a real tensor file. The voice still loads, so these tests depend on the
    // metadata and the digests, not on tensor contents.
    QByteArray prompt = QByteArray(4096, 'p');
    PocketCustomVoice voice;

    // A complete, valid set that agrees with pins(), SetUp() and the prompt bytes, so a test can
    // change one field and know that field caused the refusal.
    nlohmann::json metadata() const
    {
        return {{"schemaVersion", 1},
                {"voiceID", "pocket_custom:anna"},
                {"displayName", "Anna"},
                {"sourceWAVSHA256", sourceDigest.toStdString()},
                {"conditioningStyle", "normalized"},
                {"preprocessingVersion", "pocket-reference-wav-v1"},
                {"modelRevision", std::string(40, '1')},
                {"modelSHA256", modelDigest.toStdString()},
                {"mlxAudioRevision", std::string(40, '2')},
                {"mlxSwiftRevision", std::string(40, '3')},
                {"tensorKey", "audio_prompt"},
                {"tensorDataType", "float32"},
                {"dimensions", {1, 250, 1024}},
                {"artifactSHA256", Sha256::hexHash(prompt).toStdString()},
                {"redistributionPermitted", false}};
    }
    // Installs the package as the voice import process would.
    QString install(const nlohmann::json& meta)
    {
        // The source is rebuilt on each call so that nothing from an earlier install remains. Both
        // files must be written before userVoiceManifest() is given their paths.
        const QString source = dir.filePath("source");
        QDir(source).removeRecursively();
        writeFile(source + "/audio_prompt.safetensors", prompt);
        writeFile(source + "/voice-artifact.json", QByteArray::fromStdString(meta.dump()));
        const auto id = AssetPackageID::make("voice.anna").value();
        const auto manifest = PocketNativeAssets::userVoiceManifest(
            id, source + "/audio_prompt.safetensors", source + "/voice-artifact.json", sourceDigest);
        EXPECT_TRUE(manifest.ok());
        auto installed = VerifiedAssetPackageInstaller(storage).install(*manifest, source,
                                                                        QDateTime::currentDateTimeUtc());
        EXPECT_TRUE(installed.ok());
        // The path of the version just installed, which lets a test compare it with the loaded one
        // or edit the files in place.
        return VerifiedAssetPackageInstaller(storage).versionDirectory(id,
                                                                       installed->receipt.storageVersionID) +
               "/payload";
    }
    // Uses voice as it stands at the moment of the call, so a test can change the entry between
    // loads.
    Result<PocketPreparedVoiceArtifact, PocketPreparedVoiceArtifactError> load() const
    {
        return PocketNativeAssets::loadPreparedVoiceArtifact(voice, storage, pins());
    }
    // The id has to equal voiceID in the metadata, and the package ID the one install() uses. The
    // asset kind keeps its default.
    void SetUp() override
    {
        voice.id = "pocket_custom:anna";
        voice.displayName = "Anna";
        voice.assetPackageID = "voice.anna";
    }
};

TEST_F(PocketPreparedVoice, AnInstalledVoiceLoadsAndLegacyOrUnactivatedEntriesDoNot)
{
    EXPECT_EQ(load().error().kind, Kind::missingArtifact); // no "active.json"
    const QString payload = install(metadata());
    const auto loaded = load();
    ASSERT_TRUE(loaded.ok()) << loaded.error().description().toStdString();
    EXPECT_EQ(loaded->artifactPath, payload + "/audio_prompt.safetensors");
    EXPECT_EQ(loaded->metadata.dimensions, (QList<qint64>{1, 250, 1024}));

    // The package stays installed and active throughout, so the entry alone causes the refusal:
    // the wrong asset kind, no package ID, or an ID with a capital letter.
    for (const auto& spoil : std::initializer_list<std::function<void(PocketCustomVoice&)>>{
             [](PocketCustomVoice& v) { v.assetKind = PocketCustomVoice::AssetKind::promptNPZ; },
             [](PocketCustomVoice& v) { v.assetPackageID.reset(); },
             [](PocketCustomVoice& v) { v.assetPackageID = "voice.Anna"; }}) {
        PocketCustomVoice original = voice;
        spoil(voice);
        const auto refused = load();
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.error().kind, Kind::missingPackageID);
        EXPECT_EQ(refused.error().description(),
                  "The selected Pocket voice is a legacy entry and must be imported again.");
        voice = original;
    }
}

TEST_F(PocketPreparedVoice, EachMetadataRuleIsChecked)
{
    struct Row {
        const char* key;
        nlohmann::json value;
        bool valid;
    };
    // The first row is the lower bound: a middle dimension of 1 passes and 0 fails. The upper-case
    // digest differs from sourceDigest only in case, the largest unsigned value has the same 64
    // bits as -1, and the Swift revision of 2s is the pinned audio revision, so swapped revisions
    // are caught too.
    const Row rows[] = {
        {"dimensions", {1, 1, 1024}, true},
        {"dimensions", {1, 0, 1024}, false},
        {"dimensions", {250, 1024}, false},
        {"dimensions", {1, 250, 512}, false},
        {"sourceWAVSHA256", QString(64, u'C').toStdString(), false},
        {"redistributionPermitted", true, false},
        {"schemaVersion", 2, false},
        {"schemaVersion", 4294967297LL, false}, // 2^32 + 1: 1 in its low 32 bits
        {"schemaVersion", 18446744073709551615ULL, false},
        {"schemaVersion", -1, false},
        {"voiceID", "pocket_custom:other", false},
        {"displayName", " \n", false},
        {"modelRevision", std::string(40, '9'), false},
        {"modelSHA256", std::string(64, 'd'), false},
        {"mlxSwiftRevision", std::string(40, '2'), false},
        {"tensorDataType", "float16", false},
        {"preprocessingVersion", "pocket-reference-wav-v2", false},
        {"artifactSHA256", "abc", false},
    };
    for (const Row& row : rows) {
        nlohmann::json meta = metadata();
        meta[row.key] = row.value;
        // The manifest is made from the altered metadata, so the package itself verifies and
        // becomes the active one; only the metadata rule can refuse it.
        install(meta);
        const auto result = load();
        EXPECT_EQ(result.ok(), row.valid) << row.key << " " << row.value.dump();
        if (!row.valid && !result.ok())
            EXPECT_EQ(result.error().kind, Kind::invalidMetadata) << row.key << " " << row.value.dump();
    }
    // A missing key fails while decoding, before the rules run, so the kind is other and the
    // message names the key.
    nlohmann::json meta = metadata();
    meta.erase("conditioningStyle");
    install(meta);
    const auto undecodable = load();
    ASSERT_FALSE(undecodable.ok());
    EXPECT_EQ(undecodable.error().kind, Kind::other);
    EXPECT_EQ(undecodable.error().description(),
              "The prepared voice metadata has no valid \"conditioningStyle\".");
}

TEST_F(PocketPreparedVoice, AnEditedPayloadOrAWrongArtifactDigestIsIncompatible)
{
    const QString payload = install(metadata());
    // One appended byte makes the file 4097 bytes instead of the 4096 that were installed, which
    // shows that loading verifies the payload again.
    writeFile(payload + "/audio_prompt.safetensors", "x", QIODevice::Append);
    const auto edited = load();
    ASSERT_FALSE(edited.ok());
    EXPECT_EQ(
        edited.error().description(),
        "The prepared Pocket voice is incompatible: asset package receipt or payload verification failed");

    nlohmann::json meta = metadata();
    // Well formed, unlike "abc" in the rules test, so it passes the format rule and fails only
    // against the prompt's real digest. The new install also brings back an unedited prompt.
    meta["artifactSHA256"] = std::string(64, 'e');
    install(meta);
    const auto wrong = load();
    ASSERT_FALSE(wrong.ok());
    EXPECT_EQ(wrong.error(), (PocketPreparedVoiceArtifactError{
                                 Kind::incompatible, "artifact SHA-256 does not match its metadata"}));
}
