/*
 * Runs the speech engine end to end against copies of the shipped payload and checks the audio,
 * the word timings, the readiness states and the log lines. The fixture copies the payload into a
 * temporary folder, and a test may then damage it or write switches for the test models before it
 * makes an engine. Requests are coroutines spawned on a ManualExecutor, and a recording wrapper
 * turns how each one ended into an Outcome while the fixture pumps the executor. Timing log lines
 * reach the tests through a message handler that shares a mutex-guarded list with them. The last
 * test stands apart: it reads the shipped payload directly and compares phonemizer output with the
 * vocabulary.
 */
#include "Kestrine/TindrelNativeEngine.h"

#include "platform/async/ManualExecutor.h"
#include "platform/unicode/Unicode.h"
#include "word-timing/tests/CueCoverage.h"

#include <QDirIterator>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/core/tests/TreePaths.h"
#include <mutex>

using namespace vz;

namespace {

// The word-timing log lines, in order.
std::mutex logMutex;
// Filled by captureTimingLog, which Qt calls on whichever thread logs, so both it and the reader
// hold logMutex.
std::vector<QString> timingLines;
QtMessageHandler previousHandler = nullptr;
// Installed for the whole suite. Messages of other categories end here: they are neither stored
// nor passed on to previousHandler.
void captureTimingLog(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    // The category is a plain C string that may be null. Wrapping it in QByteArray compares the
    // characters, not the pointers.
    if (context.category && QByteArray(context.category) == "vell.word-timing") {
        std::lock_guard lock(logMutex);
        timingLines.push_back(message);
    }
}

// Hands over the lines logged since the last call and leaves the list empty, so a test that loops
// over cases sees the lines of the current case alone.
std::vector<QString> takeTimingLines()
{
    std::lock_guard lock(logMutex);
    return std::exchange(timingLines, {});
}

// Copies file by file and recreates each file's folder, so an empty folder is not carried over.
// QFile::copy refuses to overwrite, so the target tree must be new.
void copyTree(const QString& from, const QString& to, bool lexicons = true)
{
    QDirIterator it(from, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString file = it.next();
        static const QStringList lexiconFiles{"us_gold.json", "us_silver.json", "gb_gold.json",
                                              "gb_silver.json"};
        // The match is on the bare file name, so a lexicon is left out at whatever depth it lies.
        if (!lexicons && lexiconFiles.contains(QFileInfo(file).fileName()))
            continue;
        // Swaps the root: with from "/a/b", the file "/a/b/voices/x.bin" gives "/voices/x.bin",
        // which is added to the new root. This needs a from without a trailing slash, or the
        // separator would be cut off too.
        const QString target = to + file.mid(from.size());
        QDir().mkpath(QFileInfo(target).absolutePath());
        // A copy that fails (a full disk) would otherwise pass for a damaged payload.
        QFile in(file);
        if (!in.copy(target))
            ADD_FAILURE() << "could not copy " << file.toStdString() << ": "
                          << in.errorString().toStdString();
    }
}

// Replaces the whole file. The parent folder must exist already, and a failure is reported without
// ending the test.
void write(const QString& path, const QByteArray& data)
{
    QFile f(path);
    // QFile buffers, so a full disk may show up only at the flush; without it the error would pass
    // unseen when f is destroyed.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(data) != data.size() || !f.flush())
        ADD_FAILURE() << "could not write " << path.toStdString() << ": " << f.errorString().toStdString();
}

// How a request ended. A success of a task that returns nothing shows as done with neither error
// nor cancelled set.
struct Outcome {
    std::optional<TindrelNativePCMResult> result;
    std::optional<QString> error;
    bool cancelled = false;
    std::optional<double> finishedAudioSeconds; // of a cancellation after an inference had ended
    bool done = false;
};

// Takes the task by value so that it lives in this coroutine's frame, but out by reference: the
// caller's Outcome must stay alive until the coroutine ends.
Task<void> record(Task<TindrelNativePCMResult> body, Outcome& out)
{
    try {
        out.result = co_await std::move(body);
    } catch (const SynthesisCancelledAfterInference& e) {
        // This case is caught ahead of the plain cancellation because it alone carries the length
        // of the audio that was made.
        out.cancelled = true;
        out.finishedAudioSeconds = e.audioSeconds;
    } catch (const CancellationError&) {
        out.cancelled = true;
    } catch (const DomainError& e) {
        out.error = e.message();
    }
    // Set last, after every handler, so whoever polls done finds the other fields final.
    out.done = true;
}

// The counterpart of record for prepare and unload, which yield no value.
Task<void> recordVoid(Task<void> body, Outcome& out)
{
    try {
        co_await std::move(body);
    } catch (const CancellationError&) {
        out.cancelled = true;
    } catch (const DomainError& e) {
        out.error = e.message();
    }
    out.done = true;
}

// Owns the executor, the temporary folder and the current payload copy. SetUp is also called by
// tests in their loops, to give each case a fresh payload and an empty log.
class TindrelNativeEngineTest : public ::testing::Test {
protected:
    // The mapped line of each synthesis is the debug level's.
    static void SetUpTestSuite()
    {
        // The handler and the debug rule last for the whole suite. TearDownTestSuite clears the
        // rule and puts the saved handler back, so other suites log as usual.
        previousHandler = qInstallMessageHandler(captureTimingLog);
        QLoggingCategory::setFilterRules(QStringLiteral("vell.word-timing.debug=true"));
    }
    static void TearDownTestSuite()
    {
        QLoggingCategory::setFilterRules(QString());
        qInstallMessageHandler(previousHandler);
    }

