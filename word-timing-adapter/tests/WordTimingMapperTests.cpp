#include "word-timing-adapter/KokoroWordTimingDurationCoverage.h"
#include "word-timing-adapter/KokoroWordTimingRecoveryPolicy.h"
#include "word-timing-adapter/TindrelWordTimingMapper.h"

#include "platform/unicode/Unicode.h"

#include <gtest/gtest.h>

using namespace vz;
using namespace vz::tindrel;
using Kind = WordTimingValidationError::Kind;

namespace {

const QHash<QString, int> vocabulary = [] {
    QHash<QString, int> v;
    int id = 20;
    for (QChar c : QStringLiteral("abcdefhiklmnoprstuvwzɑɔəɛɪʊɹ"))
        v.insert(QString(c), id++);
    v.insert(".", 4);
    v.insert(",", 3);
    v.insert(" ", 16);
    return v;
}();

struct Word {
    QString text, phonemes, whitespace;
};

// Tokens laid end to end: their text plus whitespace is the preprocessed text.
SynthesisPhonemeProjection projectionOf(const std::vector<Word>& words)
{
    SynthesisPhonemeProjection p;
    for (const Word& w : words) {
        p.tokens.push_back({w.text, p.preprocessedText.size(), w.text.size(), w.phonemes, w.whitespace});
        p.preprocessedText += w.text + w.whitespace;
        p.phonemes += w.phonemes + w.whitespace;
    }
    return p;
}

// One inference over the phonemes: every known scalar lasts `frames` frames, boundaries 4 frames,
// the leading trim cuts `lead` samples and the audio is exactly covered.
SynthesisResult synthesisOf(const QString& phonemes, qint64 frames = 2, qint64 lead = 0)
{
    SynthesisTimingChunk c;
    c.tokenIDs.push_back(0);
    for (const auto& s : unicode::scalars(phonemes))
        if (auto it = vocabulary.constFind(phonemes.mid(s.offset, s.width)); it != vocabulary.constEnd())
            c.tokenIDs.push_back(*it);
    c.tokenIDs.push_back(0);
    qint64 total = 0;
    for (size_t j = 0; j < c.tokenIDs.size(); ++j) {
        const qint64 d = j == 0 || j + 1 == c.tokenIDs.size() ? 4 : frames;
        c.tokenDurations.push_back(d);
        total += d;
    }
    c.leadingTrimSamples = lead;
    c.outputEndSample = 600 * total - lead;
    SynthesisResult r;
    r.samples.assign(size_t(c.outputEndSample), 0.1f);
    r.phonemes = phonemes;
    r.timingChunks.push_back(c);
    return r;
}

std::vector<UTF16TextRange> ranges(const WordTimingTimeline& t)
{
    std::vector<UTF16TextRange> out;
    for (const auto& c : t.cues())
        out.push_back(c.sourceRange);
    return out;
}

Result<WordTimingTimeline, WordTimingMapperError> map(const QString& source, const std::vector<Word>& words,
                                                      std::optional<SynthesisResult> synthesis = std::nullopt,
                                                      const QHash<QString, int>& vocab = vocabulary)
{
    const auto g2p = projectionOf(words);
    return TindrelWordTimingMapper::makeTimeline(source, g2p,
                                                 synthesis ? *synthesis : synthesisOf(g2p.phonemes), vocab);
}

} // namespace

TEST(WordTimingMapperTest, Preprocessing)
{
    struct Case {
        QString in, out;
    };
    for (const Case& c : {Case{"50% off", "50 percent off"}, Case{"A&B+C@D", "A andB plusC atD"},
                          Case{"see [docs](target) now", "see docs now"}, Case{"[a]()", "a"},
                          Case{"[](x) [unclosed](", "[](x) [unclosed]("}, Case{"plain", "plain"},
                          Case{" \t50% off \n", "50 percent off"}, Case{" \n ", ""}, Case{"%", " percent"}})
        EXPECT_EQ(TindrelWordTimingMapper::preprocessedText(c.in), c.out) << c.in.toStdString();
}

