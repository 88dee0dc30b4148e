/*
 * Turns a preset into its raw string, its title and its sample text, and turns a raw string back
 * into a preset. The passages are constant character arrays; draftText chooses one and puts the
 * display name in front of it. rawValue and fromRawValue form a round trip that runs through
 * allCases, so an added preset needs an entry in the list as well as in the three switches.
 */
#include "Vevozozu/chunking/ReadNowBenchmarkDraftPreset.h"

#include "shared-identity/ProductIdentity.h"

namespace vz {

namespace {

// Each passage follows the display name directly; all ASCII.
const char* const startupShortPassage =
    " should start speaking quickly on this short test passage. The follow-up sentence exists only "
    "to create a small startup buffer so we can measure first audio without turning the read into a "
    "long-form continuity case.";

// The leading space is needed, as draftText puts no separator between the name and the passage.
const char* const continuityMediumPassage =
    " is testing a medium-length continuity passage that should create several playback chunks "
    "without turning into a very long session. Startup has to feel fast, so the first audio must "
    "arrive while the next chunks are still being prepared in the background. After the kickoff, the "
    "chunker has to recover gracefully into fuller sentence chunks that carry the rest of this read. "
    "The last sentence keeps the run going long enough to expose any early lagging before the "
    "passage comes to its own end.";

// Serves two presets, continuityLong and largeQueue, so an edit here changes both drafts.
const char* const continuityLongPassage =
    " is testing a longer continuity passage that should create enough chunks to expose whether an "
    "engine can start early and still stay ahead of playback for the rest of the read. A good run "
    "always has to balance worker preparation, startup buffering, chunk decoding and ongoing "
    "synthesis, so that no single stage ends up holding back the audio that the listener is waiting "
    "to hear. The buffer stays under real and constant pressure well beyond the moment the start "
    "gate opens, because every new chunk must be ready before the audio already scheduled on the "
    "player runs out completely. This also gives the playback coordinator enough time to observe its "
    "real headroom, to notice when synthesis falls behind, and to report lagging early while there "
    "is still a chance to recover from it. If everything works exactly as intended on this machine, "
    "the whole passage should sustain smooth and continuous audio from the first word to the last, "
    "without a single starvation along the way.";

// Three paragraphs, parted by blank lines. Adjacent literals are joined with nothing between them,
// so each one has to end with its own space or line break.
const char* const extraLongPassage =
    " is testing an extra long sustained passage that should run long enough to separate real model "
    "throughput from startup overhead, worker preparation, first chunk gating, and short-read timing "
    "noise. It is written as plain reading prose, without expressive tags, dramatic punctuation or "
    "unusual formatting, so that the engine spends its effort on ordinary sentences rather than "
    "special cases. The sentences are long enough to fill sustained chunks, yet simple enough that "
    "their pronunciation should never be the reason for a slow chunk or an awkward pause in the "
    "middle of the read. Whatever happens here should therefore say something about steady synthesis "
    "speed and about how well the buffer holds.\n\n"
    "Imagine a user who copies a long article from a browser and sends it through Zero Zov late on "
    "an ordinary weekday afternoon. That person expects the voice to start almost at once and then "
    "to keep going, paragraph after paragraph, without ever stopping to think. They will not watch "
    "the chunk counter or the current worker budget, and they should never need to know that either "
    "of them exists at all. What they notice is only whether the voice keeps its pace, whether the "
    "gaps between sentences feel natural, and whether the reading ever stalls at all. A benchmark "
    "passage like this one exists to answer those questions with numbers instead of impressions, so "
    "that later changes to the engine can be compared fairly.\n\n"
    "By the time the reader reaches this final paragraph, the first chunks have long since been "
    "played and forgotten. The model has settled into its rhythm, the profile has gathered new "
    "observations, and the start gate is a distant memory. What remains is the plain work of "
    "producing audio a little faster than it is heard, chunk after chunk, until the end. A silence "
    "while the listener waits for synthesis is exactly what we want to avoid. So this passage does "
    "not try to impress anybody with style. The useful question is whether it can keep reading in a "
    "calm, continuous way while the engine generates enough audio to stay comfortably ahead.";

} // namespace

// Compares the whole string, case included: "startupShort" is found, "startupshort" gives nullopt.
std::optional<ReadNowBenchmarkDraftPreset> ReadNowBenchmarkDraftPreset::fromRawValue(const QString& raw)
{
    for (const auto preset : allCases())
        if (preset.rawValue() == raw)
            return preset;
    return std::nullopt;
}

// fromRawValue searches this list, so an enumerator left out here would have a raw value but could
// not be found by it.
QList<ReadNowBenchmarkDraftPreset> ReadNowBenchmarkDraftPreset::allCases()
{
    return {custom, startupShort, continuityMedium, continuityLong, extraLong, largeQueue};
}

// Also serves as id() and as the input of this class's qHash. Two presets must not share a string:
// fromRawValue would return the earlier one in allCases() for both.
QString ReadNowBenchmarkDraftPreset::rawValue() const
{
    // Without a default label, a compiler with switch warnings turned on can point out an
    // enumerator that has no string here.
    switch (m_case) {
    case custom:
        return QStringLiteral("custom");
    case startupShort:
        return QStringLiteral("startupShort");
    case continuityMedium:
        return QStringLiteral("continuityMedium");
    case continuityLong:
        return QStringLiteral("continuityLong");
    case extraLong:
        return QStringLiteral("extraLong");
    case largeQueue:
        return QStringLiteral("largeQueue");
    }
    // Reached just when m_case holds a value outside the enumerators; the result is then a null
    // string.
    return {};
}

QString ReadNowBenchmarkDraftPreset::draftTitle() const
{
    switch (m_case) {
    case custom:
        return QStringLiteral("Custom Draft");
    case startupShort:
        return QStringLiteral("Small Benchmark");
    case continuityMedium:
        return QStringLiteral("Medium Benchmark");
    case continuityLong:
        return QStringLiteral("Large Benchmark");
    case extraLong:
        return QStringLiteral("Extra Long Benchmark");
    case largeQueue:
        return QStringLiteral("Large Queue");
    }
    return {};
}

// The custom preset gives nullopt rather than an empty string, so a caller can tell "no sample
// text" from a text.
std::optional<QString> ReadNowBenchmarkDraftPreset::draftText() const
{
    const char* passage = nullptr;
    switch (m_case) {
    case custom:
        return std::nullopt;
    case startupShort:
        passage = startupShortPassage;
        break;
    case continuityMedium:
        passage = continuityMediumPassage;
        break;
    case continuityLong:
    case largeQueue:
        passage = continuityLongPassage;
        break;
    case extraLong:
        passage = extraLongPassage;
        break;
    }
    // fromLatin1 makes one character of each byte, which fits passages that are pure ASCII; a
    // UTF-8 accent added to one would come out as several characters. For a value outside the
    // enumerators passage is still null, and the result is the display name alone.
    return QString(ProductIdentity::displayName) + QString::fromLatin1(passage);
}

} // namespace vz
