/*
 * Runs the speech engine against small test models laid out in a temporary directory, from failed
 * construction through synthesis to the event stream. A test writes a ModelFixture, with JSON
 * switches where a model should misbehave, creates an engine from it and checks the results or the
 * exact error text. Text passes through the phonemizer and becomes token chunks, which are
 * inferred and joined into samples with timing. Tests that need the load to be over go through
 * readyEngine; the others call create directly.
 */
#include "KokoroTestSupport.h"

#include "Tindrel/KokoroAudioCleanup.h"
#include "Tindrel/detail/KokoroSpeechStream.h"
#include "platform/ml/TestModel.h"

#include <gtest/gtest.h>

namespace vz::tindrel {
// Hands token ids straight to infer, past phonemizing and chunking, so a test can pass a length
// that chunking would have split. The style vector has 256 values, the dimension of the fixture's
// voices.
struct KokoroEngineTestAccess {
    static auto infer(KokoroEngine& e, const TokenChunk& ids)
    {
        return e.infer(ids, std::vector<float>(256, 0.1f), 1.0f);
    }
};
} // namespace vz::tindrel

using namespace vz::tindrel;
using namespace vz::tindrel::testing;

namespace {

QString text(const KokoroEngineError& e)
{
    return e.localizedDescription();
}

// 600 × the durations = the chunk's span plus both trims.
bool coversAudio(const SynthesisTimingChunk& c)
{
    // Each duration counts frames of 600 samples. With 20 frames in all, or 12000 samples, a
    // leading trim of 500 and a trailing trim of 700 leave an output span of 10800.
    qint64 frames = 0;
    for (qint64 d : c.tokenDurations)
        frames += d;
    return 600 * frames ==
           c.outputEndSample - c.outputStartSample + c.leadingTrimSamples + c.trailingTrimSamples;
}

} // namespace

// A prebuilt lexicon table that is there but cut short is noticed: the log names it, and the lexicon is
// read from its JSON.
TEST(KokoroEngineConstructionTest, ADamagedPrebuiltLexiconIsNamedInTheLog)
{
    ModelFixture good;
    const QString resources = good.root.filePath("resources");
    writeFile(resources + "/vocab_index.json", smallVocabulary());
    for (const char* name : {"us_gold", "us_silver", "gb_gold", "gb_silver"})
        writeFile(resources + "/" + name + ".json", "{\"a\": \"b\"}");
    // Only us_gold gets a prebuilt table, and its good JSON lies next to it, so there is something
    // to fall back on.
    writeFile(resources + "/us_gold.lexicon", "cut short");
    // The handler is a plain function pointer, so the lambda can't capture and reaches the list
    // only because it is static. A static list outlives the test, hence the clear before use.
    static QStringList messages;
    messages.clear();
    const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType, const QMessageLogContext&, const QString& message) { messages.append(message); });
    (void)KokoroEngine::create(good.models(), std::make_shared<ScriptedPhonemizer>(), nullptr, false,
                               resources);
    // The handler is process-wide: left in place, it would keep collecting the messages of later
    // tests.
    qInstallMessageHandler(previous);
    EXPECT_TRUE(messages.contains(QStringLiteral(
        "Damaged or outdated us_gold.lexicon in runtime resources: reading us_gold.json instead")))
        << messages.join(u'\n').toStdString();
}

