/*
 * Checks the texts and numbers a read starts with: the estimated reading time and its split over
 * the chunks, queue titles, duration labels, failure summaries and source notes. The second group
 * of tests decides when a group of History entries can be replayed with its original settings, and
 * how their texts are joined. There, one helper builds entries whose snapshot agrees with them,
 * and a test then spoils one detail at a time. Most expectations are literal; the long-title test
 * compares with the same steps run on the whole text.
 */
#include "Vevozozu/history/PlaylistSynthesisSnapshot.h"
#include "Vevozozu/read-policies/HistoryReplayChecks.h"
#include "Vevozozu/read-policies/ReadStartTexts.h"
#include "shared-identity/EngineIdentifiers.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace vz {
namespace {

QString words(int count)
{
    QStringList list;
    for (int i = 0; i < count; ++i)
        list.append(QStringLiteral("word"));
    return list.join(QLatin1Char(' '));
}

TEST(ReadStartTexts, ReadingTimeIsWordsAt170PerMinuteAndAtLeast20)
{
    EXPECT_EQ(estimatedSpeechDurationSeconds(QString()), 20);
    EXPECT_EQ(estimatedSpeechDurationSeconds(QStringLiteral(" \n\t ")), 20);
    // 57 words take 57 * 60 / 170 = 20.1 s, so the floor and the formula meet here. Fractions are
    // dropped, not rounded: 1000 words take 352.9 s and give 352.
    EXPECT_EQ(estimatedSpeechDurationSeconds(words(57)), 20);
    EXPECT_EQ(estimatedSpeechDurationSeconds(words(100)), 35);
    EXPECT_EQ(estimatedSpeechDurationSeconds(words(1000)), 352);
    // A word is a run without white space, so punctuation alone counts as one.
    EXPECT_EQ(speechWordCount(QStringLiteral("...!?")), 1);
    EXPECT_EQ(speechWordCount(QStringLiteral("a\u00a0b\u2003c")), 3); // Unicode spaces split words
}

TEST(ReadStartTexts, ChunkEstimatesShareTheTotalByWordsWithAFloor)
{
    const QString text = QStringLiteral(
        "The first sentence is here and it runs on for a while. The second sentence follows it with more "
        "words than the first one had, so that the chunker has to cut the text into several pieces. A third "
        "sentence closes the paragraph.");
    const auto chunks = makePlaybackChunks(text, QString(EngineIdentifier::tindrel), 30);
    // With a single chunk the sum below would hold without any sharing.
    ASSERT_GT(chunks.size(), 1);
    double sum = 0;
    for (qsizetype i = 0; i < chunks.size(); ++i) {
        EXPECT_EQ(chunks[i].id, i);
        EXPECT_FALSE(chunks[i].retainedAudioURL);
        sum += chunks[i].estimatedDurationSeconds;
    }
    // The shares are fractions, so the sum is compared with a tolerance. None of them is raised to
    // the floor here, which would push the sum above 30.
    EXPECT_NEAR(sum, 30, 1e-9);

    // A total of 0.1 s puts each share below the floor of 0.25 s. The floor wins over the total,
    // so the chunks together then last longer than the estimate.
    for (const auto& chunk : makePlaybackChunks(text, QString(EngineIdentifier::tindrel), 0.1))
        EXPECT_DOUBLE_EQ(chunk.estimatedDurationSeconds, 0.25);
    EXPECT_TRUE(makePlaybackChunks(QStringLiteral("   "), QString(EngineIdentifier::tindrel), 10).isEmpty());
    const auto single = makePlaybackChunks(QStringLiteral("Hello."), QString(EngineIdentifier::tindrel), 7);
    ASSERT_EQ(single.size(), 1);
    EXPECT_DOUBLE_EQ(single[0].estimatedDurationSeconds, 7);
}

TEST(ReadStartTexts, QueueTitles)
{
    EXPECT_EQ(queueItemTitle(QStringLiteral("  Some\n\ntext  here "), std::nullopt),
              QStringLiteral("Some text here"));
    // A title of white space counts as none, and the text is used instead.
    EXPECT_EQ(queueItemTitle(QStringLiteral("Body"), QStringLiteral("   ")), QStringLiteral("Body"));
    EXPECT_EQ(queueItemTitle(QStringLiteral("Body"), QStringLiteral(" A  title ")),
              QStringLiteral("A title"));
    EXPECT_EQ(queueItemTitle(QStringLiteral(" \n "), std::nullopt), QString());

    // One word without a boundary is cut hard: 237 characters and three dots make the limit of
    // 240.
    const QString longWord(300, QLatin1Char('x'));
    EXPECT_EQ(queueItemTitle(longWord, std::nullopt), QString(237, QLatin1Char('x')) + QStringLiteral("..."));
    const QString exact = QString(236, QLatin1Char('a')) + QStringLiteral(" bcd"); // 240 characters
    EXPECT_EQ(queueItemTitle(exact, std::nullopt), exact);
    const QString over = exact + QStringLiteral("e"); // 241: the last word no longer fits
    // Cutting at 237 would leave the 236 letters and a space. The title ends at that boundary, so
    // it has 239 characters with its dots and no space before them.
    EXPECT_EQ(queueItemTitle(over, std::nullopt), QString(236, QLatin1Char('a')) + QStringLiteral("..."));
}

// A long read's title comes from a prefix of its text: the same title as from the whole text, also where
// characters are several code units, words are long or white space is most of the text.
TEST(ReadStartTexts, ALongReadsTitleIsTheOneItsWholeTextGives)
{
    const auto repeated = [](const QString& unit, int times) {
        QString text;
        for (int i = 0; i < times; ++i)
            text += unit;
        return text;
    };
    // A prefix of 240 code units would be too short for several of these. In the fourth text each
    // 7 units shrink to a letter and one space, so 240 title characters take 840 units. Others put
    // several units into one character, where a prefix could end in the middle of it.
    const QString cases[] = {
        repeated(QStringLiteral("The river ran past the old mill. "), 400),
        repeated(QStringLiteral("e\u0301\u0302 "), 2000),
        repeated(QStringLiteral("word"), 3000),
        repeated(QStringLiteral("a \n\t\u00A0\u2003 "), 3000),
        repeated(QStringLiteral("\U0001F600\U0001F3FD x "), 1500),
        repeated(QStringLiteral("n"), 235) + QStringLiteral(" ") + repeated(QStringLiteral("z"), 2000),
        repeated(QStringLiteral("\u0915\u094D\u0937 "), 2500),
    };
    for (const QString& text : cases)
        EXPECT_EQ(queueItemTitle(text, std::nullopt),
                  truncatingAtWordBoundary(collapsingWhitespace(text), 240))
            << text.left(20).toStdString();
}

TEST(ReadStartTexts, DurationLabels)
{
    // The form changes at 60 s. Minutes are not carried into hours, so 3600 s reads 60:00.
    const std::pair<qint64, const char*> cases[] = {{0, "0 sec"},   {45, "45 sec"}, {59, "59 sec"},
                                                    {60, "1:00"},   {61, "1:01"},   {65, "1:05"},
                                                    {760, "12:40"}, {3600, "60:00"}};
    for (const auto& [seconds, label] : cases)
        EXPECT_EQ(compactDurationLabel(seconds), QString::fromLatin1(label)) << seconds;
}

TEST(ReadStartTexts, FailureSummaries)
{
    // Order matters in the first message: it also says that the worker exited, but signal 15
    // decides. Matching ignores case, and the word audio alone is not enough for the audio
    // summary. An empty message gets the general one.
    const std::pair<const char*, const char*> cases[] = {
        {"Process terminated with signal 15; worker exited", "Local worker exited after SIGTERM."},
        {"The WORKER has EXITED", "Local worker exited unexpectedly."},
        {"Audio engine failed during playback", "Audio playback could not continue."},
        {"audio device vanished", "Playback failed before completion."},
        {"", "Playback failed before completion."},
    };
    for (const auto& [message, summary] : cases)
        EXPECT_EQ(playbackFailureSummary(QString::fromLatin1(message)), QString::fromLatin1(summary))
            << message;
}

TEST(ReadStartTexts, SourceLabelsAndNotes)
{
    EXPECT_EQ(contentSourceName(ContentSource::ocr).toLower(), QStringLiteral("ocr capture"));
    EXPECT_EQ(contentSourceName(ContentSource::bookDocument), QStringLiteral("Book/Doc"));
    EXPECT_EQ(queueItemSourceNote(ContentSource::clipboard), QStringLiteral("Added from clipboard reading."));
    // The note spells the source differently from contentSourceName, which gives Book/Doc, so
    // neither text can be built from the other.
    EXPECT_EQ(queueItemSourceNote(ContentSource::bookDocument),
              QStringLiteral("Added from Book / Document Reading."));
}

// A History entry read with the given speed and text.
HistoryEntry historyEntry(const QString& backendID, double speed, const QString& text)
{
    HistoryEntry entry;
    entry.id = QUuid::createUuid();
    entry.backendID = backendID;
    entry.voiceID = QStringLiteral("af_heart");
    entry.fullText = text;
    // The payload takes the engine and voice of the entry itself, and the snapshot its text. Entry
    // and snapshot therefore agree until a test changes one of them.
    const auto payload =
        makeSynthesisSettingsPayload(backendID, entry.voiceID, TindrelSpeechSettings(speed), {});
    entry.synthesisSnapshot = makeSynthesisSnapshot(payload, text);
    return entry;
}

TEST(HistoryReplayChecks, OriginalReplayNeedsAgreeingTrustworthySettings)
{
    const QString kokoro(EngineIdentifier::tindrel);
    const auto a = historyEntry(kokoro, 1.0, QStringLiteral("First read."));
    const auto b = historyEntry(kokoro, 1.0, QStringLiteral("Second read, other text."));
    EXPECT_TRUE(historyGroupSupportsOriginalReplay({b, a})); // differ only in their text signature
    // An empty group has no settings to replay with and is refused, although no entry in it
    // disagrees.
    EXPECT_FALSE(historyGroupSupportsOriginalReplay({}));
    EXPECT_FALSE(
        historyGroupSupportsOriginalReplay({b, historyEntry(kokoro, 1.5, QStringLiteral("Faster."))}));
    // One entry without readable text is enough to refuse the group, even though its settings
    // match those of the other.
    EXPECT_FALSE(historyGroupSupportsOriginalReplay({b, historyEntry(kokoro, 1.0, QStringLiteral("  \n "))}));
    EXPECT_FALSE(historyGroupSupportsOriginalReplay(
        {historyEntry(QString(EngineIdentifier::pocketTTS), 1.0, QStringLiteral("Not in this release."))}));

    auto tampered = a;
    // Only the signature changes. The settings in the payload still equal those of the other
    // entry, so comparing payloads alone would let this group through.
    tampered.synthesisSnapshot->settingsSignature = QString(64, QLatin1Char('0'));
    EXPECT_FALSE(historyGroupSupportsOriginalReplay({b, tampered}));
    auto noPayload = a;
    noPayload.synthesisSnapshot->settingsPayload.reset();
    // The entry stands alone here, so the refusal comes from its missing payload and not from a
    // disagreement with another entry.
    EXPECT_FALSE(historyGroupSupportsOriginalReplay({noPayload}));
    auto otherVoice = b;
    otherVoice.voiceID = QStringLiteral("am_adam"); // the entry and its snapshot disagree
    EXPECT_FALSE(historyGroupSupportsOriginalReplay({otherVoice, a}));
}

TEST(HistoryReplayChecks, CombinedTextJoinsWithBlankLines)
{
    const QString kokoro(EngineIdentifier::tindrel);
    EXPECT_EQ(historyGroupCombinedText({}), QString());
    // Texts are joined in list order and as they are: the spaces around the first one stay, and
    // the blank line goes only between entries.
    EXPECT_EQ(historyGroupCombinedText({historyEntry(kokoro, 1, QStringLiteral(" one ")),
                                        historyEntry(kokoro, 1, QStringLiteral("two"))}),
              QStringLiteral(" one \n\ntwo"));
}

} // namespace
} // namespace vz