    void SetUp() override
    {
        // The counter gives each call its own folder, p1, p2 and so on, within one test. Damage
        // done to one copy cannot reach the next, and copyTree finds no file in its way.
        payload = dir.filePath(QString("p%1/model.tindrel-vell").arg(++copies));
        copyTree(vz::test::treePath(VZ_DEFAULT_PAYLOAD_DIR), payload, /*lexicons=*/false);
        // Small lexicons keep engine construction quick; the English test copies the real ones.
        for (const char* name : {"us_gold.json", "us_silver.json", "gb_gold.json", "gb_silver.json"})
            write(payload + "/" + name, R"({"hello": "həlˈO", "world": "wˈɜɹld"})");
        // Drops what earlier tests or rounds logged, so that counts of lines start from zero.
        takeTimingLines();
    }

    // Uses the payload path as it stands at the call, so it has to follow the SetUp and the damage
    // or switches meant for this engine.
    std::shared_ptr<TindrelNativeEngine> makeEngine()
    {
        return std::make_shared<TindrelNativeEngine>(payload, payload);
    }

    // Runs the loop, moving virtual time on in 25 ms steps while it waits for other threads.
    void drive(const Outcome& out, double realSeconds = 20)
    {
        // The limit is real time by the steady clock. A task that never ends gives up after
        // realSeconds with done still false, and the caller then gets an Outcome with nothing set.
        const auto until = std::chrono::steady_clock::now() + std::chrono::duration<double>(realSeconds);
        while (!out.done && std::chrono::steady_clock::now() < until) {
            // Returns early once the task is done; otherwise virtual time moves on, so that timers
            // and delays on the executor can fire.
            executor.runUntil([&] { return out.done; }, 0.005);
            executor.advance(0.025);
        }
    }

    Outcome synthesize(TindrelNativeEngine& engine, const QString& text, const QString& language,
                       float speed = 1.0f)
    {
        Outcome out;
        // The voice is fixed. The references to text and language stay valid because drive blocks
        // here while the coroutine runs.
        spawn(executor, record(engine.synthesize(text, "af_sarah", speed, language), out));
        drive(out);
        return out;
    }

    Outcome prepare(TindrelNativeEngine& engine)
    {
        Outcome out;
        spawn(executor, recordVoid(engine.prepare(), out));
        drive(out);
        return out;
    }

    // Writes the switches into a model's folder in the current payload. The file is replaced as a
    // whole, so a second call drops the earlier switches, and a later SetUp moves on to a copy
    // without them.
    void switches(const char* model, const QByteArray& json)
    {
        write(payload + "/" + model + "/test-model.json", json);
    }

