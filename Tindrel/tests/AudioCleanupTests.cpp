/*
 * Pins the sample counts and levels that the audio cleanup must produce, using synthetic tones at
 * 24000 samples per second in place of speech. The two trim functions only return a count, so
 * their cases compare numbers; the other functions change the buffer in place, so their tests
 * inspect it afterwards or compare it with a copy taken before.
 */
#include "Tindrel/KokoroAudioCleanup.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace vz::tindrel::audio;

namespace {

// Silence, then a 300 Hz tone of amplitude 0.3 from `onset` up to `end`, `total` samples long.
std::vector<float> toneFrom(qint64 onset, qint64 end, qint64 total)
{
    std::vector<float> x(size_t(total), 0.0f);
    // One period is 24000 / 300 = 80 samples, with the phase counted from sample 0 and not from
    // the onset. Onset 1800 falls at 22.5 periods, so the tone starts near zero without a click.
    for (qint64 i = onset; i < end; ++i)
        x[size_t(i)] = float(0.3 * std::sin(2 * std::numbers::pi * 300.0 * double(i) / 24000.0));
    return x;
}

// Callers pass a start index well into the buffer, so that the filters' settling time does not
// count towards the peak.
double steadyAmplitude(const std::vector<float>& x, size_t from)
{
    float peak = 0;
    for (size_t i = from; i < x.size(); ++i)
        peak = std::max(peak, std::abs(x[i]));
    return peak;
}

} // namespace

TEST(AudioCleanupTest, LeadingTrim)
{
    // An onset of -1 stands for a fully silent buffer. The expected value is what gets removed,
    // the span less the part kept: 2400 - 960 = 1440 in the first case.
    struct Case {
        const char* name;
        qint64 span, onset;
        float speed;
        qint64 expected;
    };
    const Case cases[] = {
        {"onset at 1800 of 2400: keep raised to 960", 2400, 1800, 1.0f, 1440},
        {"silent span keeps 120", 2400, -1, 1.0f, 2280},
        {"onset at 600 of 3000: keep lowered to 2040", 3000, 600, 1.0f, 960},
        {"one-frame span: only noise windows", 600, 300, 1.0f, 480},
        {"loud from the start raises the threshold", 2400, 0, 1.0f, 2280},
        {"speed 2 lowers the bounds to 720…1020", 2400, 600, 2.0f, 1380},
        {"empty span", 0, 0, 1.0f, 0},
    };
    for (const Case& c : cases) {
        // Sound goes on for 4800 samples past the span, so even the empty span comes with a buffer
        // that is not empty.
        const qint64 total = c.span + 4800;
        const auto x =
            c.onset < 0 ? std::vector<float>(size_t(total), 0.0f) : toneFrom(c.onset, total, total);
        EXPECT_EQ(leadingTrimSampleCount(x, c.span, c.speed), c.expected) << c.name;
    }
}

