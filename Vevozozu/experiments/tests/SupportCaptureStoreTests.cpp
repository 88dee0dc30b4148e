// Support capture: the three kept reads, final chunks and outcomes, the package; and the support page's
// confirmation. The settings' switch, clear and save are the state's (SpeechStorageSettingsTests).

#include "Vevozozu/experiments/SupportCaptureStore.h"
#include "Vevozozu/experiments/SupportWebsiteConfirmation.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace vz;
using Outcome = SupportCaptureOutcome;

namespace {

// A fixed fixture: the package test reads "chunker-3" back from the exported read, so the two must
// change together.
PlaylistSynthesisSnapshot snapshot()
{
    return {"engine", "voice", "sig", "chunker-3", "text-sig", std::nullopt};
}

// Records a read with everything but the id, texts and switch held fixed. It returns the read's id
// when the store kept it and nothing when `enabled` is false.
std::optional<QUuid> capture(SupportCaptureStore& store, const QUuid& id, const QString& source,
                             const QString& prepared, bool enabled = true)
{
    return store.recordRead(id, source, prepared, "engine", "voice", snapshot(), true, "not_recorded",
                            enabled);
}

// The export has two layers, a result that may have failed and an optional that is empty when
// there is nothing to export. EXPECT is used because ASSERT cannot return from a function with a
// value; on either failure the text "null" still parses, so the check reports it instead of a
// parse exception.
nlohmann::json packageJson(const SupportCaptureStore& store)
{
    const auto bytes = store.exportPackage();
    EXPECT_TRUE(bytes.ok());
    EXPECT_TRUE(bytes.ok() && bytes->has_value());
    return nlohmann::json::parse(bytes.ok() && *bytes ? (*bytes)->toStdString() : std::string("null"));
}

TEST(SupportCaptureStore, KeepsTheThreeNewestReadsOldestFirst)
{
    // The injected clock stands still, which makes the package's exportedAt an exact string to
    // compare.
    SupportCaptureStore store([] { return QDateTime::fromSecsSinceEpoch(1'780'000'000, Qt::UTC); });
    EXPECT_FALSE(capture(store, QUuid::createUuid(), "a", "a", false));
    QList<QUuid> ids;
    // Four reads against a limit of three: read 0 is dropped, so ids[1] becomes the oldest one
    // kept.
    for (int i = 0; i < 4; ++i) {
        ids << QUuid::createUuid();
        EXPECT_EQ(capture(store, ids.last(), QString("source %1").arg(i), QString("prepared %1").arg(i)),
                  ids.last());
    }
    // Nobody called setEnabled here; recording with the switch on is enough to turn the store on.
    EXPECT_TRUE(store.isEnabled());
    ASSERT_EQ(store.reads().size(), 3);
    EXPECT_EQ(store.reads().first().id, ids[1]);
    // The same read again moves to the end.
    capture(store, ids[1], "again", "again");
    // The order is now ids[2], ids[3], ids[1]. The repeated id replaced its earlier entry, so the
    // count stays at three and no other read was pushed out.
    EXPECT_EQ(store.reads().last().id, ids[1]);
    EXPECT_EQ(store.reads().size(), 3);

    const auto json = packageJson(store);
    EXPECT_EQ(json["format"], "vevozozu-support-capture");
    EXPECT_EQ(json["version"], 4);
    EXPECT_EQ(json["retentionLimit"], 3);
    EXPECT_EQ(json["fieldGuide"].size(), 26u);
    EXPECT_EQ(json["exportedAt"], "2026-05-28T20:26:40Z");
    EXPECT_EQ(json["reads"].size(), 3u);
    // Because ids[1] moved to the end, the first exported read is number 2 and not number 1.
    EXPECT_EQ(json["reads"][0]["sourceTextBase64"], QByteArray("source 2").toBase64().toStdString());
    // No outcome was recorded for this read, and it is exported as pending rather than left out.
    EXPECT_EQ(json["reads"][2]["outcome"], "pending");
    // The key itself must be missing: a key holding null would also count as contained.
    EXPECT_FALSE(json["reads"][0]["textProcessing"].contains("readerHelperProfileID"));
    EXPECT_EQ(json["reads"][0]["textProcessing"]["readerHelperResult"], "not_recorded");
    EXPECT_EQ(json["reads"][0]["synthesisSnapshot"]["chunkerVersion"], "chunker-3");

    // A read recorded while the setting is off turns capture off and empties it.
    EXPECT_FALSE(capture(store, QUuid::createUuid(), "x", "x", false));
    EXPECT_TRUE(store.reads().isEmpty());
    // Nothing to export is a success without bytes, not an error. The star takes off the outer
    // result and the check looks at the optional inside.
    EXPECT_FALSE(*store.exportPackage());
}

// Chunks come in the order 2, 0, 2, 1 and must be kept as 0, 1, 2, with the later text for index 2
// replacing "zwei".
TEST(SupportCaptureStore, ChunksAndOutcomes)
{
    SupportCaptureStore store;
    const QUuid id = QUuid::createUuid();
    capture(store, id, "Café", "Cafe");
    store.recordFinalChunk(id, 2, QStringLiteral("zwei"));
    store.recordFinalChunk(id, 0, QStringLiteral("eins"));
    store.recordFinalChunk(id, 2, QStringLiteral("Straße"));
    // A null string still counts as a chunk: it is kept with empty text and the hash of zero
    // bytes.
    store.recordFinalChunk(id, 1, QString());
    // A chunk with no read id, or with the id of a read the store does not hold, is dropped. Had
    // either been kept, there would be more than three chunks below.
    store.recordFinalChunk(std::nullopt, 3, "ignored");
    store.recordFinalChunk(QUuid::createUuid(), 3, "ignored");
    const auto chunks = store.reads().first().chunks;
    // ASSERT, because the lines below index up to 2 and would run past a shorter list.
    ASSERT_EQ(chunks.size(), 3);
    EXPECT_EQ(chunks[0].index, 0);
    EXPECT_EQ(chunks[1].textBase64, "");
    EXPECT_EQ(chunks[1].textSHA256, QCryptographicHash::hash({}, QCryptographicHash::Sha256).toHex());
    // The hash covers the UTF-8 bytes, not the base64 text or the characters: "Straße" has six
    // characters but seven bytes.
    const QByteArray decoded = QByteArray::fromBase64(chunks[2].textBase64.toLatin1());
    EXPECT_EQ(QString::fromUtf8(decoded), "Straße");
    EXPECT_EQ(chunks[2].textSHA256, QCryptographicHash::hash(decoded, QCryptographicHash::Sha256).toHex());

    store.recordOutcome(id, Outcome::failed, QStringLiteral("Engine crashed: details"));
    EXPECT_EQ(packageJson(store)["reads"][0]["failureDiagnostic"], "Engine crashed: details");
    // The last outcome wins. Completing drops the earlier failure's diagnostic and also ignores
    // the text passed with it.
    store.recordOutcome(id, Outcome::completed, QStringLiteral("ignored"));
    const auto json = packageJson(store);
    EXPECT_EQ(json["reads"][0]["outcome"], "completed");
    EXPECT_FALSE(json["reads"][0].contains("failureDiagnostic"));

    // Turning capture off empties the store, and turning it on again brings nothing back.
    store.setEnabled(false);
    store.setEnabled(true);
    EXPECT_FALSE(*store.exportPackage());
}

// Both callbacks capture by reference, so one confirmation object is taken through a refusal and
// then an acceptance by changing `answer`.
TEST(SupportWebsiteConfirmationTest, thePageOpensOnlyWhenConfirmed)
{
    bool answer = false;
    QList<QUrl> opened;
    QStringList asked;
    SupportWebsiteConfirmation confirmation(
        {[&](const QString& message, const QString& info, const QStringList& buttons) {
             asked << message;
             EXPECT_EQ(buttons, (QStringList{"Open Website", "Cancel"}));
             // The expected address is taken from the class, so this checks that the user is told
             // the same address the class gives out.
             EXPECT_EQ(info, "This will open " + SupportWebsiteConfirmation::supportWebsiteURL().toString() +
                                 " in your default browser.");
             return answer;
         },
         [&](const QUrl& url) {
             opened << url;
             return true;
         }});
    confirmation.confirmOpenSupportWebsite();
    EXPECT_EQ(asked, QStringList{"Open Support Website?"});
    // The refusal must have asked the question and still opened nothing.
    EXPECT_TRUE(opened.isEmpty());
    answer = true;
    confirmation.confirmOpenSupportWebsite();
    ASSERT_EQ(opened.size(), 1);
    EXPECT_EQ(opened[0].scheme(), "https");
}

} // namespace