    ManualExecutor executor;
    QTemporaryDir dir;
    QString payload;
    // Counts the SetUp calls of one test, since each test has its own fixture object.
    int copies = 0;
};

// Keeps the order of logging, which the tests rely on when they take the first or the last line.
std::vector<QString> linesStartingWith(const std::vector<QString>& lines, const char* prefix)
{
    std::vector<QString> out;
    for (const QString& l : lines)
        if (l.startsWith(QLatin1String(prefix)))
            out.push_back(l);
    return out;
}

} // namespace

// One engine serves all nine texts, so the later ones run on models that are already loaded. The
// tags mix upper and lower case, with and without a region.
TEST_F(TindrelNativeEngineTest, SynthesisesEnglishAndSpanishWithTimelinesOverEveryWord)
{
    for (const char* name : {"us_gold.json", "us_silver.json", "gb_gold.json", "gb_silver.json"}) {
        // QFile::copy does not overwrite, so the small lexicon that SetUp wrote has to go first.
        QFile::remove(payload + "/" + name);
        QFile::copy(vz::test::treePath(VZ_DEFAULT_PAYLOAD_DIR) + "/" + name, payload + "/" + name);
    }
    auto engine = makeEngine();
    struct Case {
        QString text, language;
    };
    for (const Case& c :
         {Case{"Hello there, this is a test of the engine.", "en-US"},
          Case{"Good morning from London.", "EN-gb"}, Case{"Hola, ¿cómo estás? Buenos días.", "es-ES"},
          Case{"Bonjour tout le monde.", "fr-CA"}, Case{"Buongiorno a tutti.", "it"},
          Case{"Bom dia a todos.", "PT-br"}, Case{"Guten Morgen.", "de"},
          // White space around a chunk, as a chunker or a preview may leave it.
          Case{"  Spaces around this chunk. \n", "en-US"}, Case{"Hola a todos.\n\n", "es"}}) {
        Outcome out = synthesize(*engine, c.text, c.language);
        ASSERT_TRUE(out.result) << c.language.toStdString() << ": " << out.error.value_or("?").toStdString();
        const TindrelNativePCMResult& r = *out.result;
        EXPECT_EQ(r.sampleRate, 24000);
        // Duration follows from the sample count alone: 48000 samples are 2 seconds.
        EXPECT_DOUBLE_EQ(r.durationSeconds, double(r.samples.size()) / 24000);
        ASSERT_TRUE(r.wordTiming) << c.language.toStdString();
        EXPECT_EQ(r.wordTiming->audioFrameCount(), qint64(r.samples.size()));
        EXPECT_EQ(r.wordTiming->sourceUTF16Length(), c.text.size());
        EXPECT_FALSE(r.wordTimingDiagnostic);
        test::expectCuesCoverEveryWord(c.text, *r.wordTiming);
    }
    EXPECT_EQ(engine->readiness(), TindrelNativeAdapterReadiness::ready);
    const auto mapped = linesStartingWith(takeTimingLines(), "word_timing mapped");
    // One line for each of the nine texts; a retry or a failed mapping would change the attempt
    // number or the count.
    ASSERT_EQ(mapped.size(), 9u);
    EXPECT_TRUE(mapped[0].contains("attempt=1 recovered=false")) << mapped[0].toStdString();
    // A digest of a text names the text where it is guessable: only with private logging on.
    EXPECT_TRUE(mapped[0].contains("fingerprint=<private>")) << mapped[0].toStdString();
    EXPECT_FALSE(mapped[0].contains(
        TindrelNativeEngine::textFingerprint("Hello there, this is a test of the engine.").toUtf8()));
}

