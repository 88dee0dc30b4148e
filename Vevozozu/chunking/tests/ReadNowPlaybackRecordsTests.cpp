/*
 * Checks the value types and helper functions behind read-now playback: locations, fade lengths,
 * highlights, benchmark drafts, sentence stops, conflict requests and source keys. Each test
 * builds its own inputs, so no state passes from one test to another. The sentence-stop tests
 * share two helpers, one that wraps text and a duration into a chunk and one that gives each word
 * a one-second slot. Expected results are written as literal numbers and strings, so a change to a
 * limit, a rounding rule or a draft text shows up here at once.
 */
#include "Vevozozu/chunking/PauseResumeFade.h"
#include "Vevozozu/chunking/PendingPlaybackConflictRequest.h"
#include "Vevozozu/chunking/PlaybackTextHighlight.h"
#include "Vevozozu/chunking/ReadNowBenchmarkDraftPreset.h"
#include "Vevozozu/chunking/ReadNowChunker.h"
#include "Vevozozu/chunking/ReadNowSentenceStops.h"
#include "Vevozozu/chunking/ReadSourceCoding.h"
#include "platform/unicode/Unicode.h"

#include "platform/preferences/InMemoryPreferenceStore.h"
#include "shared-identity/EngineIdentifiers.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace vz;
using Location = ReadNowSentenceStops::Location;

TEST(ReadNowPlaybackLocation, EqualityAndStartPositions)
{
    const QUuid a = QUuid::createUuid(), b = QUuid::createUuid();
    // An offset of 0 and no offset at all are different locations, so code that compares locations
    // must not treat a missing offset as the start of the chunk.
    EXPECT_NE((ReadNowPlaybackLocation{a, 2, 0}), (ReadNowPlaybackLocation{a, 2, std::nullopt}));
    EXPECT_NE((ReadNowPlaybackLocation{a, 2, 5}), (ReadNowPlaybackLocation{b, 2, 5}));
    EXPECT_EQ((ReadNowPlaybackLocation{a, 2, 5}), (ReadNowPlaybackLocation{a, 2, 5}));
    EXPECT_NE(HistoryReplayStartPosition::beginning, HistoryReplayStartPosition::savedCheckpoint);
    // Unequal hashes are not required of unequal values in general; here they show that the enum
    // value really takes part in the hash.
    EXPECT_NE(qHash(HistoryReplayStartPosition::beginning),
              qHash(HistoryReplayStartPosition::savedCheckpoint));
}

// Finite stored values are held between 150 and 1000 ms, so -20 becomes 150 and 1000.1 becomes
// 1000. Values that are not finite do not go to the nearest limit: infinity gives 350, the same
// result as an empty store.
TEST(PauseResumeFade, BoundsConversionAndLabel)
{
    struct Case {
        double stored;
        double ms;
        uint64_t ns;
        const char* label;
    } cases[] = {
        {0, 150, 150000000, "150 ms"},         {-20, 150, 150000000, "150 ms"},
        {150, 150, 150000000, "150 ms"},       {150.4, 150.4, 150400000, "150 ms"},
        {999.5, 999.5, 999500000, "1000 ms"},  {1000, 1000, 1000000000, "1000 ms"},
        {1000.1, 1000, 1000000000, "1000 ms"}, {INFINITY, 350, 350000000, "350 ms"},
        {NAN, 350, 350000000, "350 ms"},
    };
    for (const auto& c : cases) {
        // A fresh store for each row keeps one stored value from reaching the next case.
        InMemoryPreferenceStore prefs;
        prefs.setDouble(pauseResumeFadeOutDurationMillisecondsKey, c.stored);
        const double ms = pauseResumeFadeOutDurationMilliseconds(prefs);
        EXPECT_DOUBLE_EQ(ms, c.ms) << c.stored;
        // The nanosecond count and the label are both made from the bounded value, not the stored
        // one. The label alone rounds to whole milliseconds: 999.5 reads "1000 ms" while the fade
        // still lasts 999500000 ns.
        EXPECT_EQ(pauseResumeFadeOutDurationNanoseconds(ms), c.ns) << c.stored;
        EXPECT_EQ(pauseResumeFadeOutDurationLabel(ms), QString::fromLatin1(c.label)) << c.stored;
    }
    InMemoryPreferenceStore none;
    EXPECT_EQ(pauseResumeFadeOutDurationMilliseconds(none), 350);
    // The nanosecond conversion handles NaN itself, so a caller that skips the preference reader
    // still gets 350 ms.
    EXPECT_EQ(pauseResumeFadeOutDurationNanoseconds(NAN), 350000000u);
}