TEST(AudioCleanupTest, TrailingTrim)
{
    // The trailing span starts at b = 9600 - 2400 = 7200. Expected values are again samples
    // removed: the first case removes 720 and so keeps 1680, a little past the tone's end at 1500
    // into the span.
    const qint64 total = 9600, span = 2400, b = total - span;
    struct Case {
        const char* name;
        qint64 toneEnd, span;
        float speed;
        qint64 expected;
    };
    const Case cases[] = {
        {"fall-off inside the span keeps up to it", b + 1500, span, 1.0f, 720},
        {"fall-off right at the boundary keeps the minimum 1200", b + 100, span, 1.0f, 1200},
        {"no fall-off keeps 1200", total, span, 1.0f, 1200},
        {"speed 2 caps the keep at 1200", b + 1500, span, 2.0f, 1200},
        {"one-frame span removes nothing", total - 300, 600, 1.0f, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(trailingTrimSampleCount(toneFrom(0, c.toneEnd, total), c.span, c.speed), c.expected)
            << c.name;
}

TEST(AudioCleanupTest, TrailingBurstIsSilencedOnlyAfterAQuietWindow)
{
    auto x = toneFrom(0, 4000, 6000); // speech, then silence ...
    for (int i = 5000; i < 5048; ++i)
        x[size_t(i)] = 0.5f; // ... and a click
    const auto before = x;
    silenceTrailingBurst(x);
    // The quiet window before the click starts at 4968: fade over 48 samples, then silence.
    EXPECT_LT(x[5000], 0.5f * (1 - 32.0f / 48) + 1e-6f);
    // The fade ends at 4968 + 48 = 5016, so the click's first 16 samples are only lowered and its
    // other 32 are zeroed.
    for (int i = 5016; i < 6000; ++i)
        ASSERT_EQ(x[size_t(i)], 0.0f) << i;
    for (int i = 0; i < 4968; ++i)
        ASSERT_EQ(x[size_t(i)], before[size_t(i)]) << i;

    // Sound up to the last sample leaves no quiet window, so the buffer must stay as it was.
    auto loud = toneFrom(0, 6000, 6000);
    const auto loudBefore = loud;
    silenceTrailingBurst(loud);
    EXPECT_EQ(loud, loudBefore);
}

TEST(AudioCleanupTest, ChunkFadesOverShortChunks)
{
    // With only 50 samples the two fades overlap over the whole chunk and their gains multiply:
    // sample 25 gets 25/50 in and 25/50 out, so 0.25.
    std::vector<float> x(50, 1.0f);
    applyChunkFades(x);
    EXPECT_EQ(x[0], 0.0f);
    EXPECT_FLOAT_EQ(x[25], 0.5f * 0.5f);
    EXPECT_NEAR(x[49], (49.0f / 50) * (1.0f / 50), 1e-6);
    std::vector<float> none;
    applyChunkFades(none);
}

TEST(AudioCleanupTest, OutputFilters)
{
    std::vector<float> dc(24000, 0.5f);
    applyOutputFilters(dc);
    EXPECT_LT(std::abs(dc.back()), 1e-4); // the DC blocker removes the offset

    // +2 dB at the equaliser's centre, unity far below it (the DC blocker passes 2500 Hz).
    auto sine = [](double hz) {
        std::vector<float> x(24000);
        for (size_t i = 0; i < x.size(); ++i)
            x[i] = float(0.25 * std::sin(2 * std::numbers::pi * hz * double(i) / 24000.0));
        return x;
    };
    // 2 dB is a factor of 10^(2/20), about 1.26; the first half second is left out of the
    // measurement.
    auto centre = sine(2500);
    applyOutputFilters(centre);
    EXPECT_NEAR(steadyAmplitude(centre, 12000) / 0.25, std::pow(10.0, 2.0 / 20), 0.03);
    auto low = sine(400);
    applyOutputFilters(low);
    EXPECT_NEAR(steadyAmplitude(low, 12000) / 0.25, 1.0, 0.04);

    std::vector<float> one{0.7f};
    applyOutputFilters(one);
    EXPECT_EQ(one[0], 0.7f);
}

TEST(AudioCleanupTest, FinalizeNormalisesThePeak)
{
    std::vector<float> zeros(1000, 0.0f);
    finalizeOutput(zeros);
    EXPECT_EQ(zeros, std::vector<float>(1000, 0.0f));
    // A lone sample is left alone and not raised to the 0.95 peak that the tone below reaches.
    std::vector<float> one{0.3f};
    finalizeOutput(one);
    EXPECT_EQ(one[0], 0.3f);
    auto tone = toneFrom(0, 24000, 24000);
    finalizeOutput(tone);
    EXPECT_FLOAT_EQ(peakAbsolute(tone), 0.95f);
}

TEST(AudioCleanupTest, StreamGainGuardsAgainstClipping)
{
    // A gain of 2 would take -0.6 to -1.2, so it is cut to 0.99 / 0.6 = 1.65 for the whole buffer,
    // which makes 0.2 into 0.33.
    std::vector<float> x{0.2f, -0.6f};
    applyStreamGain(x, 2.0f);
    EXPECT_FLOAT_EQ(x[1], -0.99f);
    EXPECT_FLOAT_EQ(x[0], 0.33f);
}