// Each case spoils one asset, and prepare must report the same error and readiness for all of
// them.
TEST_F(TindrelNativeEngineTest, PrepareChecksThePayload)
{
    struct Case {
        const char* name;
        std::function<void(const QString&)> damage;
    };
    const Case cases[] = {
        {"voice missing", [](const QString& p) { QFile::remove(p + "/voices/af_sarah.bin"); }},
        {"frontend is a file",
         [](const QString& p) {
             // The folder must be gone before a file can take its name.
             QDir(p + "/kokoro_frontend.mlmodelc").removeRecursively();
             write(p + "/kokoro_frontend.mlmodelc", "x");
         }},
        {"frontend is a link",
         [](const QString& p) {
             // The model itself stays intact under another name and the link leads to it, so what
             // the engine refuses here is the link, not missing content.
             QDir(p + "/kokoro_frontend.mlmodelc")
                 .rename(p + "/kokoro_frontend.mlmodelc", p + "/real.mlmodelc");
             QFile::link(p + "/real.mlmodelc", p + "/kokoro_frontend.mlmodelc");
         }},
    };
    for (const Case& c : cases) {
        // A fresh copy for each case; otherwise the second case would fail because of the voice
        // that the first one removed.
        SetUp();
        c.damage(payload);
        auto engine = makeEngine();
        Outcome out = prepare(*engine);
        ASSERT_TRUE(out.error) << c.name;
        // The message shows the path in its cleaned form, so the expected text is cleaned the same
        // way.
        EXPECT_EQ(*out.error, "Kokoro assets are unavailable at " + QDir::cleanPath(payload) + ".") << c.name;
        EXPECT_EQ(engine->readiness(), TindrelNativeAdapterReadiness::assetsUnavailable) << c.name;
    }

    // A ready engine does not look at the payload again.
    SetUp();
    auto engine = makeEngine();
    ASSERT_FALSE(prepare(*engine).error);
    QFile::remove(payload + "/voices/af_sarah.bin");
    EXPECT_FALSE(prepare(*engine).error);
    EXPECT_EQ(engine->readiness(), TindrelNativeAdapterReadiness::ready);
}

// Covers a load that fails by itself and one whose waiter is cancelled. Both end as failed, and
// the second shows that failed is not final.
TEST_F(TindrelNativeEngineTest, FailedLoadAndCancelledWait)
{
    switches("kokoro_backend.mlmodelc", R"({"failLoad": true})");
    auto broken = makeEngine();
    Outcome failed = prepare(*broken);
    ASSERT_TRUE(failed.error);
    EXPECT_TRUE(failed.error->startsWith("Test model load failed"));
    EXPECT_EQ(broken->readiness(), TindrelNativeAdapterReadiness::failed);

    // Replaces the failLoad switch. The new engine then loads slowly enough to be cancelled on the
    // way.
    switches("kokoro_backend.mlmodelc", R"({"loadDelaySeconds": 0.3})");
    auto slow = makeEngine();
    Outcome waiting;
    auto handle = spawn(executor, recordVoid(slow->prepare(), waiting));
    // Without this wait the cancel could arrive before the load had begun.
    executor.runUntil([&] { return slow->readiness() == TindrelNativeAdapterReadiness::loading; }, 5);
    // The condition is never true, so each round uses its full wait. Four rounds move virtual time
    // on by 100 ms, short of the 0.3 s load delay, and the cancel lands in the middle of the load.
    for (int i = 0; i < 4; ++i) {
        executor.runUntil([] { return false; }, 0.005);
        executor.advance(0.025);
    }
    handle.cancel();
    drive(waiting);
    EXPECT_TRUE(waiting.cancelled);
    // A cancelled load must not leave the engine stuck in loading.
    EXPECT_EQ(slow->readiness(), TindrelNativeAdapterReadiness::failed);
    // The next request loads again and completes.
    Outcome again = synthesize(*slow, "Hola.", "es");
    EXPECT_TRUE(again.result);
    EXPECT_EQ(slow->readiness(), TindrelNativeAdapterReadiness::ready);
}

// After an unload no prepare is needed: the next synthesis brings the models back by itself.
TEST_F(TindrelNativeEngineTest, UnloadThenRequestLoadsAgain)
{
    auto engine = makeEngine();
    ASSERT_TRUE(synthesize(*engine, "Hola.", "es").result);
    Outcome unloaded;
    spawn(executor, recordVoid(engine->unload(), unloaded));
    drive(unloaded);
    EXPECT_EQ(engine->readiness(), TindrelNativeAdapterReadiness::unloaded);
    EXPECT_TRUE(synthesize(*engine, "Hola otra vez.", "es").result);
    EXPECT_EQ(engine->readiness(), TindrelNativeAdapterReadiness::ready);
}

