/*
 * Tests what the service does with files around its engines: preview clips and their records,
 * pronunciation previews, storage folders, readiness and repair of native assets, and saved voice
 * registries. Most tests use a fixture that puts FakeAssets behind the service and describes one
 * voice. They write files or set the fake's answers, call the service, and then look at files,
 * error codes and engine requests. Changed fields of the fake count at once, but a new
 * storageError, catalog or assets pointer needs rebuild(), because the service receives those when
 * it is built.
 */
#include "EngineRuntimeFixture.h"
#include "platform/core/tests/HostileEntries.h"
#include "shared-identity/EngineIdentifiers.h"

#include <QFileInfo>
#include <QSaveFile>

using namespace vz;
using namespace vz::testing;

namespace {

// Answers the service's questions about assets from fields that a test sets. By default no package
// is installed, while the bundle is able to install Pocket.
struct FakeAssets final : NativeEngineAssets {
    std::map<QString, AssetPackageReadiness> readinessByPackage;
    std::optional<QString> tokenizerPayload = QStringLiteral("/store/tokenizer");
    bool aliasValid = true;
    std::vector<AssetPackageReadiness> reverifyAnswers; // consumed in order; then notInstalled
    bool bundleHasPocket = true;
    int pocketInstalls = 0;
    std::set<QString> verifiedVoices;