TEST(PlaybackTextHighlight, EqualityAndHashing)
{
    const QUuid item = QUuid::createUuid();
    // The two word highlights differ only in range length, 4 against 5, which shows that the whole
    // range is compared and not just where the word starts.
    const PlaybackTextHighlight w1{item, 3, PlaybackTextHighlightKind::word({10, 4})};
    const PlaybackTextHighlight w2{item, 3, PlaybackTextHighlightKind::word({10, 5})};
    const PlaybackTextHighlight s1{item, 3, PlaybackTextHighlightKind::silence()};
    const PlaybackTextHighlight c1{item, 3, PlaybackTextHighlightKind::chunk()};
    EXPECT_NE(w1, w2);
    EXPECT_EQ(s1, (PlaybackTextHighlight{item, 3, PlaybackTextHighlightKind::silence()}));
    EXPECT_NE(c1, s1);
    EXPECT_NE(qHash(c1), qHash(s1));
    // A separately built equal value must hash the same, or lookups in a hash container would miss
    // it.
    EXPECT_EQ(qHash(w1), qHash(PlaybackTextHighlight{item, 3, PlaybackTextHighlightKind::word({10, 4})}));

    const PausedPlaybackTextAnchor anchor{{item, 1, 4}, {4, 3}};
    EXPECT_NE(anchor, (PausedPlaybackTextAnchor{{item, 1, std::nullopt}, {4, 3}}));
    EXPECT_EQ(TextInspectionPlaybackHighlight::inactive(), TextInspectionPlaybackHighlight{});
    // Inactive equals the default-built value. Setting the flag alone, or the chunk alone, is
    // enough to make the highlight differ from it.
    EXPECT_NE(TextInspectionPlaybackHighlight::inactive(),
              (TextInspectionPlaybackHighlight{std::nullopt, std::nullopt, true}));
    EXPECT_NE(TextInspectionPlaybackHighlight::inactive(),
              (TextInspectionPlaybackHighlight{TextInspectionChunkID{item, 0}, std::nullopt, false}));
}

TEST(ReadNowBenchmarkDraftPreset, PassagesAndRawValues)
{
    // Draft texts start with this name, and the expected lengths leave it out, so the numbers in
    // the table count only the text after it.
    const QString name = QStringLiteral("Vevozozu");
    struct Case {
        ReadNowBenchmarkDraftPreset preset;
        qsizetype length;
        int sentences;
        const char* title;
    } cases[] = {
        {ReadNowBenchmarkDraftPreset::startupShort, 215, 2, "Small Benchmark"},
        {ReadNowBenchmarkDraftPreset::continuityMedium, 492, 4, "Medium Benchmark"},
        {ReadNowBenchmarkDraftPreset::continuityLong, 975, 5, "Large Benchmark"},
        {ReadNowBenchmarkDraftPreset::extraLong, 2057, 15, "Extra Long Benchmark"},
    };
    for (const auto& c : cases) {
        const QString text = *c.preset.draftText();
        EXPECT_TRUE(text.startsWith(name + " ")) << c.title;
        EXPECT_EQ(text.size() - name.size(), c.length) << c.title;
        // Sentences are counted by their separators: a full stop before a space or before a
        // paragraph break. The last sentence has neither after it, hence the added 1. Two
        // sentences therefore mean one separator.
        EXPECT_EQ(text.count(QStringLiteral(". ")) + text.count(QStringLiteral(".\n\n")) + 1, c.sentences)
            << c.title;
        EXPECT_EQ(c.preset.draftTitle(), QString::fromLatin1(c.title));
        // Each draft must also yield at least one chunk under the default policy, since a draft
        // without chunks would give a benchmark nothing to play.
        EXPECT_FALSE(ReadNowPlaybackPolicy{}.chunks(text, QString(EngineIdentifier::tindrel)).isEmpty());
    }
    const QString extra = *ReadNowBenchmarkDraftPreset(ReadNowBenchmarkDraftPreset::extraLong).draftText();
    // Four newlines and two double newlines together mean that every newline belongs to a
    // paragraph break and no line is wrapped inside a paragraph.
    EXPECT_EQ(extra.count(u'\n'), 4);
    EXPECT_EQ(extra.count(QStringLiteral("\n\n")), 2);
    // With the name cut off, the three paragraphs and the two breaks add up to the table's length:
    // 699 + 715 + 639 + 4 = 2057.
    const auto paragraphs = extra.mid(name.size()).split(QStringLiteral("\n\n"));
    ASSERT_EQ(paragraphs.size(), 3);
    EXPECT_EQ(paragraphs[0].size(), 699);
    EXPECT_EQ(paragraphs[1].size(), 715);
    EXPECT_EQ(paragraphs[2].size(), 639);
    EXPECT_TRUE(extra.endsWith(
        "The useful question is whether it can keep reading in a calm, continuous way while the "
        "engine generates enough audio to stay comfortably ahead."));

    // The custom preset has no text of its own, so callers must check the result before they
    // dereference it, as the loop above may do for its four presets.
    EXPECT_FALSE(ReadNowBenchmarkDraftPreset(ReadNowBenchmarkDraftPreset::custom).draftText());
    EXPECT_EQ(ReadNowBenchmarkDraftPreset(ReadNowBenchmarkDraftPreset::largeQueue).draftText(),
              ReadNowBenchmarkDraftPreset(ReadNowBenchmarkDraftPreset::continuityLong).draftText());
    const auto all = ReadNowBenchmarkDraftPreset::allCases();
    ASSERT_EQ(all.size(), 6);
    // Raw values must survive a round trip for all six presets. The lookup is case-sensitive:
    // "ExtraLong" finds nothing, while "extraLong" is the id of the fifth.
    for (const auto& p : all)
        EXPECT_EQ(ReadNowBenchmarkDraftPreset::fromRawValue(p.rawValue()), p);
    EXPECT_FALSE(ReadNowBenchmarkDraftPreset::fromRawValue(QStringLiteral("ExtraLong")));
    EXPECT_EQ(all[4].id(), QStringLiteral("extraLong"));
}

