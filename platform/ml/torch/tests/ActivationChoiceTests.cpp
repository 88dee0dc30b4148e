// The choice between bfloat16 and float32 activations from the runs' own times.
#include "platform/ml/torch/detail/ActivationChoice.h"

#include <gtest/gtest.h>

using namespace vz::ml::kokoro;

namespace {

// Runs `frames`-long chunks through the trials, each form taking the given seconds per run (the first,
// cold run is taken as `cold`), and returns what the class settles on.
std::optional<Activations> settle(ActivationChoice& choice, std::int64_t frames, std::vector<double> compact,
                                  std::vector<double> full, double cold = 100)
{
    std::size_t c = 0, f = 0;
    choice.record(choice.next(frames), frames, cold);
    for (int run = 0; run < 2 * ActivationChoice::trialsPerForm && !choice.settled(frames); ++run) {
        const Activations form = choice.next(frames);
        const double seconds = form == Activations::compact ? compact.at(c++) : full.at(f++);
        choice.record(form, frames, seconds);
    }
    EXPECT_EQ(c, std::size_t(ActivationChoice::trialsPerForm));
    EXPECT_EQ(f, std::size_t(ActivationChoice::trialsPerForm));
    return choice.settled(frames);
}

} // namespace

TEST(ActivationChoice, KeepsFloat32OnlyWhenItsBestRunIsClearlyFaster)
{
    const struct {
        const char* what;
        std::vector<double> compact, full;
        Activations expected;
    } cases[] = {
        {"float32 clearly faster", {1.0, 1.0, 1.0}, {0.8, 0.8, 0.8}, Activations::full},
        {"float32 faster by less than the margin", {1.0, 1.0, 1.0}, {0.97, 0.97, 0.97}, Activations::compact},
        {"bfloat16 faster", {0.8, 0.8, 0.8}, {1.0, 1.0, 1.0}, Activations::compact},
        // A busy machine makes single runs slow: the best run of each form decides.
        {"bfloat16 faster, two of its runs held up", {5.0, 0.8, 4.0}, {1.0, 1.0, 1.0}, Activations::compact},
        {"float32 faster, two of its runs held up", {1.0, 1.0, 1.0}, {0.8, 9.0, 3.0}, Activations::full},
    };
    for (const auto& c : cases) {
        ActivationChoice choice;
        EXPECT_EQ(settle(choice, 300, c.compact, c.full), c.expected) << c.what;
        EXPECT_EQ(choice.next(300), c.expected) << c.what;
        choice.record(c.expected == Activations::full ? Activations::compact : Activations::full, 300, 1e-6);
        EXPECT_EQ(choice.next(300), c.expected) << c.what << ": a settled class stays settled";
    }
}

TEST(ActivationChoice, TheFormsAlternateAndTheColdRunIsNotCounted)
{
    ActivationChoice choice;
    // The cold run, however slow, counts for neither form.
    EXPECT_EQ(choice.next(100), Activations::compact);
    choice.record(Activations::compact, 100, 1000);
    std::vector<Activations> order;
    for (int run = 0; run < 2 * ActivationChoice::trialsPerForm; ++run) {
        order.push_back(choice.next(100));
        choice.record(order.back(), 100, order.back() == Activations::compact ? 1.0 : 0.9);
    }
    const std::vector<Activations> alternating{Activations::compact, Activations::full,
                                               Activations::compact, Activations::full,
                                               Activations::compact, Activations::full};
    EXPECT_EQ(order, alternating);
    EXPECT_EQ(choice.settled(100), Activations::full);
}

TEST(ActivationChoice, LengthClassesChooseApartAndTimesArePerFrame)
{
    ActivationChoice choice;
    // Short chunks: float32 faster; middle ones: bfloat16, as on a processor whose caches hold a short
    // chunk's activations either way.
    EXPECT_EQ(settle(choice, 60, {1.0, 1.0, 1.0}, {0.8, 0.8, 0.8}), Activations::full);
    EXPECT_FALSE(choice.settled(400));
    EXPECT_EQ(settle(choice, 400, {1.0, 1.0, 1.0}, {1.2, 1.2, 1.2}), Activations::compact);
    EXPECT_EQ(choice.next(100), Activations::full);
    EXPECT_EQ(choice.next(500), Activations::compact);
    // Long chunks keep bfloat16 for its memory, whatever their runs take: no float32 trial.
    for (std::int64_t frames : {ActivationChoice::longestTrialFrames + 1, std::int64_t(1200)}) {
        for (int run = 0; run < 8; ++run) {
            EXPECT_EQ(choice.next(frames), Activations::compact) << frames;
            choice.record(Activations::compact, frames, 100.0);
        }
        EXPECT_EQ(choice.settled(frames), Activations::compact);
    }

    // Within a class, runs of different lengths compare per frame: bfloat16's runs are twice as long
    // and take 1.8 times as long, so it is the faster form.
    ActivationChoice mixed;
    std::int64_t frames[] = {200, 400};
    mixed.record(Activations::compact, 300, 100);
    for (int run = 0; run < 2 * ActivationChoice::trialsPerForm; ++run) {
        const Activations form = mixed.next(300);
        const std::int64_t n = frames[form == Activations::compact];
        mixed.record(form, n, form == Activations::compact ? 1.8 : 1.0);
    }
    EXPECT_EQ(mixed.settled(300), Activations::compact);
}

TEST(ActivationChoice, BadTimesAreIgnored)
{
    ActivationChoice choice;
    choice.record(Activations::compact, 300, 1); // cold
    for (double bad : {-1.0, std::nan("")})
        choice.record(Activations::compact, 300, bad);
    choice.record(Activations::compact, 0, 1);
    // Still the first trial of bfloat16.
    EXPECT_EQ(choice.next(300), Activations::compact);
    choice.record(Activations::compact, 300, 1);
    EXPECT_EQ(choice.next(300), Activations::full);
}