TEST_F(TindrelNativeEngineTest, AttemptLoop)
{
    // The warm-up takes three frontend runs (the lane's throw-away synthesis while the lengths mismatch;
    // the engine makes none at load for the service) and every attempt three: 6 mismatching runs reject
    // the first attempt, 9 the first two, 12 all three.
    struct Case {
        int mismatchRuns;
        size_t rejected;
        bool recovered;
    };
    for (const Case& c : {Case{6, 1, true}, Case{9, 2, true}, Case{12, 3, false}}) {
        // New payload, new engine and empty log for each count, so the warm-up runs come again and
        // use up their share of the mismatches.
        SetUp();
        switches("kokoro_frontend.mlmodelc",
                 QByteArray("{\"lengthMismatchRuns\": ") + QByteArray::number(c.mismatchRuns) + "}");
        switches("kokoro_backend.mlmodelc", R"({"extraAudioSamples": 600})");
        auto engine = makeEngine();
        Outcome out = synthesize(*engine, "Hola mundo.", "es", 1.25f);
        ASSERT_TRUE(out.result) << c.mismatchRuns;
        const TindrelNativePCMResult& r = *out.result;
        ASSERT_TRUE(r.wordTimingDiagnostic);
        const WordTimingAnomalyDiagnostic& d = *r.wordTimingDiagnostic;
        // Only rejected attempts are listed. With 6 mismatching runs the list holds one entry,
        // although two attempts were made.
        EXPECT_EQ(d.attempts.size(), c.rejected);
        EXPECT_EQ(d.recovered, c.recovered);
        EXPECT_EQ(d.voiceID, "af_sarah");
        // Exact comparison holds because 1.25 has an exact binary form.
        EXPECT_EQ(d.speed, 1.25f);
        EXPECT_EQ(d.textFingerprint, TindrelNativeEngine::textFingerprint("Hola mundo."));
        EXPECT_EQ(d.attempts[0].reason, WordTimingAttemptDiagnostic::Reason::implausibleDurationCoverage);
        EXPECT_EQ(d.attempts[0].sampleCount, d.attempts[0].timingChunks[0].outputEndSample);
        // The diagnostic is there whether or not the engine recovered, while the timeline exists
        // only if a later attempt was accepted.
        EXPECT_EQ(r.wordTiming.has_value(), c.recovered);
        EXPECT_TRUE(d.encodedJSON().ok());

        const auto lines = takeTimingLines();
        const auto rejected = linesStartingWith(lines, "word_timing rejected");
        const auto retries = linesStartingWith(lines, "word_timing retry");
        ASSERT_EQ(rejected.size(), c.rejected);
        // A retry line follows each rejection that has another attempt after it: 6 runs give one
        // of each, 9 give two of each, and 12 give three rejections but two retries, as nothing
        // follows the third.
        EXPECT_EQ(retries.size(), c.recovered ? c.rejected : c.rejected - 1);
        EXPECT_TRUE(retries[0].contains("nextAttempt=2 reason=implausibleDurationCoverage"))
            << retries[0].toStdString();
        EXPECT_TRUE(rejected[0].contains("retry=true"));
        if (c.recovered) {
            const auto mapped = linesStartingWith(lines, "word_timing mapped");
            ASSERT_EQ(mapped.size(), 1u);
            // The accepted attempt comes right after the rejected ones: attempt 2 for 6 runs,
            // attempt 3 for 9.
            EXPECT_TRUE(mapped[0].contains(QString("attempt=%1 recovered=true").arg(c.rejected + 1)));
        } else {
            EXPECT_TRUE(rejected.back().contains("retry=false"));
            const auto exhausted = linesStartingWith(lines, "word_timing exhausted");
            ASSERT_EQ(exhausted.size(), 1u);
            EXPECT_TRUE(exhausted[0].contains("attempts=3 reason=implausibleDurationCoverage"));
            EXPECT_TRUE(exhausted[0].contains("cues=none lastCueEnd=none fallback=chunk"));
            // The first attempt's audio is returned.
            EXPECT_EQ(qint64(r.samples.size()), d.attempts[0].sampleCount);
        }
    }
}

