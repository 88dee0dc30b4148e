// Support capture: the three kept reads, final chunks and outcomes, the package, and the save flow.

#include "Vevozozu/experiments/AppStateSupportCapture.h"
#include "Vevozozu/experiments/SupportCaptureStore.h"
#include "platform/async/ManualExecutor.h"
#include "platform/core/FileManager.h"
#include "platform/preferences/InMemoryPreferenceStore.h"

#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace vz;
using Outcome = SupportCaptureOutcome;

namespace {

PlaylistSynthesisSnapshot snapshot()
{
    return {"engine", "voice", "sig", "chunker-3", "text-sig", std::nullopt};
}

std::optional<QUuid> capture(SupportCaptureStore& store, const QUuid& id, const QString& source,
                             const QString& prepared, bool enabled = true)
{
    return store.recordRead(id, source, prepared, "engine", "voice", snapshot(), true, "not_recorded",
                            enabled);
}

nlohmann::json packageJson(const SupportCaptureStore& store)
{
    const auto bytes = store.exportPackage();
    EXPECT_TRUE(bytes.ok());
    EXPECT_TRUE(bytes.ok() && bytes->has_value());
    return nlohmann::json::parse(bytes.ok() && *bytes ? (*bytes)->toStdString() : std::string("null"));
}

TEST(SupportCaptureStore, KeepsTheThreeNewestReadsOldestFirst)
{
    SupportCaptureStore store([] { return QDateTime::fromSecsSinceEpoch(1'780'000'000, Qt::UTC); });
    EXPECT_FALSE(capture(store, QUuid::createUuid(), "a", "a", false));
    QList<QUuid> ids;
    for (int i = 0; i < 4; ++i) {
        ids << QUuid::createUuid();
        EXPECT_EQ(capture(store, ids.last(), QString("source %1").arg(i), QString("prepared %1").arg(i)),
                  ids.last());
    }
    EXPECT_TRUE(store.isEnabled());
    ASSERT_EQ(store.reads().size(), 3);
    EXPECT_EQ(store.reads().first().id, ids[1]);
    // The same read again moves to the end.
    capture(store, ids[1], "again", "again");
    EXPECT_EQ(store.reads().last().id, ids[1]);
    EXPECT_EQ(store.reads().size(), 3);

    const auto json = packageJson(store);
    EXPECT_EQ(json["format"], "vevozozu-support-capture");
    EXPECT_EQ(json["version"], 4);
    EXPECT_EQ(json["retentionLimit"], 3);
    EXPECT_EQ(json["fieldGuide"].size(), 26u);
    EXPECT_EQ(json["exportedAt"], "2026-05-28T20:26:40Z");
    EXPECT_EQ(json["reads"].size(), 3u);
    EXPECT_EQ(json["reads"][0]["sourceTextBase64"], QByteArray("source 2").toBase64().toStdString());
    EXPECT_EQ(json["reads"][2]["outcome"], "pending");
    EXPECT_FALSE(json["reads"][0]["textProcessing"].contains("readerHelperProfileID"));
    EXPECT_EQ(json["reads"][0]["textProcessing"]["readerHelperResult"], "not_recorded");
    EXPECT_EQ(json["reads"][0]["synthesisSnapshot"]["chunkerVersion"], "chunker-3");

    // A read recorded while the setting is off turns capture off and empties it.
    EXPECT_FALSE(capture(store, QUuid::createUuid(), "x", "x", false));
    EXPECT_TRUE(store.reads().isEmpty());
    EXPECT_FALSE(*store.exportPackage());
}

TEST(SupportCaptureStore, ChunksAndOutcomes)
{
    SupportCaptureStore store;
    const QUuid id = QUuid::createUuid();
    capture(store, id, "Café", "Cafe");
    store.recordFinalChunk(id, 2, QStringLiteral("zwei"));
    store.recordFinalChunk(id, 0, QStringLiteral("eins"));
    store.recordFinalChunk(id, 2, QStringLiteral("Straße"));
    store.recordFinalChunk(id, 1, QString());
    store.recordFinalChunk(std::nullopt, 3, "ignored");
    store.recordFinalChunk(QUuid::createUuid(), 3, "ignored");
    const auto chunks = store.reads().first().chunks;
    ASSERT_EQ(chunks.size(), 3);
    EXPECT_EQ(chunks[0].index, 0);
    EXPECT_EQ(chunks[1].textBase64, "");
    EXPECT_EQ(chunks[1].textSHA256, QCryptographicHash::hash({}, QCryptographicHash::Sha256).toHex());
    const QByteArray decoded = QByteArray::fromBase64(chunks[2].textBase64.toLatin1());
    EXPECT_EQ(QString::fromUtf8(decoded), "Straße");
    EXPECT_EQ(chunks[2].textSHA256, QCryptographicHash::hash(decoded, QCryptographicHash::Sha256).toHex());

    store.recordOutcome(id, Outcome::failed, QStringLiteral("Engine crashed: details"));
    EXPECT_EQ(packageJson(store)["reads"][0]["failureDiagnostic"], "Engine crashed: details");
    store.recordOutcome(id, Outcome::completed, QStringLiteral("ignored"));
    const auto json = packageJson(store);
    EXPECT_EQ(json["reads"][0]["outcome"], "completed");
    EXPECT_FALSE(json["reads"][0].contains("failureDiagnostic"));

    store.setEnabled(false);
    store.setEnabled(true);
    EXPECT_FALSE(*store.exportPackage());
}

struct SupportCaptureSaveTest : ::testing::Test {
    ManualExecutor loop;
    QTemporaryDir dir;
    std::shared_ptr<InMemoryPreferenceStore> defaults = std::make_shared<InMemoryPreferenceStore>();
    std::shared_ptr<SupportCaptureStore> store = std::make_shared<SupportCaptureStore>();
    std::unique_ptr<AppState> state;
    std::unique_ptr<AppStateSupportCapture> capture_;
    std::optional<QString> destination;
    int panels = 0;
    bool confirmAnswer = false;
    QList<QUrl> opened;

    void SetUp() override
    {
        AppStateEnvironment env = AppStateEnvironment::inMemory(loop);
        env.preferences = AppStatePreferenceStores::sharing(defaults);
        state = std::make_unique<AppState>(std::move(env));
        AppStateSupportCapture::Hooks hooks;
        hooks.chooseSaveLocation = [this](QString name) { return choose(this, std::move(name)); };
        hooks.confirm = [this](QString message, QString info, QStringList buttons) {
            return answer(this, std::move(message), std::move(info), std::move(buttons));
        };
        hooks.openURL = [this](QUrl url) {
            opened << url;
            return true;
        };
        capture_ = std::make_unique<AppStateSupportCapture>(*state, store,
                                                            std::make_shared<SystemFileManager>(), hooks);
    }
    static Task<std::optional<QString>> choose(SupportCaptureSaveTest* self, QString name)
    {
        ++self->panels;
        EXPECT_EQ(name, "Vevozozu Support Capture.json");
        co_return self->destination;
    }
    static Task<bool> answer(SupportCaptureSaveTest* self, QString message, QString info, QStringList buttons)
    {
        EXPECT_EQ(message, "Open Support Website?");
        EXPECT_EQ(buttons, (QStringList{"Open Website", "Cancel"}));
        EXPECT_TRUE(info.startsWith("This will open https://"));
        co_return self->confirmAnswer;
    }
    void run(Task<void> task)
    {
        TaskHandle<> handle = spawn(loop, std::move(task));
        ASSERT_TRUE(loop.runUntil([&] { return handle.isDone(); }));
    }
};

TEST_F(SupportCaptureSaveTest, TheSwitchReachesTheStoreInOrder)
{
    capture_->setSupportCaptureEnabled(true);
    capture_->setSupportCaptureEnabled(false);
    capture_->setSupportCaptureEnabled(true);
    EXPECT_EQ(defaults->boolValue("supportCaptureEnabled"), true);
    loop.runUntilIdle();
    EXPECT_TRUE(store->isEnabled());
    EXPECT_TRUE(state->diagnostics().supportCaptureEnabled());
}

TEST_F(SupportCaptureSaveTest, SavingWritesWhereTheUserChoseAndSaysWhenItCannot)
{
    run(capture_->saveSupportCapturePackage());
    EXPECT_EQ(panels, 0); // nothing captured: no panel

    capture(*store, QUuid::createUuid(), "text", "text");
    const QString before = state->status().interactionStatus();
    run(capture_->saveSupportCapturePackage());
    EXPECT_EQ(panels, 1); // cancelled
    EXPECT_EQ(state->status().interactionStatus(), before);

    destination = dir.filePath("package.json");
    run(capture_->saveSupportCapturePackage());
    QFile file(*destination);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(nlohmann::json::parse(file.readAll().toStdString())["reads"].size(), 1u);
    EXPECT_EQ(state->status().interactionStatus(), before);

    destination = dir.filePath("no-such-folder/package.json");
    QFile blocker(dir.filePath("no-such-folder"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly)); // a file where the folder would be
    blocker.close();
    run(capture_->saveSupportCapturePackage());
    EXPECT_TRUE(
        state->status().interactionStatus().startsWith(AppStateSupportCapture::saveFailedStatusPrefix));
    EXPECT_EQ(store->reads().size(), 1); // the reads stay for another try
}

TEST_F(SupportCaptureSaveTest, TheSupportPageOpensOnlyWhenConfirmed)
{
    run(capture_->confirmOpenSupportWebsite());
    EXPECT_TRUE(opened.isEmpty());
    confirmAnswer = true;
    run(capture_->confirmOpenSupportWebsite());
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].scheme(), "https");
}

} // namespace