namespace {

// The duration given here is the estimate. The actual duration stays unset, and without a timeline
// positions are worked out in proportion to the text length.
SentenceStopChunk chunk(const QString& text, double seconds,
                        std::optional<WordTimingTimeline> timing = std::nullopt)
{
    return {text, seconds, std::nullopt, std::move(timing)};
}

// Word cues at one second per word, 1000 frames per second.
WordTimingTimeline wordsTimeline(const QString& text)
{
    std::vector<WordTimingCue> cues;
    qint64 frame = 0;
    for (const auto& r : unicode::wordRanges(text)) {
        // Each cue lasts 900 frames and leaves 100 frames of silence before the next word. The
        // frame counter ends at 1000 times the word count, so four words give a timeline of 4
        // seconds.
        cues.push_back({{r.location, r.length}, frame, frame + 900, WordTimingProvenance::engineNative});
        frame += 1000;
    }
    auto t = WordTimingTimeline::create(text.size(), 1000, frame, cues);
    EXPECT_TRUE(t.ok());
    return std::move(t).value();
}

} // namespace

TEST(ReadNowSentenceStops, StopsInChunkCoordinates)
{
    EXPECT_TRUE(ReadNowSentenceStops::makeStops({}).isEmpty());
    // Even a text with no inner sentence break has one stop, at its very start. Only an empty
    // chunk list has none.
    EXPECT_EQ(ReadNowSentenceStops::makeStops({QStringLiteral("One sentence only.")}),
              (QList<Location>{{0, 0}}));
    // "Two." ends chunk 0 exactly, so the next sentence begins at (1, 0).
    const QStringList texts = {QStringLiteral("One. Two."), QStringLiteral("Three is here. Four"),
                               QStringLiteral("five.")};
    // "Four" starts at offset 15 of chunk 1 and its sentence runs on into "five.", so chunk 2 gets
    // no stop of its own.
    EXPECT_EQ(ReadNowSentenceStops::makeStops(texts), (QList<Location>{{0, 0}, {0, 5}, {1, 0}, {1, 15}}));
    // Offset 9 is just past the last character of a nine-character chunk. Such a position moves to
    // the start of the following chunk, and there is no result when no chunk follows.
    EXPECT_FALSE(ReadNowSentenceStops::location(9, {0, 10}, {QStringLiteral("abcdefghi")}));
    EXPECT_EQ(ReadNowSentenceStops::location(9, {0, 10}, {QStringLiteral("abcdefghi"), QStringLiteral("x")}),
              (Location{1, 0}));

    ReadNowSentenceStopsCache cache;
    const QUuid item = QUuid::createUuid();
    QList<SentenceStopChunk> chunks = {chunk(texts[0], 2), chunk(texts[1], 4)};
    // Asking again with the same item and the same texts must hand back the same cached object, so
    // the addresses are compared.
    const auto* first = &cache.stops(item, chunks);
    EXPECT_EQ(first, &cache.stops(item, chunks));
    EXPECT_EQ(cache.stops(item, chunks).stops.size(), 4);
    // The item id stays the same here. Changed text alone must make the cache rebuild its entry,
    // or stops would point into the old wording.
    chunks[1].text = QStringLiteral("Edited.");
    EXPECT_EQ(cache.stops(item, chunks).chunkTexts[1], QStringLiteral("Edited."));
    EXPECT_EQ(cache.stops(QUuid::createUuid(), {}).stops.size(), 0);
}

