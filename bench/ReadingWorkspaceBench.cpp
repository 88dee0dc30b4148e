// The reader's costs with a 5,000-word read: the first frame of its text view, the first frame of the
// side-by-side comparison (the diff, both texts laid out and drawn), one move of the spoken word (the live
// path: the highlight changes and the affected rectangles repaint, no layout), and a find over the whole
// text. For comparison, the same word move as a character format change in a laid-out
// QTextDocument, the structure the text view does not use.
// Runs offscreen with software Qt Quick: QT_QPA_PLATFORM=offscreen vz_reading_workspace_bench
#include "Vevozozu/app-state/AppState.h"
#include "Vevozozu/app-state/AppStateEnvironment.h"
#include "Vevozozu/player-presenter/ReadNowOverlayChromeState.h"
#include "Vevozozu/reading-workspace/HugeReadingReaderPane.h"
#include "Vevozozu/reading-workspace/HugeReadingTextViewModel.h"
#include "Vevozozu/reading-workspace/InteractiveTextView.h"
#include "Vevozozu/text-inspection/TextSearchMatcher.h"
#include "bench/LoadAverage.h"
#include "platform/async/ManualExecutor.h"

#include <QAbstractTextDocumentLayout>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTextCursor>
#include <QTextDocument>
#include <benchmark/benchmark.h>