TEST(KokoroEngineConstructionTest, Failures)
{
    ModelFixture fixture;
    // The networks are still there, but without a voices folder the directory doesn't count as
    // holding models.
    QDir(fixture.models() + "/voices").removeRecursively();
    auto noVoices = KokoroEngine::create(fixture.models(), std::make_shared<ScriptedPhonemizer>());
    ASSERT_FALSE(noVoices.ok());
    EXPECT_EQ(text(noVoices.error()), "No Kokoro models found at " + fixture.models());

    ModelFixture good;
    const QString resources = good.root.filePath("resources");
    writeFile(resources + "/vocab_index.json", smallVocabulary());
    // Valid JSON, but an array where a lexicon has to be an object. gb_silver.json is absent too
    // at this point, yet us_gold is the one reported.
    writeFile(resources + "/us_gold.json", "[1, 2]");
    writeFile(resources + "/us_silver.json", "{\"a\": \"b\"}");
    writeFile(resources + "/gb_gold.json", "{\"a\": \"b\"}");
    auto first = KokoroEngine::create(good.models(), std::make_shared<ScriptedPhonemizer>(), nullptr, false,
                                      resources);
    ASSERT_FALSE(first.ok());
    EXPECT_EQ(text(first.error()), "Failed to load Kokoro model: Invalid us_gold.json in runtime resources");
    writeFile(resources + "/us_gold.json", "{\"a\": \"b\"}");
    // A JSON lexicon cut short is refused by name.
    writeFile(resources + "/us_gold.json", "{\"a\": \"b\", \"c\": \"d");
    auto cut = KokoroEngine::create(good.models(), std::make_shared<ScriptedPhonemizer>(), nullptr, false,
                                    resources);
    ASSERT_FALSE(cut.ok());
    EXPECT_EQ(text(cut.error()), "Failed to load Kokoro model: Invalid us_gold.json in runtime resources");
    // With us_gold whole again, gb_silver is the one lexicon still absent, so the error moves on
    // to it.
    writeFile(resources + "/us_gold.json", "{\"a\": \"b\"}");
    auto missing = KokoroEngine::create(good.models(), std::make_shared<ScriptedPhonemizer>(), nullptr, false,
                                        resources);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(text(missing.error()),
              "Failed to load Kokoro model: gb_silver.json not found in runtime resources");
    writeFile(resources + "/gb_silver.json", "{\"a\": \"b\"}");
    // Spoils the shipped vocabulary while the copy in the models folder stays good. Once that copy
    // is removed further down, the same call fails on this file, whose "vocab" is an array instead
    // of a map from symbol to id.
    writeFile(resources + "/vocab_index.json", "{\"vocab\": [1], \"a\": 1}");
    // The vocabulary laid out beside the networks, from their weights, wins over the shipped one.
    auto ownVocab = KokoroEngine::create(good.models(), std::make_shared<ScriptedPhonemizer>(), nullptr,
                                         false, resources);
    EXPECT_TRUE(ownVocab.ok());
    QFile::remove(good.models() + "/vocab_index.json");
    auto badVocab = KokoroEngine::create(good.models(), std::make_shared<ScriptedPhonemizer>(), nullptr,
                                         false, resources);
    ASSERT_FALSE(badVocab.ok());
    EXPECT_EQ(text(badVocab.error()), "Failed to load Kokoro model: Invalid vocab_index.json format");

    // With no resources argument the error speaks of the bundle instead of runtime resources. This
    // step depends on the models folder having lost its vocabulary above.
    auto noBundle = KokoroEngine::create(good.models(), std::make_shared<ScriptedPhonemizer>());
    ASSERT_FALSE(noBundle.ok());
    EXPECT_EQ(text(noBundle.error()), "Failed to load Kokoro model: vocab_index.json not found in bundle");
}

TEST(KokoroEngineConstructionTest, FailedModelLoadIsSticky)
{
    ModelFixture fixture({}, R"({"failLoad": true})");
    // The backend that can't load doesn't make create fail: the error shows up later, through
    // synthesis and loadError. readyEngine would wait for the load first and so hide the case of a
    // synthesis that comes too early.
    auto engine = KokoroEngine::create(fixture.models(), std::make_shared<ScriptedPhonemizer>());
    ASSERT_TRUE(engine.ok());
    // A synthesis started right away waits for the load and then fails with its error, every time.
    auto first = (*engine)->synthesizeIPA("abc", "af_sarah", 1.0f);
    ASSERT_FALSE(first.ok());
    EXPECT_TRUE(text(first.error()).contains("Test model load failed"));
    EXPECT_EQ((*engine)->synthesizeIPA("abc", "af_sarah", 1.0f).error(), first.error());
    EXPECT_FALSE((*engine)->isReady());
    EXPECT_EQ((*engine)->loadError(), first.error());
}