TEST(ReadNowSentenceStops, TimesAndOffsets)
{
    const QString text = QStringLiteral("Alpha beta. Gamma delta.");
    auto timed = chunk(text, 4, wordsTimeline(text));
    auto plain = chunk(text, 4);
    EXPECT_EQ(timed.secondsOffset(0), 0);
    EXPECT_DOUBLE_EQ(timed.secondsOffset(12), 2.0); // "Gamma" starts at frame 2000
    // Without word timing the offset is a share of the length: 12 of 24 code units in a 4 second
    // chunk is 2 seconds. Offsets past the end, such as 500, stop at the full duration.
    EXPECT_DOUBLE_EQ(plain.secondsOffset(12), 2.0);
    EXPECT_DOUBLE_EQ(plain.secondsOffset(500), 4.0);
    // The timeline was built for 24 code units and this text has 25, so it is refused rather than
    // applied to text it does not describe.
    auto mismatched = chunk(text + "!", 4, wordsTimeline(text));
    EXPECT_FALSE(mismatched.usableWordTiming());
    // The first argument says how many leading chunks to add up and is held to the list: 5 of two
    // chunks gives 4 + 4 = 8, and -1 gives 0. A known actual duration replaces the estimate, so 3
    // wins over 4.
    EXPECT_DOUBLE_EQ(playbackDurationSeconds(5, {plain, plain}), 8);
    EXPECT_DOUBLE_EQ(playbackDurationSeconds(-1, {plain}), 0);
    plain.actualDurationSeconds = 3;
    EXPECT_DOUBLE_EQ(playbackDurationSeconds(1, {plain}), 3);

    const auto stops = ReadNowSentenceStops::make({text});
    ASSERT_EQ(stops.stops, (QList<Location>{{0, 0}, {0, 12}}));
    // 15 ms before the second sentence: that sentence; 100 ms before: still the first.
    EXPECT_EQ(utf16Offset(0, {timed}, stops, 1.985), (Location{0, 12}));
    // At 1.9 seconds the result is the start of the word "beta", offset 6, and not a point inside
    // the word.
    EXPECT_EQ(utf16Offset(0, {timed}, stops, 1.9), (Location{0, 6}));
    // A chunk index past the end and a negative time both fall back to valid values, and an empty
    // chunk list still gives the first position.
    EXPECT_EQ(utf16Offset(9, {timed}, stops, -3), (Location{0, 0}));
    EXPECT_EQ(utf16Offset(0, {}, stops, 1), (Location{0, 0}));
    const auto proportional = chunk(text, 4);
    // By proportion 1.985 of 4 seconds is about 11.9 of 24 code units, just short of the second
    // sentence. The result is still its start, as with word timing.
    EXPECT_EQ(utf16Offset(0, {proportional}, stops, 1.985), (Location{0, 12}));
    EXPECT_EQ(utf16Offset(0, {proportional}, stops, NAN), (Location{0, 0}));
}

