// Book / Document Reading's page turn, on the composed state as the program runs it: a document viewer of
// our own on a private Xvfb display is read page by page through the program's window capture, Tesseract
// recognition, speech into a headless output in real time and the XTest page-turn key. For each turn it
// times the turn (the session's turning phase) to the next page's first audio, and apart from it the
// page's capture and recognition (recognising phase to admitting phase). Target: turn to first audio at
// most 1.5 s plus the page's recognition. The speech networks and Tesseract run at 4 threads
// (VEVOZOZU_KOKORO_THREADS, OMP_THREAD_LIMIT) unless the environment says otherwise.
//
//   vz_book_page_turn_bench [pages]

#include "Vevozozu/app-state/groups/PlaybackFlags.h"
#include "Vevozozu/app-state/groups/StatusTexts.h"
#include "Vevozozu/app/tests/BookReadingRig.h"
#include "bench/LoadAverage.h"
#include "platform/core/tests/TreePaths.h"
#include "platform/desktop-testing/XvfbServer.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace vz;

namespace {

void print(const char* what, std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    std::printf("%-44s median %7.0f ms   worst %7.0f ms\n", what, values[values.size() / 2], values.back());
}

const char* const sentences[] = {
    "The first page opens on a quiet harbour where small boats rest in the morning light.",
    "The second page follows a fisherman who mends his nets beside the old stone wall.",
    "The third page describes the market square and the voices of the traders at noon.",
    "The fourth page climbs the hill road to a chapel that overlooks the grey water.",
    "The fifth page tells of a storm that gathers slowly over the distant islands.",
    "The sixth page returns to the harbour as the lamps are lit along the quay.",
    "The seventh page closes the chapter with the tide coming in under a clear sky.",
    "The eighth page begins again with a letter that arrives from across the sea.",
    "The ninth page reads the letter aloud in the kitchen of the harbour master.",
};

} // namespace

int main(int argc, char** argv)
{
    const int pages = std::clamp(argc > 1 ? std::atoi(argv[1]) : 7, 2, int(std::size(sentences)));
    if (!qEnvironmentVariableIsSet("VEVOZOZU_KOKORO_THREADS"))
        qputenv("VEVOZOZU_KOKORO_THREADS", "4");
    if (!qEnvironmentVariableIsSet("OMP_THREAD_LIMIT"))
        qputenv("OMP_THREAD_LIMIT", "4");
    const testing::XvfbServer display(QStringLiteral("1440x900x24"));
    if (!display.isRunning()) {
        std::fprintf(stderr, "no Xvfb: %s\n", qPrintable(display.failure()));
        return 1;
    }
    display.exportToQt();
    test::BookReadingRig rig(test::treePath(VZ_TWO_PAGE_DOCUMENT_WINDOW));
    if (!rig.speechReady()) {
        std::fprintf(stderr, "no speech engine is ready in this build\n");
        return 1;
    }

    QStringList texts;
    for (int i = 0; i < pages; ++i)
        texts << QString::fromLatin1(sentences[i]);
    test::ViewerProgram viewer;
    const QRect frame(80, 80, 1100, 260);
    const quint32 window = rig.startViewer(viewer, QStringLiteral("Document"), frame, texts);
    std::string why;
    if (!window || !rig.startReading(viewer, window, frame.adjusted(10, 10, -10, -10),
                                     BookPageTurnKey::pageDown, &why)) {
        std::fprintf(stderr, "the reading did not start: %s\n", why.c_str());
        return 1;
    }

    // Every phase as the session sets it, and the first audio after each turn.
    using Kind = BookReadingPhase::Kind;
    QElapsedTimer clock;
    clock.start();
    struct Turn {
        qint64 turned = -1, recognizing = -1, admitting = -1, audio = -1;
    };
    std::vector<Turn> turns;
    BookReadingSession* session = rig.session();
    QObject::connect(session, &BookReadingSessionControlling::phaseChanged, [&] {
        const qint64 now = clock.elapsed();
        const Kind kind = session->phase().kind();
        if (kind == Kind::transitioning && (turns.empty() || turns.back().audio >= 0))
            turns.push_back({now});
        else if (!turns.empty() && turns.back().audio < 0) {
            if (kind == Kind::recognizing && turns.back().recognizing < 0)
                turns.back().recognizing = now;
            else if (kind == Kind::admitting && turns.back().admitting < 0)
                turns.back().admitting = now;
        }
    });
    const bool ended = rig.serve(
        [&] {
            if (!turns.empty() && turns.back().admitting >= 0 && turns.back().audio < 0 &&
                rig.state().playback().isPlayingAudio())
                turns.back().audio = clock.elapsed();
            return !rig.session() || !session->phase().isActive() || session->phase().isSuspended();
        },
        60000 * pages);
    if (!ended)
        std::fprintf(stderr, "the reading did not end\n");

    std::vector<double> toAudio, recognition, rest;
    for (const Turn& t : turns) {
        if (t.audio < 0 || t.recognizing < 0 || t.admitting < 0)
            continue; // the last turn found the page unchanged
        toAudio.push_back(double(t.audio - t.turned));
        recognition.push_back(double(t.admitting - t.recognizing));
        rest.push_back(double(t.audio - t.turned) - double(t.admitting - t.recognizing));
    }
    std::printf("load average: %s\n", loadAverage().constData());
    std::printf("%d pages, %zu timed turns; speech threads %s, recognition threads %s; %s\n", pages,
                toAudio.size(), qgetenv("VEVOZOZU_KOKORO_THREADS").constData(),
                qgetenv("OMP_THREAD_LIMIT").constData(), qPrintable(rig.state().status().captureStatus()));
    if (toAudio.empty())
        return 1;
    print("page turn to the next page's first audio", toAudio);
    print("the page's capture and recognition", recognition);
    print("turn to audio without recognition (<= 1500)", rest);
    rig.release();
    return 0;
}
