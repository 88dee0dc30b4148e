// The player views' costs: moving the active word in the mini strip (a repaint, no relayout), the large
// view's first frame with a 5,000-word text, and paginating 5,000 words at the strip's lane width.
// Runs offscreen with software Qt Quick: QT_QPA_PLATFORM=offscreen vz_player_views_bench
#include "Vevozozu/player-views/ReadNowMiniStripTextPaginator.h"
#include "Vevozozu/player-views/ReadNowPageTextItem.h"
#include "Vevozozu/player-views/ReadNowPlayerViewModel.h"
#include "Vevozozu/player-views/ReadNowSymbols.h"

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <benchmark/benchmark.h>

namespace {

// Cycles through the 14 words, so a given count gives the same text on every run and results stay
// comparable. A count of zero gives an empty string.
QString words(int count)
{
    static const QStringList vocabulary{"the",     "strip",   "reads", "along",    "while",
                                        "quiet",   "voices",  "carry", "every",    "sentence",
                                        "forward", "through", "long",  "documents"};
    QStringList out;
    for (int i = 0; i < count; ++i)
        out << vocabulary[i % vocabulary.size()];
    return out.join(QLatin1Char(' '));
}

void activeWordMove(benchmark::State& state)
{
    // The item has no parent and no window; the loop calls paint on it directly, so no scene graph
    // work enters the figure.
    vz::ReadNowPageTextItem item;
    item.setWidth(466);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(15);
    font.setWeight(QFont::DemiBold);
    item.setFont(font);
    const QString text = words(14);
    // Offsets at which words begin: zero, then one past each space. For "the strip reads" that is
    // 0, 4 and 10.
    QList<qsizetype> starts{0};
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text.at(i) == QLatin1Char(' '))
            starts << i + 1;
    item.setText(vz::AttributedText(text));
    QImage canvas(466, 42, QImage::Format_ARGB32_Premultiplied);
    // Read once the width, font and first text are set, so the counter at the end covers only
    // layouts made from here on.
    const int layoutsBefore = item.layoutCount();
    qsizetype word = 0;
    for (auto _ : state) {
        // Starting from the plain text each time drops the previous word's colour without having
        // to clear it.
        vz::AttributedText next(text);
        // The counter keeps growing and the remainder brings it back to the first word after the
        // fourteenth.
        const qsizetype start = starts[word % starts.size()];
        // The last word has no space after it, so indexOf gives -1 and the range runs to the end
        // of the text. For "strip" the start is 4, the end 9 and the length 5.
        const qsizetype end = text.indexOf(QLatin1Char(' '), start);
        next.setForegroundColor({start, (end < 0 ? text.size() : end) - start}, vz::TextColor::systemBlue);
        item.setText(next);
        QPainter painter(&canvas);
        item.paint(&painter);
        ++word;
    }
    state.counters["relayouts"] = item.layoutCount() - layoutsBefore;
}
BENCHMARK(activeWordMove)->Unit(benchmark::kMicrosecond);

void hugeReadingFirstFrame(benchmark::State& state)
{
    vz::ReadNowSystemAppearance system;
    vz::ReadNowPlayerViewModel model(system);
    vz::ReadNowOverlayPresentationState snapshot;
    snapshot.presentation = vz::ReadNowOverlayIdlePresentation::hugeReading;
    model.setState(snapshot);
    const QString text = words(5000);
    double shownCharacters = 0;
    for (auto _ : state) {
        // A new engine per iteration keeps one from reusing what another engine loaded. It and
        // both components are made before the timer starts, so their construction is not counted.
        QQmlEngine engine;
        vz::installReadNowPlayerViews(engine, &system);
        QQmlComponent reading(&engine);
        // A small reading view whose text is bound to body. Setting body further down is enough to
        // show the text, and reading text back proves the binding ran.
        reading.setData("import QtQuick\nText { property string body; text: body; wrapMode: Text.Wrap; "
                        "font.pixelSize: 15 }",
                        QUrl());
        QQmlComponent view(
            &engine, QUrl(QStringLiteral("qrc:/qt/qml/Vevozozu/PlayerViews/qml/ReadNowHugeReadingView.qml")));
        QElapsedTimer timer;
        timer.start();
        QQuickWindow window;
        auto* root = qobject_cast<QQuickItem*>(
            view.createWithInitialProperties({{"player", QVariant::fromValue<QObject*>(&model)},
                                              {"readingContent", QVariant::fromValue(&reading)}}));
        root->setSize(QSizeF(1000, 700));
        root->setParentItem(window.contentItem());
        window.resize(1000, 700);
        // If the loader or its item is not found, shownCharacters keeps its earlier value, zero at
        // first. The characters counter therefore tells whether the measured frame had the text in
        // it.
        if (auto* loader = root->findChild<QQuickItem*>(QStringLiteral("readNowHugeReadingContent")))
            if (QObject* content = loader->property("item").value<QObject*>()) {
                content->setProperty("body", text);
                shownCharacters = content->property("text").toString().size();
            }
        // The window is never shown; grabWindow renders it on the spot and returns when the image
        // is ready, which marks the end of the first frame.
        const QImage frame = window.grabWindow();
        benchmark::DoNotOptimize(frame.constBits());
        // Nanoseconds become the seconds that manual timing expects: 250,000,000 ns is reported as
        // 0.25. Deleting the item afterwards is not counted.
        state.SetIterationTime(timer.nsecsElapsed() / 1e9);
        // setParentItem makes only a visual parent, not an owner, so the item must be deleted
        // here, while its window and engine still exist.
        delete root;
    }
    state.counters["characters"] = shownCharacters;
}
BENCHMARK(hugeReadingFirstFrame)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void paginateFiveThousandWords(benchmark::State& state)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    const auto measurer =
        std::make_shared<vz::ReadNowTextLayoutMeasurer>(vz::ReadNowTextLayoutMeasurer::miniStripFont(font));
    const QString text = words(5000);
    const QUuid item = QUuid::createUuid();
    size_t pages = 0;
    for (auto _ : state) {
        // Built anew in each pass so that no pages carry over. The text is a single segment under
        // the item's own id.
        vz::ReadNowMiniStripTextPaginator paginator(item, {{item, text, {}}}, 466, measurer,
                                                    {QStringLiteral("strip")});
        pages = paginator.pages().size();
    }
    state.counters["pages"] = double(pages);
}
BENCHMARK(paginateFiveThousandWords)->Unit(benchmark::kMillisecond)->Iterations(3);

// One "word" of emoji, no space to break at: the time must grow linearly with its length.
void paginateEmoji(benchmark::State& state)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    const auto measurer =
        std::make_shared<vz::ReadNowTextLayoutMeasurer>(vz::ReadNowTextLayoutMeasurer::miniStripFont(font));
    QString text;
    // Each four-byte UTF-8 sequence becomes two QChars, so an argument of 1,000 gives a string of
    // size 2,000.
    for (qint64 i = 0; i < state.range(0); ++i)
        text += QString::fromUtf8("\xF0\x9F\x98\x80");
    const QUuid item = QUuid::createUuid();
    size_t pages = 0;
    for (auto _ : state) {
        vz::ReadNowMiniStripTextPaginator paginator(item, {{item, text, {}}}, 466, measurer, {});
        pages = paginator.pages().size();
    }
    state.counters["pages"] = double(pages);
}
// Four times the length should take about four times as long; a quadratic cost would show as about
// sixteen times.
BENCHMARK(paginateEmoji)->Arg(1000)->Arg(4000)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // Qt Quick settles its graphics API with the first window, so the choice has to be made before
    // any benchmark opens one.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