    Result<AssetPackageReadiness, QString> readiness(const QString& id) const override
    {
        // A package without an entry gets the default readiness, not an error, so a test lists
        // only the packages it cares about.
        auto it = readinessByPackage.find(id);
        return it == readinessByPackage.end() ? AssetPackageReadiness{} : it->second;
    }
    Result<std::optional<QString>, QString> activePayloadPath(const QString&) const override
    {
        return tokenizerPayload;
    }
    Result<AssetPackageReadiness, QString> reverifyActivePackage(const QString&) override
    {
        if (reverifyAnswers.empty())
            return AssetPackageReadiness{};
        // Each call uses up one answer, so a list of two describes the state before and after an
        // installation.
        auto answer = reverifyAnswers.front();
        reverifyAnswers.erase(reverifyAnswers.begin());
        return answer;
    }
    Result<bool, QString> installPocketFromBundle(bool) override
    {
        // Only an installation that can succeed is counted; a bundle without the assets answers
        // false, which is a result and not an error.
        if (bundleHasPocket)
            ++pocketInstalls;
        return bundleHasPocket;
    }
    Result<bool, QString> installChatterboxFromBundle() override { return true; }
    bool chatterboxTokenizerAliasIsValid(const QString&, const QString&) const override { return aliasValid; }
    bool pocketVoiceArtifactVerifies(const PocketCustomVoice& voice) const override
    {
        return verifiedVoices.count(voice.id) > 0;
    }
};

const AssetPackageReadiness ready{AssetPackageReadiness::State::ready, {}};
const AssetPackageReadiness staging{AssetPackageReadiness::State::staging, {}};

// Turns the outcome of a call into a number: the code of a DomainError, -3 when the tokenizer
// needs repair, and -1 when nothing was thrown. Other exceptions pass through to the test. The
// message is written only for a DomainError, so an older text stays in it otherwise.
template <class F> int thrownCode(F&& f, QString* message = nullptr)
{
    try {
        f();
    } catch (const DomainError& e) {
        if (message)
            *message = e.message();
        return e.code();
    } catch (const ChatterboxTokenizerRepairRequired&) {
        return -3;
    }
    return -1;
}

// Rethrows the error kept by the probe, so thrownCode can sort it as if the task had been a plain
// call. Without an error the result is -1.
int probeCode(const std::shared_ptr<TaskProbe>& probe)
{
    return thrownCode([&] {
        if (probe->error)
            std::rethrow_exception(probe->error);
    });
}

struct EngineFiles : EngineRuntimeFixture {
    EngineFiles()
    {
        // The base constructor has already built a service, at a time when assets was still null.
        // The rebuild hands the fake to a new one.
        fakeAssets = std::make_shared<FakeAssets>();
        assets = fakeAssets;
        rebuild();
        metadata.backendID = EngineIdentifier::tindrel;
        metadata.voiceID = "af_sarah";
        metadata.voiceDisplayName = "Sarah";
        metadata.spokenName = "Sarah";
        metadata.previewText = "You are listening to Sarah and this is what my voice sounds like.";
        // A fixed time, so that a record read back from disk can be compared with this one as a
        // whole.
        metadata.generatedAt = QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC);
        metadata.generatedWith = {"speed=1.0", std::nullopt, {"Kokoro"}};
    }
    QString clip() const
    {
        return internals().engines.voicePreviewClipPath(EngineIdentifier::tindrel, "af_sarah");
    }
    QString metadataFile() const
    {
        return internals().engines.voicePreviewMetadataPath(EngineIdentifier::tindrel, "af_sarah");
    }
    // The assertion leaves only this helper when it fails; the test that called it goes on.
    void write(const QString& path, const QByteArray& bytes)
    {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // A file that cannot be opened reads as empty, so a missing file and an empty one look the
    // same here.
    QByteArray read(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    std::shared_ptr<TaskProbe> prepare(bool force, std::optional<VoicePreviewCacheEntry>* out = nullptr)
    {
        // The lambda captures nothing and takes all it needs as parameters. Parameters are kept in
        // the coroutine's frame, while captures would be gone with the temporary lambda once the
        // task is suspended. The target of out must live until the task ends.
        return start([](TTSService* s, VoicePreviewMetadata m, bool force,
                        std::optional<VoicePreviewCacheEntry>* out) -> Task<void> {
            auto entry = co_await s->prepareVoicePreviewClip(EngineIdentifier::tindrel, "af_sarah", m,
                                                             std::nullopt, force);
            if (out)
                *out = entry;
        }(service.get(), metadata, force, out));
    }
    // Classifies the clip on disk against the current metadata field, which is the record a caller
    // would want now.
    VoicePreviewCacheState::Kind state() const
    {
        return service->voicePreviewCacheEntry(EngineIdentifier::tindrel, "af_sarah", metadata).kind;
    }

    std::shared_ptr<FakeAssets> fakeAssets;
    VoicePreviewMetadata metadata;
};

} // namespace

TEST_F(EngineFiles, ClipNamesAndClassification)
{
    // Both special characters become "-", so these three spellings lead to one file.
    EXPECT_EQ(internals().engines.voicePreviewClipPath(EngineIdentifier::tindrel, "a:b"),
              internals().engines.voicePreviewClipPath(EngineIdentifier::tindrel, "a/b"));
    EXPECT_EQ(internals().engines.voicePreviewClipPath(EngineIdentifier::tindrel, "a:b"),
              internals().engines.voicePreviewClipPath(EngineIdentifier::tindrel, "a-b"));
    EXPECT_TRUE(internals()
                    .engines.voicePreviewClipPath(EngineIdentifier::pocketTTS, "pocket_custom:x")
                    .endsWith("/pocket_tts_mlx/pocket_custom-x.wav"));

    EXPECT_EQ(state(), VoicePreviewCacheState::Kind::missing);
    write(clip(), "RIFF");
    EXPECT_EQ(state(), VoicePreviewCacheState::Kind::ready); // no metadata: reused as it is
    // A record that cannot be parsed counts as no record, and the clip is still reused.
    write(metadataFile(), "not json");
    EXPECT_EQ(state(), VoicePreviewCacheState::Kind::ready);

    struct Case {
        const char* name;
        // Edits a copy that is then stored as the record, while the wanted metadata stays the
        // same. The expected kind therefore shows which differences matter: the date of generation
        // does not, but version, badge, details and text do.
        std::function<void(VoicePreviewMetadata&)> change;
        VoicePreviewCacheState::Kind expected;
    };
    const Case cases[] = {
        {"identical", [](auto&) {}, VoicePreviewCacheState::Kind::ready},
        {"other date", [](auto& m) { m.generatedAt = m.generatedAt.addDays(3); },
         VoicePreviewCacheState::Kind::ready},
        {"version 2", [](auto& m) { m.cacheVersion = 2; }, VoicePreviewCacheState::Kind::old},
        {"version 0", [](auto& m) { m.cacheVersion = 0; }, VoicePreviewCacheState::Kind::old},
        {"empty badge", [](auto& m) { m.generatedWith.badge = QString(); },
         VoicePreviewCacheState::Kind::old},
        {"other detail", [](auto& m) { m.generatedWith.details.push_back("x"); },
         VoicePreviewCacheState::Kind::old},
        {"decomposed text",
         [](auto& m) {
             // The text is plain ASCII, which normalisation leaves as it is. The appended letter
             // with its accent is what makes the stored text differ.
             m.previewText =
                 m.previewText.normalized(QString::NormalizationForm_D) + QString::fromUtf8("e\u0301");
         },
         VoicePreviewCacheState::Kind::old},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto stored = metadata;
        c.change(stored);
        write(metadataFile(), stored.encodedJSON());
        EXPECT_EQ(state(), c.expected);
    }
    auto canonical = metadata;
    // The wanted name has the accented letter as one code point, the stored one as "e" followed by
    // a combining accent. Both are the same text under Unicode, so the clip must stay ready.
    canonical.spokenName = QString::fromUtf8("Ren\u00e9e");
    auto stored = canonical;
    stored.spokenName = QString::fromUtf8("Rene\u0301e");
    write(metadataFile(), stored.encodedJSON());
    // Called directly, since state() would compare with the unchanged metadata field.
    EXPECT_EQ(service->voicePreviewCacheEntry(EngineIdentifier::tindrel, "af_sarah", canonical).kind,
              VoicePreviewCacheState::Kind::ready);
}

TEST_F(EngineFiles, ARecordOtherProgramsLeftIsReadWithoutWaitingOrReadingItWhole)
{
    write(clip(), "RIFF");
    for (const test::HostileEntry entry : test::allHostileEntries) {
        SCOPED_TRACE(test::hostileEntryName(entry));
        // The entry takes the place of the record, beside a clip that is present throughout.
        ASSERT_TRUE(test::placeHostileEntry(entry, metadataFile(), metadata.encodedJSON(),
                                            VoicePreviewMetadata::maximumFileBytes,
                                            dir.filePath("elsewhere")));
        // Covers the call below, which must return whatever kind of entry it meets.
        const test::Watchdog watchdog(test::hostileEntryName(entry));
        const auto state = service->voicePreviewCacheEntry(EngineIdentifier::tindrel, "af_sarah", metadata);
        // As a clip without a record: reused, and no record is taken from the entry.
        EXPECT_EQ(state.kind, VoicePreviewCacheState::Kind::ready);
        ASSERT_TRUE(state.entry);
        // The kind alone would not show this, as a matching record gives ready too.
        EXPECT_FALSE(state.entry->metadata);
    }
    // Nested beyond any record of ours: not read as one.
    write(metadataFile(), QByteArray(VoicePreviewMetadata::maximumFileBytes, '['));
    // The decoder is asked directly, because the service reports ready for an unreadable record as
    // well.
    EXPECT_FALSE(VoicePreviewMetadata::decodeJSON(read(metadataFile())).ok());
}

TEST_F(EngineFiles, PreparationReusesAReadyClipAndRegeneratesWhenForced)
{
    write(clip(), "OLD-CLIP");
    write(metadataFile(), metadata.encodedJSON());
    std::optional<VoicePreviewCacheEntry> entry;
    ASSERT_FALSE(prepare(false, &entry)->error);
    // Clip and record match the request, so the entry comes from disk and the engine gets no call.
    EXPECT_FALSE(entry->wasGenerated);
    EXPECT_TRUE(kokoro->requests.empty());

    ASSERT_FALSE(prepare(true, &entry)->error);
    EXPECT_TRUE(entry->wasGenerated);
    EXPECT_EQ(entry->audioPath, clip());
    ASSERT_EQ(kokoro->requests.size(), 1u);
    EXPECT_EQ(kokoro->requests[0].text, metadata.previewText);
    // The engine writes straight to the final path, which is why an old clip has to be moved aside
    // before synthesis.
    EXPECT_EQ(kokoro->requests[0].outputURL.toLocalFile(), clip());
    EXPECT_NE(read(clip()), "OLD-CLIP");
    // After success neither twin may remain, or the old pair would lie beside the new one.
    EXPECT_FALSE(QFile::exists(clip() + ".stale"));
    EXPECT_FALSE(QFile::exists(metadataFile() + ".stale"));
    auto written = VoicePreviewMetadata::decodeJSON(read(metadataFile()));
    ASSERT_TRUE(written.ok());
    EXPECT_EQ(*written, metadata);
    // The record is written indented, with two spaces before a key.
    EXPECT_TRUE(read(metadataFile()).contains("\n  \"backendID\""));
}

TEST_F(EngineFiles, FailedSynthesisLeavesTheParkedPairAndTheNextPreparationClearsIt)
{
    write(clip(), "OLD-CLIP");
    auto stale = metadata;
    // The differing name makes the pair old, so the preparation below regenerates it without being
    // forced.
    stale.spokenName = "Someone else";
    write(metadataFile(), stale.encodedJSON());
    kokoro->synthesisError = DomainError("Vell", 9, "engine failed");
    EXPECT_EQ(probeCode(prepare(false)), 9);
    // The adapter writes its file before it throws. A clip without a record would count as ready,
    // so "missing" also shows that the failed synthesis left no clip in place.
    EXPECT_EQ(state(), VoicePreviewCacheState::Kind::missing);
    EXPECT_EQ(read(clip() + ".stale"), "OLD-CLIP");
    EXPECT_TRUE(QFile::exists(metadataFile() + ".stale"));

    kokoro->synthesisError.reset();
    // The same request again, now with a working engine: it makes a new pair and removes the twins
    // that the failure left behind.
    ASSERT_FALSE(prepare(false)->error);
    EXPECT_EQ(state(), VoicePreviewCacheState::Kind::ready);
    EXPECT_FALSE(QFile::exists(clip() + ".stale"));
    EXPECT_FALSE(QFile::exists(metadataFile() + ".stale"));
}

TEST_F(EngineFiles, UnwritableMetadataRollsTheOldClipBack)
{
    write(clip(), "OLD-CLIP");
    // Something takes the metadata's place while the engine works, so the write cannot land.
    kokoro->shape = [this](PreparedAudioChunk&) { QDir().mkpath(metadataFile() + "/blocked"); };
    // Forced, because a clip without a record counts as ready and would be reused without reaching
    // the engine.
    auto probe = prepare(true);
    EXPECT_TRUE(probe->error);
    // Synthesis had already put a new clip here, so the old content shows that the parked clip was
    // moved back.
    EXPECT_EQ(read(clip()), "OLD-CLIP");
    EXPECT_FALSE(QFile::exists(clip() + ".stale"));
}

TEST_F(EngineFiles, PreparationChecksTheCatalogueFirst)
{
    // A reusable clip is on disk for an engine that is not in the catalog, so the refusal below
    // cannot come from a missing file.
    write(internals().engines.voicePreviewClipPath(EngineIdentifier::pocketTTS, "v"), "RIFF");
    auto probe = start([](TTSService* s, VoicePreviewMetadata m) -> Task<void> {
        co_await s->prepareVoicePreviewClip(EngineIdentifier::pocketTTS, "v", m, std::nullopt, false);
    }(service.get(), metadata));
    EXPECT_EQ(probeCode(probe), 97);
    // Looking up the cache does not ask the catalog; only the preparation does.
    EXPECT_EQ(service->voicePreviewCacheEntry(EngineIdentifier::pocketTTS, "v", metadata).kind,
              VoicePreviewCacheState::Kind::ready);

    storageError = "The app's storage folders could not be resolved.";
    rebuild();
    // The engine is in the catalog this time, and the unresolved storage is what stops the
    // preparation.
    EXPECT_EQ(probeCode(prepare(true)), 183);
}

TEST_F(EngineFiles, WithoutGivenFoldersTheServiceWritesBelowTheAppOwnedStorage)
{
    QTemporaryDir root;
    // The variable belongs to the whole process, so its value is put back right after rebuild().
    // The service has found its folders by then and keeps using them.
    const QByteArray saved = qgetenv("VEVOZOZU_STORAGE_ROOT");
    qputenv("VEVOZOZU_STORAGE_ROOT", root.path().toUtf8());
    appOwnedStorage = true;
    rebuild();
    qputenv("VEVOZOZU_STORAGE_ROOT", saved);
    ASSERT_FALSE(start(service->synthesizePronunciationPreview("tomato", "af_sarah",
                                                               EngineIdentifier::tindrel, std::nullopt))
                     ->error);
    ASSERT_EQ(kokoro->requests.size(), 1u);
    EXPECT_TRUE(kokoro->requests[0].outputURL.toLocalFile().startsWith(
        root.filePath("cache/vevozozu/generated-audio/tindrel-vell/")))
        << kokoro->requests[0].outputURL.toLocalFile().toStdString();
    // root is a local and is destroyed before the fixture's service, so the preview ends and its
    // file is removed while the folder still exists.
    service->stopVoicePreview(false);
}

TEST(SpeechServiceStorage, FoldersOverTheAppStoragePathsOrNowhereWithTheReason)
{
    // Four distinct roots show which one each folder is taken from: asset packages and voices lie
    // below /A, downloads, generated audio and previews below /C.
    const AppStoragePaths app({QUrl::fromLocalFile("/F"), QUrl::fromLocalFile("/A"),
                               QUrl::fromLocalFile("/S"), QUrl::fromLocalFile("/C")});
    const SpeechServiceStorage resolved = SpeechServiceStorage::resolve(app);
    const QString a = "/A/vevozozu/", c = "/C/vevozozu/";
    EXPECT_EQ(resolved.nativeAssetStorage.rootURL.toLocalFile(), a + "asset-packages");
    EXPECT_EQ(resolved.nativePocketVoiceStorage.rootURL.toLocalFile(), a + "voices/pocket-tts-mlx");
    EXPECT_EQ(resolved.nativeChatterboxVoiceRoot, a + "voices/chatterbox-turbo-4bit-mlx");
    EXPECT_EQ(resolved.nativeChatterboxCacheRoot, c + "model-downloads/chatterbox-s3-tokenizer");
    EXPECT_EQ(resolved.nativeGeneratedAudioRoot, c + "generated-audio");
    EXPECT_EQ(resolved.voicePreviewRoot, c + "voice-previews");
    EXPECT_FALSE(resolved.nativeStorageResolutionError);

    struct NoFolders final : AppStorageBaseFoldersProviding {
        QList<QUrl> configFolders() const override { return {}; }
        QList<QUrl> dataFolders() const override { return {}; }
        QList<QUrl> stateFolders() const override { return {}; }
        QList<QUrl> cachesFolders() const override { return {}; }
    };
    const SpeechServiceStorage nowhere =
        SpeechServiceStorage::resolve(AppStoragePaths::appOwned(NoFolders()));
    // Nothing can be created below /dev/null, as it is not a directory. The paths are still filled
    // in, and the reason is reported apart from them.
    EXPECT_EQ(nowhere.nativeGeneratedAudioRoot, "/dev/null/vevozozu/generated-audio");
    EXPECT_EQ(nowhere.voicePreviewRoot, "/dev/null/vevozozu/voice-previews");
    EXPECT_EQ(nowhere.nativeStorageResolutionError,
              "Unable to resolve app-owned local storage for native engines: Unable to resolve the data "
              "directory for app-owned storage.");
}

TEST_F(EngineFiles, PronunciationPreviewPlaysTheSynthesisedFileAndDeletesItAfterwards)
{
    // This engine is not in the catalog and has no adapter here, so the request ends with code 4.
    auto refused = start(service->synthesizePronunciationPreview("tomato", "af_sarah",
                                                                 EngineIdentifier::pocketTTS, std::nullopt));
    EXPECT_EQ(probeCode(refused), 4);
    ASSERT_FALSE(start(service->synthesizePronunciationPreview("tomato", "af_sarah",
                                                               EngineIdentifier::tindrel, std::nullopt))
                     ->error);
    ASSERT_EQ(kokoro->requests.size(), 1u);
    const QString file = kokoro->requests[0].outputURL.toLocalFile();
    EXPECT_TRUE(file.startsWith(dir.filePath("generated/tindrel-vell/")));
    // The engine is noted while its clip plays.
    EXPECT_EQ(internals().previews.previewPlaybackBackendID, QString(EngineIdentifier::tindrel));
    service->stopVoicePreview(false);
    // The file was made for this one playback, so even a stop before the end deletes it.
    EXPECT_FALSE(QFile::exists(file));
}

TEST_F(EngineFiles, NativeAssetRequirements)
{
    EXPECT_FALSE(service->nativePocketAssetsAreReady());
    // The query above only answers false, while this call throws for the same state.
    EXPECT_EQ(thrownCode([&] { service->requirePocketAssetsReady(); }), 178);
    fakeAssets->readinessByPackage[AssetPackageIDs::pocketModel] = ready;
    EXPECT_TRUE(service->nativePocketAssetsAreReady());
    EXPECT_EQ(thrownCode([&] { service->requirePocketAssetsReady(); }), -1);

    fakeAssets->readinessByPackage[AssetPackageIDs::chatterboxModel] = ready;
    // Staging is not ready: the model alone does not satisfy the requirement.
    fakeAssets->readinessByPackage[AssetPackageIDs::chatterboxTokenizer] = staging;
    QString message;
    EXPECT_EQ(thrownCode([&] { service->requireChatterboxAssetsReady(); }, &message), 177);
    EXPECT_EQ(message, "Install the selected Chatterbox-Turbo 4-bit MLX assets before playback.");
    fakeAssets->readinessByPackage[AssetPackageIDs::chatterboxTokenizer] = ready;
    fakeAssets->aliasValid = false;
    // Both packages are ready now and only the alias is wrong, which calls for a repair instead of
    // an installation.
    EXPECT_EQ(service->nativeChatterboxAssetsAreReady(), NativeChatterboxAssetStatus::repairRequired);
    EXPECT_EQ(thrownCode([&] { service->requireChatterboxAssetsReady(); }), -3);

    storageError = "Storage could not be resolved.";
    rebuild();
    // The fake survives the rebuild with its Pocket package ready. The query looks at the package
    // alone, but the requirement fails on the storage error and passes its text on.
    EXPECT_TRUE(service->nativePocketAssetsAreReady());
    EXPECT_EQ(thrownCode([&] { service->requirePocketAssetsReady(); }, &message), 183);
    EXPECT_EQ(message, "Storage could not be resolved.");
}

TEST_F(EngineFiles, PocketRepair)
{
    // The first check already finds the package in order, so nothing is installed.
    fakeAssets->reverifyAnswers = {ready};
    EXPECT_EQ(thrownCode([&] { service->repairVerifiedPocketAssets(); }), -1);
    EXPECT_EQ(fakeAssets->pocketInstalls, 0);

    // The list of answers is used up, so the check now reports notInstalled, and the bundle has
    // nothing to repair it with.
    fakeAssets->bundleHasPocket = false;
    QString message;
    EXPECT_EQ(thrownCode([&] { service->repairVerifiedPocketAssets(); }, &message), 24);
    EXPECT_EQ(message, "Verified native Pocket assets could not be repaired from this app bundle.");

    fakeAssets->bundleHasPocket = true;
    // One answer for the check before the installation and one for the check after it. The
    // installation runs once, but the package is still not ready, so the repair fails with the
    // same code.
    fakeAssets->reverifyAnswers = {staging, staging};
    EXPECT_EQ(thrownCode([&] { service->repairVerifiedPocketAssets(); }), 24);
    EXPECT_EQ(fakeAssets->pocketInstalls, 1);
}

TEST_F(EngineFiles, BackendReadiness)
{
    EXPECT_EQ(service->backendReadiness(EngineIdentifier::tindrel),
              "Kokoro is included with the app and requires no installation.");
    // An engine outside the catalog gives 172, whether the service knows its name or not.
    for (const QString id : {QString(EngineIdentifier::pocketTTS),
                             QString(EngineIdentifier::chatterboxTurbo4Bit), QStringLiteral("other")})
        EXPECT_EQ(thrownCode([&] { service->backendReadiness(id); }), 172) << id.toStdString();
    catalog = {EngineIdentifier::tindrel, "other", EngineIdentifier::pocketTTS};
    rebuild();
    // Being in the catalog gets "other" past the first check, but there is no readiness to report
    // for it.
    EXPECT_EQ(thrownCode([&] { service->backendReadiness("other"); }), 1);
    fakeAssets->bundleHasPocket = false;
    // No Pocket package is ready and the bundle offers none, so the asset error comes through.
    EXPECT_EQ(thrownCode([&] { service->backendReadiness(EngineIdentifier::pocketTTS); }), 178);
}

TEST_F(EngineFiles, SavedVoiceRegistries)
{
    // With no registry files on disk the result is empty and free of issues: a missing registry is
    // the normal first state.
    auto validation = service->validateSavedVoiceRegistries();
    EXPECT_TRUE(validation.pocketVoices.empty());
    EXPECT_TRUE(validation.chatterboxVoices.empty());
    EXPECT_TRUE(validation.issues.empty());

    const QString pocketRegistry = dir.filePath("pocket-voices/pocket_native_voices/registry.json");
    auto pocketVoice = [](const char* id) {
        return QString(R"({"id":"%1","backendID":"pocket_tts_mlx","displayName":"%1",)"
                       R"("importConditioningStyle":"normalized","assetKind":"preparedPromptSafetensors",)"
                       R"("assetRelativePath":"%1","assetPackageID":"voice.%1",)"
                       R"("createdAt":"2026-01-01T00:00:00Z","updatedAt":"2026-01-01T00:00:00Z"})")
            .arg(id);
    };
    write(pocketRegistry, ("[" + pocketVoice("kept") + "," + pocketVoice("lost") + "]").toUtf8());
    // Both voices are in the registry but only one verifies. The other is left out and raises an
    // issue, and the good one is still offered.
    fakeAssets->verifiedVoices = {"kept"};
    const QString root = dir.filePath("chatterbox-voices");
    const QString registry = root + "/custom_voices/registry.json";
    auto voice = [](const char* id, const char* name) {
        return QString(R"({"id":"%1","backendID":"chatterbox_turbo_4bit_mlx","displayName":"%2",)"
                       R"("assetRelativePath":"custom_voices/%1.wav","createdAt":"2026-01-01T00:00:00Z",)"
                       R"("updatedAt":"2026-01-01T00:00:00Z"})")
            .arg(id, name);
    };
    // The order is deliberately unsorted, two names differ only in case, and "gone" is listed
    // although no clip is written for it.
    write(registry, ("[" + voice("g", "gamma") + "," + voice("b", "Beta") + "," + voice("a", "alpha") + "," +
                     voice("a2", "ALPHA") + "," + voice("gone", "Zed") + "]")
                        .toUtf8());
    for (const char* id : {"g", "b", "a", "a2"})
        write(root + "/custom_voices/" + id + ".wav", "RIFF");

    validation = service->validateSavedVoiceRegistries();
    ASSERT_EQ(validation.pocketVoices.size(), 1u);
    EXPECT_EQ(validation.pocketVoices[0].id, "kept");
    ASSERT_TRUE(validation.issues.count(SavedVoiceRegistryKind::pocketCustom));
    const auto& pocketIssue = validation.issues.at(SavedVoiceRegistryKind::pocketCustom);
    EXPECT_EQ(pocketIssue.label, "Pocket voice artifacts");
    EXPECT_EQ(pocketIssue.path, pocketRegistry);
    EXPECT_EQ(pocketIssue.message,
              "One or more saved voices are missing, damaged, or incompatible; reimport the affected voices");
    QStringList names;
    for (const auto& v : validation.chatterboxVoices)
        names << v.displayName;
    // Sorted by name without regard to case. "alpha" and "ALPHA" count as equal there and appear
    // as they stood in the registry, and "Zed" is missing with its clip.
    EXPECT_EQ(names, (QStringList{"alpha", "ALPHA", "Beta", "gamma"}));
    // Unlike a Pocket voice that fails to verify, a cloned voice without its clip is dropped
    // without an issue.
    EXPECT_FALSE(validation.issues.count(SavedVoiceRegistryKind::chatterbox));

    // Without the engine's assets nothing can be verified: no voice is offered and the user is told.
    assets = nullptr;
    rebuild();
    validation = service->validateSavedVoiceRegistries();
    EXPECT_TRUE(validation.pocketVoices.empty());
    EXPECT_EQ(validation.issues.at(SavedVoiceRegistryKind::pocketCustom).label, "Pocket voice artifacts");
    // Cloned voices need only their clips on disk, so the four remain without the assets.
    EXPECT_EQ(validation.chatterboxVoices.size(), 4u);

    // An object where a list belongs, an empty file, and a list whose element is no voice.
    for (const QByteArray bad : {QByteArray(R"({"id":"a"})"), QByteArray(""), QByteArray("[1]")}) {
        write(registry, bad);
        write(pocketRegistry, bad);
        validation = service->validateSavedVoiceRegistries();
        // The label names the registry itself here, while unverified voices in a readable registry
        // are reported as artifacts.
        EXPECT_EQ(validation.issues.at(SavedVoiceRegistryKind::pocketCustom).label,
                  "Pocket custom voice registry");
        ASSERT_TRUE(validation.issues.count(SavedVoiceRegistryKind::chatterbox)) << bad.constData();
        const auto& issue = validation.issues.at(SavedVoiceRegistryKind::chatterbox);
        EXPECT_EQ(issue.label, "Chatterbox cloned voice registry");
        EXPECT_EQ(issue.path, registry);
        EXPECT_FALSE(issue.message.isEmpty());
        EXPECT_TRUE(validation.chatterboxVoices.empty());
        // Loading the registry directly gives an empty list for a bad file and does not throw.
        EXPECT_TRUE(service->loadChatterboxClonedVoiceRegistry().empty());
    }
}
