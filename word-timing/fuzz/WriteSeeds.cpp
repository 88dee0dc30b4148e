// Writes a few encoded timelines into the folder given, as the fuzzer's starting corpus.
#include "platform/core/AtomicFile.h"
#include "word-timing/WordTimingTimeline.h"

#include <QDir>
#include <cstdio>

using namespace vz;

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: vz_word_timing_fuzz_seeds <folder>\n");
        return 2;
    }
    using P = WordTimingProvenance;
    const std::vector<std::vector<WordTimingCue>> cueLists = {
        {{{0, 5}, 0, 2000, P::engineNative}, {{6, 3}, 2400, 4800, P::pronunciationOverride}},
        {{{0, 1}, 0, 1, P::normalizedExpansion}},
        {{{2, 4}, 100, 900, P::engineNative},
         {{7, 2}, 900, 1800, P::engineNative},
         {{10, 6}, 2000, 4800, P::normalizedExpansion}},
    };
    const QDir folder(QString::fromLocal8Bit(argv[1]));
    int written = 0;
    for (const auto& cues : cueLists) {
        auto timeline = WordTimingTimeline::create(16, 24000, 4800, cues, written % 2 == 0);
        if (!timeline)
            return 1;
        if (!writeFileAtomically(folder.filePath(QStringLiteral("seed-%1.json").arg(written++)),
                                 timeline->encodedJSON()))
            return 1;
    }
    return 0;
}
