// The verified package store: readiness of an installed package (file sizes only, no hashing; target
// 2 ms) with a package shaped like the Kokoro payload (about 40 files), and full verification of a
// 330 MB package (SHA-256 over every byte; target 500 MB/s). Files sit in the system's temporary folder;
// after the first pass the verification reads from the page cache, so it measures the hashing.

#include "Vevozozu/engine-assets/VerifiedAssetPackageInstaller.h"
#include "bench/LoadAverage.h"
#include "platform/crypto/Sha256.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

using namespace vz;

namespace {

struct Package {
    QTemporaryDir dir;
    std::optional<AssetPackageManifest> manifest;
    std::optional<VerifiedAssetPackageInstaller> installer;

    Package(int fileCount, qint64 totalBytes)
    {
        const QString source = dir.filePath("source");
        QList<AssetPackageFileDescriptor> files;
        const qint64 each = totalBytes / fileCount;
        QByteArray block(1 << 20, Qt::Uninitialized);
        for (int i = 0; i < block.size(); ++i)
            block[i] = char((i * 131) ^ (i >> 7));
        for (int f = 0; f < fileCount; ++f) {
            const QString relative = QStringLiteral("voices/v%1.bin").arg(f);
            QDir().mkpath(source + "/voices");
            QFile file(source + u'/' + relative);
            file.open(QIODevice::WriteOnly);
            Sha256 hash;
            for (qint64 written = 0; written < each;) {
                const qint64 n = std::min<qint64>(block.size(), each - written);
                file.write(block.constData(), n);
                hash.addData(QByteArrayView(block.constData(), n));
                written += n;
            }
            files.append(AssetPackageFileDescriptor::make(relative, each, hash.hexResult()).value());
        }
        manifest =
            AssetPackageManifest::make(1, AssetPackageID::make("model.bench").value(),
                                       AssetPackageKind::model, AssetPackageVersion::make("1.0.0").value(),
                                       AssetPackageSource::make("bench").value(), {}, each * fileCount, files)
                .value();
        installer.emplace(AssetPackageStorage{QUrl::fromLocalFile(dir.filePath("store"))});
        if (!installer->install(*manifest, source, QDateTime::currentDateTimeUtc()))
            qFatal("the bench package did not install");
        QDir(source).removeRecursively();
    }
};

void readinessOfAnInstalledPackage(benchmark::State& state)
{
    static Package package(40, 40 << 20);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (auto _ : state)
        if (!package.installer->readiness(*package.manifest, now).isReady())
            state.SkipWithError("not ready");
    state.SetLabel(("load " + loadAverage()).toStdString());
}
BENCHMARK(readinessOfAnInstalledPackage)->Unit(benchmark::kMillisecond);

void verifyingA330MBPackage(benchmark::State& state)
{
    static Package package(8, 330'000'000);
    const QString payload = *package.installer->activePayloadPath(*package.manifest).value();
    for (auto _ : state)
        if (!package.installer->verifyPayload(*package.manifest, payload))
            state.SkipWithError("did not verify");
    state.SetBytesProcessed(state.iterations() * package.manifest->expectedInstalledBytes());
    state.SetLabel(("load " + loadAverage()).toStdString());
}
BENCHMARK(verifyingA330MBPackage)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