// A timeline the mapper cannot build ends after one attempt, unlike the length mismatch, which
// gets up to three. The audio is still returned, without word timing.
TEST_F(TindrelNativeEngineTest, MapperRejectionIsNotRetried)
{
    write(payload + "/vocab_index.json", R"({"ʔ": 148})"); // nothing the text uses has an id
    auto engine = makeEngine();
    Outcome out = synthesize(*engine, "Hola mundo.", "es");
    ASSERT_TRUE(out.result);
    EXPECT_FALSE(out.result->wordTiming);
    EXPECT_FALSE(out.result->samples.empty());
    ASSERT_TRUE(out.result->wordTimingDiagnostic);
    const auto& attempts = out.result->wordTimingDiagnostic->attempts;
    ASSERT_EQ(attempts.size(), 1u);
    EXPECT_EQ(attempts[0].reason, WordTimingAttemptDiagnostic::Reason::mapperRejected);
    EXPECT_EQ(attempts[0].mapperError, "emptyTimeline");
    const auto lines = takeTimingLines();
    EXPECT_EQ(linesStartingWith(lines, "word_timing retry").size(), 0u);
    ASSERT_EQ(linesStartingWith(lines, "word_timing exhausted").size(), 1u);
    EXPECT_TRUE(
        linesStartingWith(lines, "word_timing exhausted")[0].contains("attempts=1 reason=mapperRejected"));
}

// Odd input must still give audio rather than an error. The timeline flag is false where the text
// holds nothing to speak, since there is no word to time.
TEST_F(TindrelNativeEngineTest, BadInput)
{
    auto engine = makeEngine();
    struct Case {
        const char* name;
        QString text, language;
        float speed;
        bool timeline;
    };
    const Case cases[] = {
        {"empty text", "", "en-US", 1.0f, false},
        {"only whitespace", " \n\t ", "es", 1.0f, false},
        {"nothing pronounceable", "🙂 🙂", "es", 1.0f, false},
        {"unknown language takes the English route", "Hello world.", "xx-YY", 1.0f, true},
        {"speed 0 is clamped", "Hola mundo.", "es", 0.0f, true},
        {"speed NaN", "Hola mundo.", "es", std::nanf(""), true},
        {"speed 10 is clamped", "Hola mundo.", "es", 10.0f, true},
    };
    for (const Case& c : cases) {
        Outcome out = synthesize(*engine, c.text, c.language, c.speed);
        ASSERT_TRUE(out.result) << c.name << ": " << out.error.value_or("").toStdString();
        EXPECT_FALSE(out.result->samples.empty()) << c.name;
        EXPECT_EQ(out.result->wordTiming.has_value(), c.timeline) << c.name;
        // Not each case has a diagnostic, but one that exists must encode. JSON has no form for
        // NaN, which makes the NaN speed the telling case.
        if (out.result->wordTimingDiagnostic)
            EXPECT_TRUE(out.result->wordTimingDiagnostic->encodedJSON().ok()) << c.name;
    }
}

// A missing model output is an error for the caller, not a timing anomaly: there is no result to
// fall back on, and no timing line is logged.
TEST_F(TindrelNativeEngineTest, InferenceFailuresPassThrough)
{
    switches("kokoro_backend.mlmodelc", R"({"omitOutputs": ["audio"]})");
    auto engine = makeEngine();
    Outcome out = synthesize(*engine, "Hola.", "es");
    ASSERT_TRUE(out.error);
    EXPECT_EQ(*out.error, "Kokoro inference failed: Missing audio output");
    EXPECT_EQ(takeTimingLines().size(), 0u);
}