namespace {

// A content source without interaction: it serves one stored content and ignores pointer, click
// and navigation calls, so the view changes only when a benchmark tells it to.
class Source final : public vz::InteractiveTextContentSource {
public:
    const vz::InteractiveTextContent& content() const override { return value; }
    void pointerMoved(std::optional<qint64>) override {}
    void plainClick(qint64) override {}
    void userNavigation() override {}
    void set(const vz::InteractiveTextContent& next)
    {
        // The value is replaced before the signal goes out, because content() returns a reference
        // to it and a listener that reads it in response must find the new content.
        value = next;
        emit contentChanged();
    }
    vz::InteractiveTextContent value;
};

// One id shared by the chunk spans and the active chunk id, so that the chunk named in
// activeWordMove is one the content really holds.
const QUuid item = QUuid::createUuid();

// 5,000 words in sentences of ten, a chunk per sentence, a paragraph every ten sentences; and the
// ranges of its words.
vz::InteractiveTextContent fiveThousandWords(QList<vz::UTF16TextRange>* words)
{
    static const QStringList vocabulary{"the",  "reader", "follows", "every",    "spoken",
                                        "word", "across", "long",    "passages", "quietly"};
    vz::InteractiveTextContent content;
    for (int sentence = 0; sentence < 500; ++sentence) {
        // The separator is added before start is taken, so it belongs to no chunk. Sentence 0 has
        // none, sentences 10, 20 and so on open a paragraph, and the others follow a space.
        if (sentence > 0)
            content.text += sentence % 10 == 0 ? QStringLiteral("\n\n") : QStringLiteral(" ");
        const qint64 start = content.text.size();
        for (int w = 0; w < 10; ++w) {
            if (w > 0)
                content.text += u' ';
            // The location has to be read before the word is appended. The length stored here is
            // provisional: each sentence rotates the vocabulary by one, so the length is set again
            // below from the word really used. In sentence 1 the first word is "reader", and 3
            // becomes 6.
            words->append({content.text.size(), vocabulary[w].size()});
            content.text += vocabulary[(w + sentence) % vocabulary.size()];
            words->back().length = vocabulary[(w + sentence) % vocabulary.size()].size();
        }
        content.text += u'.';
        // The length includes the full stop. Each sentence holds the same ten words, 56 letters
        // with 9 spaces and a stop, so it is 66 long: chunk 0 covers 0 to 66 and chunk 1 starts at
        // 67, after the space.
        const qint64 length = content.text.size() - start;
        content.chunkSpans.append({item, sentence, content.text.mid(start, length), {start, length}, {}});
    }
    content.readingTextSize = vz::TextInspectionReadingTextSize::pt18;
    content.usesWordTiming = true;
    return content;
}

// Scans the spans in order for the one that contains the index. An index in a separator, such as
// 66, lies in no span and gives 0, the same answer as the first chunk.
qint64 chunkOf(const vz::InteractiveTextContent& content, qint64 index)
{
    for (const auto& span : content.chunkSpans)
        if (span.range.contains(index))
            return span.chunkIndex;
    return 0;
}

void readerFirstFrame(benchmark::State& state)
{
    QList<vz::UTF16TextRange> words;
    Source source;
    source.value = fiveThousandWords(&words);
    for (auto _ : state) {
        QElapsedTimer timer;
        timer.start();
        // Window and view are new in each iteration, so a frame cannot reuse the layout of the one
        // before. They are torn down after the time has been recorded, which keeps their
        // destruction out of it.
        QQuickWindow window;
        auto* view = new vz::InteractiveTextView(window.contentItem());
        view->look()->setFontFamily(QStringLiteral("DejaVu Sans"));
        view->setSize({984, 640});
        window.resize(1000, 700);
        // The font and size are set before the content is attached, so the text meets the view at
        // its final width.
        view->setSource(&source);
        // The window is not shown; grabWindow renders a frame on request and returns once the
        // image is ready, which makes it the end of the measured stretch.
        const QImage frame = window.grabWindow();
        benchmark::DoNotOptimize(frame.constBits());
        // Manual time is given in seconds, so 12,000,000 ns is recorded as 0.012.
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
    }
    state.counters["words"] = double(words.size());
    state.SetLabel("load " + loadAverage().toStdString());
}
BENCHMARK(readerFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

// From switching the reader to the comparison to the window's first frame: the diff of the captured and
// the final text, both panes' layouts and the paint. Five thousand words are past the diff's budget, so
// the texts show unmarked side by side.
void comparisonFirstFrame(benchmark::State& state)
{
    QList<vz::UTF16TextRange> words;
    const vz::InteractiveTextContent content = fiveThousandWords(&words);
    auto request = std::make_shared<vz::TextInspectionPanelRequest>();
    request->snapshot.currentLabel = QStringLiteral("Final Read Text");
    request->snapshot.currentText = content.text;
    // replace edits a string in place, so it works on a copy and content.text stays as it is.
    // "every" occurs once in each sentence, so the two texts differ in 500 places.
    request->snapshot.originalText =
        QString(content.text).replace(QStringLiteral("every"), QStringLiteral("each"));
    request->chunkSpans = content.chunkSpans;
    vz::ManualExecutor executor;
    vz::AppState app(vz::AppStateEnvironment::inMemory(executor));
    vz::installReadingWorkspaceViews();
    QQmlEngine engine;
    QQmlComponent component(
        &engine, QUrl(QStringLiteral("qrc:/qt/qml/Vevozozu/ReadingWorkspace/qml/TextInspectionView.qml")));
    // The component is loaded once, outside the loop, so the iterations pay for creating the view
    // from it but not for loading the QML. A failed load ends the benchmark with the QML errors.
    if (!component.isReady()) {
        state.SkipWithError(component.errorString().toStdString().c_str());
        return;
    }
    bool marked = true;
    for (auto _ : state) {
        // Session, window and reader are new each time and made before the timer starts, so no
        // iteration finds a comparison left by an earlier one and their construction is not
        // counted.
        vz::HugeReadingSession session;
        vz::HugeReadingLiveTextContent::Dependencies d;
        d.state = &app;
        d.session = &session;
        d.request = [&] { return request; };
        d.currentChunk = [](const vz::QueueItem&) { return 0; };
        QQuickWindow window;
        window.resize(1320, 700);
        vz::HugeReadingTextViewModel reader(d);
        QElapsedTimer timer;
        timer.start();
        reader.setMode(QStringLiteral("sideBySide"));
        // The pointer owns the view, since setParentItem sets only the visual parent. It is
        // declared after the window and the reader, so the view is destroyed while both, and the
        // comparison it shows, still exist.
        std::unique_ptr<QObject> view(component.createWithInitialProperties(
            {{QStringLiteral("panel"), QVariant::fromValue<QObject*>(reader.comparison())}}));
        auto* item = qobject_cast<QQuickItem*>(view.get());
        item->setParentItem(window.contentItem());
        item->setSize({1320, 700});
        const QImage frame = window.grabWindow();
        benchmark::DoNotOptimize(frame.constBits());
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        // Read after the time is recorded, so looking at the highlights costs the result nothing.
        // The counter reports the last iteration: 0 when the texts carry no diff marks.
        marked = !reader.comparison()->current()->content().diffHighlightRanges.isEmpty();
    }
    state.counters["words"] = double(words.size());
    state.counters["marked"] = marked ? 1 : 0;
    state.SetLabel("load " + loadAverage().toStdString());
}
BENCHMARK(comparisonFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void activeWordMove(benchmark::State& state)
{
    QList<vz::UTF16TextRange> words;
    Source source;
    source.value = fiveThousandWords(&words);
    vz::InteractiveTextView view;
    view.look()->setFontFamily(QStringLiteral("DejaVu Sans"));
    view.setSize({984, 640});
    view.setSource(&source);
    QImage canvas(984, 640, QImage::Format_ARGB32_Premultiplied);
    // Taken after the source is set, so the counter below shows just the rebuilds that happen from
    // the loop onwards.
    const int rebuilds = view.attributedTextRebuildCount();
    qsizetype word = 0;
    qsizetype recoloured = 0;
    for (auto _ : state) {
        // Words near the top stay on screen, as the followed passage does.
        vz::InteractiveTextContent next = source.value;
        // The index wraps after 200 words, that is the first 20 sentences: move 205 highlights
        // word 5 again. The chunk is looked up from the word's location, so word 15 names chunk 1
        // and the two fields agree.
        next.activeWordRange = words[word % 200];
        next.activeChunkID = vz::TextInspectionChunkID{item, chunkOf(next, next.activeWordRange->location)};
        source.set(next);
        // The view paints straight into an image without a window, so the time covers the content
        // change and the painting but no scene graph frame.
        QPainter painter(&canvas);
        view.paint(&painter);
        // Keeps the worst move, not the last, so a single move that recolours many chunks shows in
        // the counter.
        recoloured = std::max(recoloured, view.lastRecolouredChunkCount());
        ++word;
    }
    state.counters["rebuilds"] = view.attributedTextRebuildCount() - rebuilds;
    state.counters["chunks recoloured, most"] = double(recoloured);
    state.SetLabel("load " + loadAverage().toStdString());
}
BENCHMARK(activeWordMove)->Unit(benchmark::kMicrosecond);

void documentFormatWordMove(benchmark::State& state)
{
    QList<vz::UTF16TextRange> words;
    const vz::InteractiveTextContent content = fiveThousandWords(&words);
    QTextDocument document;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(18);
    document.setDefaultFont(font);
    document.setPlainText(content.text);
    document.setTextWidth(936);
    // Asking for the size makes the document finish its layout here, so the first iteration does
    // not pay for laying out the whole text.
    benchmark::DoNotOptimize(document.documentLayout()->documentSize());
    QTextCharFormat blue, plain;
    blue.setForeground(QColor(0x0a, 0x84, 0xff));
    plain.setForeground(QColor(Qt::black));
    qsizetype word = 0;
    for (auto _ : state) {
        const auto recolour = [&](const vz::UTF16TextRange& range, const QTextCharFormat& format) {
            QTextCursor cursor(&document);
            // Text offsets serve directly as cursor positions, because each line feed in the plain
            // text becomes one block separator that also takes one position. The second
            // setPosition keeps the anchor, so the format applies to the word between the two.
            cursor.setPosition(int(range.location));
            cursor.setPosition(int(range.upperBound()), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        };
        // The word coloured before goes back to plain first; on the first move there is none. At
        // move 200 the previous index is 199 and the new one wraps to 0, in step with
        // activeWordMove.
        if (word > 0)
            recolour(words[(word - 1) % 200], plain);
        recolour(words[word % 200], blue);
        // Asks for the size again so that layout work caused by the format changes falls inside
        // the iteration that caused it.
        benchmark::DoNotOptimize(document.documentLayout()->documentSize());
        ++word;
    }
    state.SetLabel("load " + loadAverage().toStdString());
}
BENCHMARK(documentFormatWordMove)->Unit(benchmark::kMicrosecond);

void findInFiveThousandWords(benchmark::State& state)
{
    QList<vz::UTF16TextRange> words;
    const vz::InteractiveTextContent content = fiveThousandWords(&words);
    qsizetype found = 0;
    // The text has "spoken" once in each sentence, 500 times in all, and in lower case, while the
    // query is capitalised. The matches counter therefore also tells whether the search ignored
    // case.
    for (auto _ : state)
        found = vz::textInspectionSearchMatches(QStringLiteral("Spoken"), content.text).size();
    state.counters["matches"] = double(found);
    state.SetLabel("load " + loadAverage().toStdString());
}
BENCHMARK(findInFiveThousandWords)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Qt Quick takes the graphics API only before the first window is constructed, so it is chosen
    // ahead of everything else.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