TEST(KokoroEngineTest, SynthesisRecordsTimingThatCoversTheAudio)
{
    ModelFixture fixture;
    auto engine = readyEngine(fixture);
    ASSERT_TRUE(engine && engine->isReady());
    auto r = engine->synthesizeIPA("həlo wɜld", "af_sarah", 1.0f);
    ASSERT_TRUE(r.ok()) << text(r.error()).toStdString();
    ASSERT_EQ(r->timingChunks.size(), 1u);
    const SynthesisTimingChunk& c = r->timingChunks[0];
    EXPECT_EQ(c.tokenIDs.front(), 0);
    EXPECT_EQ(c.tokenIDs.back(), 0);
    EXPECT_EQ(c.tokenIDs.size(), 10u); // 9 scalars, "ɜ" not in the vocabulary, 2 boundaries
    EXPECT_EQ(c.tokenDurations.size(), c.tokenIDs.size());
    EXPECT_TRUE(coversAudio(c));
    EXPECT_GT(c.leadingTrimSamples, 0);
    EXPECT_EQ(c.outputStartSample, 0);
    // The only chunk spans the whole output from 0, so trimmed samples appear in the trim fields
    // and never in the positions.
    EXPECT_EQ(c.outputEndSample, qint64(r->samples.size()));
    EXPECT_EQ(r->tokenCount, 10);
    // The phoneme string keeps "ɜ" although it got no token, so an index into the string is not an
    // index into the tokens.
    EXPECT_EQ(r->phonemes, "həlo wɜld");
    // The test model's tones keep their own soft level: filtered, never brought up to full scale.
    const float peak = vz::tindrel::audio::peakAbsolute(r->samples);
    EXPECT_GT(peak, 0.5 * vz::ml::detail::testModelPeakLevel);
    EXPECT_LT(peak, 1.05 * vz::ml::detail::testModelPeakLevel);
    EXPECT_GT(r->synthesisTime, 0);
}

TEST(KokoroEngineTest, ChunksAreJoinedWithGaps)
{
    ModelFixture fixture;
    auto engine = readyEngine(fixture);
    // These 601 symbols can't fit in one chunk of 512 ids, two of which are boundaries. The cut
    // falls after the period: 300 + 1 + 2 = 303 ids, then 300 + 2 = 302.
    const QString ipa = QString(300, u'a') + "." + QString(300, u'b');
    auto r = engine->synthesizeIPA(ipa, "af_sarah", 1.0f);
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r->timingChunks.size(), 2u);
    // The gap is as long as four frames of 600 samples. It lies between the chunks and belongs to
    // neither, so no token duration accounts for it.
    EXPECT_EQ(r->timingChunks[1].outputStartSample, r->timingChunks[0].outputEndSample + 2400);
    EXPECT_EQ(r->tokenCount, 303 + 302);
    EXPECT_EQ(r->tokenDurations.size(), 605u);
}

TEST(KokoroEngineTest, SpeedIsClamped)
{
    ModelFixture fixture;
    auto engine = readyEngine(fixture);
    // Durations show which speed was really used. Speeds outside 0.5 to 2 are taken at the nearer
    // end, so 0 acts as 0.5, while NaN has no nearer end and acts as 1.
    auto durationsAt = [&](float speed) {
        return engine->synthesizeIPA("ab", "af_sarah", speed)->tokenDurations;
    };
    EXPECT_EQ(durationsAt(3.0f), durationsAt(2.0f));
    EXPECT_EQ(durationsAt(0.2f), durationsAt(0.5f));
    EXPECT_EQ(durationsAt(0.0f), durationsAt(0.5f));
    EXPECT_EQ(durationsAt(std::nanf("")), durationsAt(1.0f));
    // Without this check the equalities above would also hold for an engine that ignores speed.
    EXPECT_NE(durationsAt(1.0f), durationsAt(0.5f));
}

TEST(KokoroEngineTest, VoicesAndStyleVectors)
{
    ModelFixture fixture;
    auto phonemizer = std::make_shared<ScriptedPhonemizer>();
    auto engine = readyEngine(fixture, phonemizer);
    auto missing = engine->synthesize("abc", "nobody", 1.0f, false);
    ASSERT_FALSE(missing.ok());
    EXPECT_EQ(text(missing.error()), QStringLiteral("Voice not found: nobody — available: af_sarah..."));
    EXPECT_TRUE(engine->synthesize("abc", std::vector<float>(256, 0.3f), 1.0f).ok());
    EXPECT_EQ(engine->availableVoices(), QStringList{"af_sarah"});
    // A voice added after creation is found by name just like one read from the voices folder.
    engine->registerVoice("zz", std::vector<float>(256, 0.9f));
    EXPECT_TRUE(engine->synthesize("abc", "zz", 1.0f, false).ok());

    // Lines are phonemized apart and joined with one space; a single line goes through untrimmed.
    phonemizer->calls.clear();
    // The blank line in the middle is dropped and makes no call of its own. In the next text only
    // one line has content, so the whole string, newlines included, reaches the phonemizer in one
    // call.
    auto two = engine->synthesize(" ab \n\n cd ", "af_sarah", 1.0f, false);
    EXPECT_EQ(phonemizer->calls, (std::vector<QString>{"ab", "cd"}));
    EXPECT_EQ(two->phonemes, "ab cd");
    phonemizer->calls.clear();
    engine->synthesize(" ab \n \n", "af_sarah", 1.0f, false);
    EXPECT_EQ(phonemizer->calls, (std::vector<QString>{" ab \n \n"}));

    // Empty text: one inference of the two boundary ids.
    auto empty = engine->synthesize("", "af_sarah", 1.0f, false);
    ASSERT_TRUE(empty.ok());
    ASSERT_EQ(empty->timingChunks.size(), 1u);
    EXPECT_EQ(empty->timingChunks[0].tokenIDs, (std::vector<qint64>{0, 0}));

    // A phonemizer that is not the English one gives no source association.
    auto associated = engine->synthesizeWithSourceAssociation("abc", "af_sarah", 1.0f, false);
    ASSERT_TRUE(associated.ok());
    // The call succeeds with an empty optional, so a caller has to check both the result and the
    // value in it.
    EXPECT_FALSE(associated->has_value());
}

