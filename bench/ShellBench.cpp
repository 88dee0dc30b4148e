// The shell's own costs: the About window from nothing to its first frame (all notices built, as the
// Licenses & Notices page needs them), the check of a signed release list, and unpacking a model archive.

#include "Vevozozu/shell/AppUpdateController.h"
#include "Vevozozu/shell/ThirdPartyNotices.h"
#include "Vevozozu/shell/UpdateFeed.h"
#include "Vevozozu/shell/views/MenuModelViews.h"
#include "Vevozozu/shell/views/WindowControllers.h"
#include "platform/archive-extraction/TarArchiveExtraction.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <archive.h>
#include <archive_entry.h>
#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

namespace {

// Times three separate jobs with the benchmark library and runs them from a main of its own. Each
// benchmark function does its setup ahead of its loop, so the signing keys, the archive and the
// menu objects cost nothing in the results, while everything in the loop body counts, teardown
// included. The functions share no state. The menu host with empty actions lets the real menu
// controller and menu bar model be built without an application behind them.
class NoHost final : public vz::ApplicationMenuHost {
public:
    void showAboutNoticesWindow() override {}
    void showSettingsWindow() override {}
    void showOnboardingWindow() override {}
    void openWorkspace() override {}
    void openPlaylist() override {}
    void openSupport() override {}
    void requestQuit() override {}
};

// The engine, the catalog and the window controller are made anew in each iteration, so nothing
// the engine has loaded carries over to the next. They are destroyed in reverse order, the
// controller before the engine and catalog it was given, and that teardown is timed too.
void aboutWindowFirstFrame(benchmark::State& state)
{
    NoHost host;
    vz::QtApplicationWindowing windowing;
    vz::AppUpdateController updates(nullptr);
    vz::NativeApplicationMenuController menu(host, updates, windowing);
    vz::MenuBarModel menuBar(menu.buildMainMenu(), menu);
    for (auto _ : state) {
        QQmlEngine engine;
        auto catalog = vz::ThirdPartyNoticeCatalog::load(vz::ApplicationResourceBundle::shared());
        vz::AboutNoticesNativeWindowController about(engine, *catalog, vz::AppIdentityDiagnostics::current(),
                                                     &menuBar);
        // The section is chosen before the first render, so the frame grabbed below is of the
        // notices page.
        about.navigation().showSection(QStringLiteral("licensesAndNotices"));
        // Grabbing renders the scene and reads it back before returning, so no wait on the event
        // loop is needed.
        benchmark::DoNotOptimize(about.window()->grabWindow());
    }
}
BENCHMARK(aboutWindowFirstFrame)->Unit(benchmark::kMillisecond)->Iterations(5);

void verifyReleaseList(benchmark::State& state)
{
    const auto keys = vz::UpdateFeed::generateKeyPair();
    nlohmann::json releases = nlohmann::json::array();
    for (int i = 0; i < state.range(0); ++i) {
        const std::string text = nlohmann::json{{"version", "0." + std::to_string(i) + ".0"},
                                                {"downloadURL", "https://example.com/a"}}
                                     .dump();
        // The signature covers the exact bytes of the text. The release therefore travels as a
        // JSON string, which parses back to those same bytes, whereas a nested object could be
        // written out differently.
        releases.push_back(
            {{"release", text},
             {"signature", vz::UpdateFeed::sign(QByteArray::fromStdString(text), keys.secretKey)
                               .toBase64()
                               .toStdString()}});
    }
    const QByteArray feed = QByteArray::fromStdString(nlohmann::json{{"releases", releases}}.dump());
    for (auto _ : state)
        benchmark::DoNotOptimize(vz::UpdateFeed::verify(feed, keys.publicKey));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(verifyReleaseList)->Arg(100);

void extractModelArchive(benchmark::State& state)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("model.tar.gz");
    archive* a = archive_write_new();
    archive_write_add_filter_gzip(a);
    archive_write_set_format_pax_restricted(a);
    archive_write_open_filename(a, QFile::encodeName(path).constData());
    const QByteArray data(8 * 1024 * 1024, 'w');
    for (int i = 0; i < 8; ++i) {
        archive_entry* e = archive_entry_new();
        archive_entry_set_pathname(e, ("kokoro_backend.mlmodelc/part" + std::to_string(i)).c_str());
        archive_entry_set_filetype(e, AE_IFREG);
        archive_entry_set_perm(e, 0644);
        archive_entry_set_size(e, data.size());
        // A tar header holds the entry's size, so the size is set first and the header is written
        // before the data.
        archive_write_header(a, e);
        archive_write_data(a, data.constData(), size_t(data.size()));
        archive_entry_free(e);
    }
    // Closing writes out the end of the compressed stream, so the archive is complete before the
    // loop reads it.
    archive_write_close(a);
    archive_write_free(a);
    int run = 0;
    for (auto _ : state) {
        const QString out = dir.filePath(QString::number(run++));
        QDir().mkpath(out);
        benchmark::DoNotOptimize(vz::extractTarGzSafely(path, out));
        QDir(out).removeRecursively();
    }
    // Counts unpacked bytes: eight files of 8 MiB, so 64 MiB for each iteration. Deleting the
    // output is part of the measured time.
    state.SetBytesProcessed(state.iterations() * 8 * data.size());
}
BENCHMARK(extractModelArchive)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // QApplication reads the platform when it is constructed, so this comes first. A platform set
    // by the caller is kept.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    qputenv("QT_QUICK_CONTROLS_STYLE", "Fusion");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