TEST(PendingPlaybackConflictRequest, PreviewAndEquality)
{
    auto readNow = [](QString text, std::optional<QString> title = std::nullopt) {
        return PendingPlaybackConflictRequest{
            PendingReadNowPlaybackRequest{text, ContentSource::clipboard, text, std::nullopt, title}};
    };
    QStringList words;
    for (int i = 1; i <= 20; ++i)
        words << QStringLiteral("w%1").arg(i);
    // The preview keeps the first 16 words and joins them with single spaces, whatever whitespace
    // stood between them.
    EXPECT_EQ(readNow(words.join("  \n")).previewText(), words.mid(0, 16).join(' '));
    // One very long word is cut at 140 characters, so the word limit alone does not bound the
    // preview.
    EXPECT_EQ(readNow(QString(300, u'x') + " y").previewText(), QString(140, u'x'));
    EXPECT_EQ(readNow(QStringLiteral(" \n\t ")).previewText(), QString());
    EXPECT_NE(readNow("a"), readNow("a", QStringLiteral("Title")));

    ConflictHistoryEntry entry{QUuid::createUuid(), QStringLiteral("A title"),
                               QStringLiteral("A title and more text"), std::nullopt, std::nullopt};
    HistoryEntryGroup group{QUuid::createUuid(), {entry}};
    HistoryReadSessionGroup session{{QUuid::createUuid(), QStringLiteral("Session")}, {entry}};
    // The target is generic so that one helper can build requests for a group, a session and a
    // child of a session.
    auto history = [&](auto target, auto mode, auto start) {
        return PendingPlaybackConflictRequest{PendingHistoryPlaybackIntent{target, mode, start}};
    };
    using Intent = PendingHistoryPlaybackIntent;
    const auto g = history(Intent::EntryGroup{group}, Intent::VoiceMode::originalVoice,
                           HistoryReplayStartPosition::beginning);
    EXPECT_EQ(g.previewText(), QStringLiteral("A title and more text"));
    EXPECT_NE(g, history(Intent::EntryGroup{group}, Intent::VoiceMode::currentVoice,
                         HistoryReplayStartPosition::beginning));
    EXPECT_NE(g, history(Intent::EntryGroup{group}, Intent::VoiceMode::originalVoice,
                         HistoryReplayStartPosition::savedCheckpoint));
    // Both requests show the same preview text, yet they ask for different things, so equality
    // must not rest on the preview.
    EXPECT_NE(g, readNow("A title and more text"));
    EXPECT_EQ(history(Intent::Session{session}, Intent::VoiceMode::originalVoice,
                      HistoryReplayStartPosition::beginning)
                  .previewText(),
              QStringLiteral("Session"));
    // The preview depends on the target: a group shows its entry's text, a session its own title,
    // and a child of a session the entry's title.
    EXPECT_EQ(history(Intent::SessionChild{entry, session}, Intent::VoiceMode::originalVoice,
                      HistoryReplayStartPosition::beginning)
                  .previewText(),
              QStringLiteral("A title"));
    EXPECT_EQ(HistoryEntryGroup{}.sourceGroupingKey(), QStringLiteral("History Read"));
    EXPECT_EQ(preferredTitle(QStringLiteral("Long..."), QStringLiteral("Long... story")),
              QStringLiteral("Long..."));

    const auto p1 = PlaybackConflictReadPreview::make(g), p2 = PlaybackConflictReadPreview::make(g);
    EXPECT_EQ(p1.text, p2.text);
    // Two previews made from one request have equal text but still compare unequal, so a preview
    // cannot be matched by comparing it with a newly made one.
    EXPECT_NE(p1, p2);
}

// The bundle id is trimmed and lowercased. The title counts for one of the two ids here, with its
// whitespace collapsed and its letters lowercased; a blank or missing title falls back to the app
// key.
TEST(ReadSourceCoding, SourceGroupingKey)
{
    const struct {
        const char* bundleID;
        std::optional<QString> title;
        const char* key;
    } cases[] = {
        {"  Org.Example.Reader\n", QStringLiteral("Chapter 1"), "org.example.reader|app"},
        {"org.example.reader", std::nullopt, "org.example.reader|app"},
        {"App.Zen-Browser.Zen", QStringLiteral("  A  Page\tTitle "),
         "app.zen-browser.zen|title|a page title"},
        {"app.zen-browser.zen", QStringLiteral(" \n "), "app.zen-browser.zen|app"},
        {"app.zen-browser.zen", std::nullopt, "app.zen-browser.zen|app"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sourceGroupingKey(QString::fromLatin1(c.bundleID), c.title), QLatin1String(c.key))
            << c.bundleID;
}