TEST_F(TindrelNativeEngineTest, CancellationDuringInferenceLetsItFinish)
{
    auto engine = makeEngine();
    // Loads first, so that the cancel below meets the synthesis and not the load.
    ASSERT_FALSE(prepare(*engine).error);
    Outcome out;
    auto handle =
        spawn(executor, record(engine->synthesize(QString(400, u'a'), "af_sarah", 1.0f, "es"), out));
    executor.runUntilIdle(); // the request is now on the lane
    handle.cancel();
    drive(out);
    EXPECT_TRUE(out.cancelled);
    // Once the lane had started the inference it ran to its end, and the cancellation says how much
    // audio it made (a job the lane had not started yet is skipped).
    if (out.finishedAudioSeconds)
        EXPECT_GT(*out.finishedAudioSeconds, 0);
    // A cancelled request logs neither a mapped nor a rejected line.
    EXPECT_EQ(takeTimingLines().size(), 0u);
}

// Every symbol the phonemizers emit for ordinary text has a token id in the shipped vocabulary, so
// nothing they say is silently dropped by the encoder.
TEST(DefaultPayloadTest, VocabularyCoversThePhonemizers)
{
    // The path is joined by literal concatenation, so the macro must expand to a string literal.
    QFile file(vz::test::treePath(VZ_DEFAULT_PAYLOAD_DIR "/vocab_index.json"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    auto tokenizer = tindrel::Tokenizer::fromJson(file.readAll());
    ASSERT_TRUE(tokenizer.ok());
    const QHash<QString, int>& vocab = tokenizer->vocab;
    EXPECT_TRUE(vocab.contains("T"));

    // Looks up each symbol by Unicode scalar. One outside the basic plane takes two UTF-16 units
    // and is looked up whole, not as two surrogate halves.
    auto expectKnown = [&](const QString& phonemes, const QString& source) {
        for (const unicode::Scalar& s : unicode::scalars(phonemes)) {
            const QString symbol = phonemes.mid(s.offset, s.width);
            // The marker handed to EnglishG2P below is exempt from the check.
            if (symbol == tindrel::KokoroEngine::unknownWordMarker)
                continue;
            EXPECT_TRUE(vocab.contains(symbol))
                << "U+" << QString::number(uint(s.value), 16).toStdString() << " in " << source.toStdString();
        }
    };
    const QString resources = vz::test::treePath(VZ_DEFAULT_PAYLOAD_DIR);
    for (bool british : {false, true}) {
        tindrel::EnglishG2P g2p(british, tindrel::KokoroEngine::unknownWordMarker, resources);
        // The payload built with the real lexicon ships the homograph models beside it.
        if (QFile::exists(resources + QStringLiteral("/us_gold.lexicon")))
            EXPECT_NE(g2p.homographs(), nullptr);
        // The texts bring in homographs, numbers, money, ordinals, a year, curly quotes, dashes
        // and an ellipsis, so that punctuation and spelled-out figures are checked as well as
        // plain words.
        for (const char* text :
             {"Hello there, this is a test of the engine.", "The quick brown fox jumps over the lazy dog!",
              "The pipes were made of lead, and she will lead the way.",
              "I bought 3 apples for $2.50 on the 21st of June, 1999.", "Would you like tea?",
              "She said “thoughtfully” — then paused… and laughed.", "Measure the thin, rough fabric."})
            expectKnown(g2p.phonemize(QString::fromUtf8(text)), QString::fromUtf8(text));
    }
    // Each text mixes accented letters with the punctuation of its language, such as inverted
    // marks, guillemets and both forms of apostrophe.
    const std::pair<KokoroLatinLanguage, const char*> latin[] = {
        {KokoroLatinLanguage::spanish, "¿Dónde está la estación? ¡Mañana llueve! «Sí», dijo el niño."},
        {KokoroLatinLanguage::french,
         "Où est la gare ? « Les enfants » jouent dans le jardin, c’est très beau."},
        {KokoroLatinLanguage::italian, "Dov'è la stazione? Gli gnocchi sono buonissimi, grazie."},
        {KokoroLatinLanguage::portuguese, "Onde fica a estação? Não sei, mas amanhã vou lá com a minha mãe."},
    };
    for (const auto& [language, text] : latin) {
        const QString t = QString::fromUtf8(text);
        // The text goes through the mapper's preprocessing before it is phonemized, while a
        // failure message shows the text as written here.
        expectKnown(
            KokoroLatinPhonemizer(language).projection(TindrelWordTimingMapper::preprocessedText(t)).phonemes,
            t);
    }
}