TEST(WordTimingMapperTest, PercentMapsBackToItsSignAndMergesWithTheNumber)
{
    auto t = map("50% off", {{"50", "fɪfti", " "}, {"percent", "pəɹsɛnt", " "}, {"off", "ɔf", ""}});
    ASSERT_TRUE(t.ok()) << t.error().description().toStdString();
    EXPECT_EQ(ranges(*t), (std::vector<UTF16TextRange>{{0, 3}, {4, 3}}));
    EXPECT_EQ(t->cues()[0].provenance, WordTimingProvenance::normalizedExpansion);
    EXPECT_EQ(t->cues()[1].provenance, WordTimingProvenance::engineNative);
    EXPECT_EQ(t->sampleRate(), 24000.0);
    EXPECT_TRUE(t->supportsPreciseNavigation());
    // Boundary of 4 frames, then 2 frames per phoneme: "fɪfti" starts at 2400.
    EXPECT_EQ(t->cues()[0].startFrame, 2400);
}

TEST(WordTimingMapperTest, LinkCoversTheWholeLink)
{
    auto t = map("[docs](target)", {{"docs", "dɑks", ""}});
    ASSERT_TRUE(t.ok());
    EXPECT_EQ(ranges(*t), (std::vector<UTF16TextRange>{{0, 14}}));
}

TEST(WordTimingMapperTest, MergesAndSeparations)
{
    struct Case {
        const char* name;
        QString source;
        std::vector<Word> words;
        std::vector<UTF16TextRange> expected;
    };
    const Case cases[] = {
        {"two tokens of one word",
         "don't go",
         {{"do", "do", ""}, {"n't", "nt", " "}, {"go", "ɡo", ""}},
         {{0, 5}, {6, 2}}},
        {"hyphenated", "well-known", {{"well", "wɛl", ""}, {"-", "", ""}, {"known", "non", ""}}, {{0, 10}}},
        {"line break separates", "one\ntwo", {{"one", "wan", "\n"}, {"two", "tu", ""}}, {{0, 3}, {4, 3}}},
        {"punctuation gives no cue but advances",
         "hi, there.",
         {{"hi", "hi", ""}, {",", ",", " "}, {"there", "ðɛɹ", ""}, {".", ".", ""}},
         {{0, 2}, {4, 5}}},
    };
    for (const Case& c : cases) {
        auto t = map(c.source, c.words);
        ASSERT_TRUE(t.ok()) << c.name << ": " << t.error().description().toStdString();
        EXPECT_EQ(ranges(*t), c.expected) << c.name;
    }
}

TEST(WordTimingMapperTest, SurroundingWhitespaceIsTrimmedAsThePhonemizerTrimsIt)
{
    // The phonemizer never sees the spaces and line breaks around a chunk; the cues still point into
    // the text as it was sent.
    auto t = map("  hi there. \n", {{"hi", "hi", " "}, {"there", "ðɛɹ", ""}, {".", ".", ""}});
    ASSERT_TRUE(t.ok()) << t.error().description().toStdString();
    EXPECT_EQ(ranges(*t), (std::vector<UTF16TextRange>{{2, 2}, {5, 5}}));
    EXPECT_EQ(t->sourceUTF16Length(), 13);
}