TEST(KokoroEngineTest, LongTextIsCutIntoChunksWithinTheLimit)
{
    ModelFixture fixture;
    auto engine = readyEngine(fixture);
    QString text;
    // Each pass adds 26 characters, so the loop stops at 50024 and left() cuts the text to exactly
    // 50000. The phonemizer has no script and returns the text unchanged.
    while (text.size() < 50000)
        text += QStringLiteral("one two three, four five. ");
    const auto [phonemes, chunks] = engine->phonemizeForSynthesis(text.left(50000), false);
    qint64 ids = 0;
    for (const TokenChunk& c : chunks) {
        ASSERT_LE(c.size(), 512u);
        ASSERT_EQ(c.front(), 0);
        ASSERT_EQ(c.back(), 0);
        // The two boundary ids are not symbols of the text and would spoil the comparison below.
        ids += qint64(c.size()) - 2;
    }
    // Every non-space symbol survives; only spaces at the cuts are dropped.
    EXPECT_GE(ids, qint64(phonemes.size()) - qint64(phonemes.count(u' ')));
    EXPECT_LE(ids, qint64(phonemes.size()));
    // A chunk holds at most 510 symbols, so 50000 symbols fill about 98 chunks; far fewer would
    // mean lost text.
    EXPECT_GT(chunks.size(), 90u);
}

TEST(KokoroEngineTest, BritishPhonemizerGivenAtConstructionIsUsed)
{
    ModelFixture fixture;
    auto american = std::make_shared<ScriptedPhonemizer>();
    auto british = std::make_shared<ScriptedPhonemizer>();
    auto engine = KokoroEngine::create(fixture.models(), american, british);
    ASSERT_TRUE(engine.ok());
    (*engine)->phonemizeForSynthesis("x", true);
    (*engine)->phonemizeForSynthesis("y", false);
    EXPECT_EQ(british->calls, std::vector<QString>{"x"});
    EXPECT_EQ(american->calls, std::vector<QString>{"y"});
}

TEST(KokoroEngineInferenceTest, TokenLimit)
{
    ModelFixture fixture({}, R"({"failLoad": true})");
    auto engine = KokoroEngine::create(fixture.models(), std::make_shared<ScriptedPhonemizer>());
    // The engine's load is bound to fail and nobody waits for it, yet the error is about length:
    // that check comes before the load matters.
    TokenChunk ids(513, 43);
    ids.front() = ids.back() = 0;
    auto r = KokoroEngineTestAccess::infer(**engine, ids);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(text(r.error()), "Text too long: 513 tokens exceeds maximum of 512");

    ModelFixture ok;
    auto ready = readyEngine(ok);
    // Leaves 512 ids, the largest length allowed. The new last id is 43, so the closing boundary
    // has to be set again.
    ids.pop_back();
    ids.back() = 0;
    EXPECT_TRUE(KokoroEngineTestAccess::infer(*ready, ids).ok());
}