TEST(WordTimingMapperTest, PhonemeSpans)
{
    // A 2400-sample lead trim swallows the boundary token: the first phoneme starts at 0.
    auto trimmed = map("ab", {{"ab", "ab", ""}}, synthesisOf("ab", 2, 2400));
    ASSERT_TRUE(trimmed.ok());
    EXPECT_EQ(trimmed->cues()[0].startFrame, 0);

    // Trimming into the first phoneme drops it; the cue starts with the second one.
    auto into = map("ab", {{"ab", "ab", ""}}, synthesisOf("ab", 2, 3600));
    ASSERT_TRUE(into.ok());
    EXPECT_EQ(into->cues()[0].startFrame, 0);
    EXPECT_EQ(into->cues()[0].endFrame, 1200);

    // A zero-duration phoneme lasts one sample.
    auto zero = synthesisOf("ab");
    zero.timingChunks[0].tokenDurations = {4, 0, 0, 4};
    zero.timingChunks[0].outputEndSample = 4800;
    zero.samples.assign(4800, 0.1f);
    auto z = map("ab", {{"ab", "ab", ""}}, zero);
    ASSERT_TRUE(z.ok());
    EXPECT_EQ(z->cues()[0].startFrame, 2400);
    EXPECT_EQ(z->cues()[0].endFrame, 2401);
}

TEST(WordTimingMapperTest, Rejections)
{
    struct Case {
        const char* name;
        Result<WordTimingTimeline, WordTimingMapperError> result;
        Kind kind;
        bool retried;
    };
    auto countMismatch = synthesisOf("ab");
    countMismatch.timingChunks[0].tokenDurations.pop_back();
    auto longAudio = synthesisOf("ab");
    longAudio.samples.resize(200000, 0.0f);
    auto badPhonemes = projectionOf({{"ab", "ab", ""}});
    badPhonemes.phonemes += "x";
    const Case cases[] = {
        {"empty vocabulary matches nothing", map("ab", {{"ab", "ab", ""}}, std::nullopt, {}),
         Kind::emptyTimeline, false},
        {"phonemizer dropped a word", map("ab cd", {{"ab", "ab", ""}}), Kind::invalidSourceLength, false},
        {"token counts differ", map("ab", {{"ab", "ab", ""}}, countMismatch), Kind::invalidAudioFrameCount,
         false},
        {"cues end early in long audio", map("ab", {{"ab", "ab", ""}}, longAudio),
         Kind::implausibleAudioCoverage, true},
        {"phonemes do not add up",
         TindrelWordTimingMapper::makeTimeline("ab", badPhonemes, synthesisOf("ab"), vocabulary),
         Kind::invalidSourceLength, false},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.result.ok()) << c.name;
        ASSERT_TRUE(c.result.error().validation) << c.name;
        EXPECT_EQ(c.result.error().validation->kind, c.kind) << c.name;
        EXPECT_EQ(KokoroWordTimingRecoveryPolicy::shouldRetry(c.result.error()), c.retried) << c.name;
    }
    EXPECT_FALSE(KokoroWordTimingRecoveryPolicy::shouldRetry(
        WordTimingMapperError::of(WordTimingValidationError::invalidSourceRange(0))));
    EXPECT_TRUE(KokoroWordTimingRecoveryPolicy::shouldRetry(
        WordTimingMapperError::of(WordTimingValidationError::implausibleDurationCoverage(1, 2))));
    EXPECT_FALSE(KokoroWordTimingRecoveryPolicy::shouldRetry(WordTimingMapperError{std::nullopt, "x"}));
}

TEST(DurationCoverageTest, SpanPlusTrimsMustEqualTheDurations)
{
    SynthesisResult r;
    r.samples.assign(6000, 0.1f);
    SynthesisTimingChunk c{{0, 20, 0}, {3, 4, 3}, 0, 5000, 600, 400};
    r.timingChunks = {c};
    EXPECT_EQ(KokoroWordTimingDurationCoverage::durationFrameSum(r), 10);
    EXPECT_TRUE(KokoroWordTimingDurationCoverage::validate(r).ok());
    r.timingChunks[0].trailingTrimSamples = 401;
    auto off = KokoroWordTimingDurationCoverage::validate(r);
    ASSERT_FALSE(off.ok());
    EXPECT_EQ(off.error(), WordTimingValidationError::implausibleDurationCoverage(10, 6000));
    r.samples.clear();
    r.timingChunks[0].trailingTrimSamples = 400;
    EXPECT_FALSE(KokoroWordTimingDurationCoverage::validate(r).ok());
}