TEST(KokoroEngineInferenceTest, LengthChecksAndReruns)
{
    struct Case {
        const char* name;
        QByteArray front, back;
        bool covers;
    };
    // The warm-up is the first frontend prediction of every engine.
    const Case cases[] = {
        {"agreeing on the third run", R"({"lengthMismatchRuns": 3})", R"({"extraAudioSamples": 600})", true},
        {"never agreeing: the third run's length is used", R"({"lengthMismatchRuns": 4})",
         R"({"extraAudioSamples": 600})", false},
        {"a length beyond the audio falls back to the durations", R"({"lengthMismatchRuns": 9})", {}, true},
    };
    for (const Case& c : cases) {
        ModelFixture fixture(c.front, c.back);
        auto engine = readyEngine(fixture);
        auto r = engine->synthesizeIPA("abcd", "af_sarah", 1.0f);
        ASSERT_TRUE(r.ok()) << c.name;
        EXPECT_EQ(coversAudio(r->timingChunks[0]), c.covers) << c.name;
    }
}

TEST(KokoroEngineInferenceTest, MissingOrMistypedOutputs)
{
    struct Case {
        QByteArray front, back;
        QString expected;
    };
    // Audio of type int32 is reported as if it were absent, while float16, tried after the loop,
    // is accepted.
    const Case cases[] = {
        {R"({"omitOutputs": ["har"]})", {}, "Kokoro inference failed: Missing frontend outputs"},
        {{}, R"({"omitOutputs": ["audio"]})", "Kokoro inference failed: Missing audio output"},
        {{}, R"({"audioElementType": "int32"})", "Kokoro inference failed: Missing audio output"},
        {{}, R"({"failPredict": true})", "Test backend prediction failed"},
    };
    for (const Case& c : cases) {
        ModelFixture fixture(c.front, c.back);
        auto engine = readyEngine(fixture);
        auto r = engine->synthesizeIPA("abc", "af_sarah", 1.0f);
        ASSERT_FALSE(r.ok()) << c.expected.toStdString();
        EXPECT_EQ(text(r.error()), c.expected);
        EXPECT_TRUE(engine->synthesizeIPA("abc", "af_sarah", 1.0f).error() == r.error()); // lock released
    }
    ModelFixture half({}, R"({"audioElementType": "float16"})");
    EXPECT_TRUE(readyEngine(half)->synthesizeIPA("abc", "af_sarah", 1.0f).ok());
}

TEST(KokoroSpeechStreamTest, EventsGapsAndFailures)
{
    ModelFixture fixture;
    auto engine = readyEngine(fixture);
    // An unknown voice is refused by speak itself, before there is a stream to read.
    EXPECT_FALSE(engine->speak("ab", "nobody", 1.0f, false).ok());
    EXPECT_FALSE(KokoroEngine::makePCMBuffer({}).has_value());

    auto stream = engine->speak(QString(300, u'a') + "." + QString(300, u'b'), "af_sarah", 1.0f, false);
    ASSERT_TRUE(stream.ok());
    std::vector<SpeakEvent> events;
    // An empty optional marks the end. The gap comes as an event of its own: sound, 2400 zeros,
    // sound.
    while (auto e = (*stream)->next())
        events.push_back(*e);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].audio.samples, std::vector<float>(2400, 0.0f));
    EXPECT_GT(events[0].audio.frameLength(), 0);
    EXPECT_LE(vz::tindrel::audio::peakAbsolute(events[2].audio.samples), 1.0f);
    for (const SpeakEvent& e : events) // no stream gain on the test model's tones either
        EXPECT_LT(vz::tindrel::audio::peakAbsolute(e.audio.samples),
                  1.05 * vz::ml::detail::testModelPeakLevel);

    ModelFixture failing({}, R"({"failPredict": true})");
    auto broken = readyEngine(failing);
    // Given a style vector, speak returns the stream itself with no result around it, so failures
    // can only arrive as events. The second chunk is still tried after the first fails.
    auto failed = broken->speak(QString(300, u'a') + "." + QString(300, u'b'), std::vector<float>(256, 0.1f),
                                1.0f, true);
    std::vector<SpeakEvent> failures;
    while (auto e = failed->next())
        failures.push_back(*e);
    ASSERT_EQ(failures.size(), 2u); // no gap after a failed chunk
    EXPECT_EQ(failures[0].kind, SpeakEvent::Kind::chunkFailed);
    EXPECT_EQ(text(*failures[1].error), "Test backend prediction failed");

    // Nothing to say: the stream ends at once.
    auto nothing = engine->speak(QString(600, u' '), "af_sarah", 1.0f, false);
    EXPECT_FALSE((*nothing)->next().has_value());
}
