// The speech synthesis service. The application starts one per connection with the connection's
// socket as descriptor 3; the process serves that connection and ends with it.
#include "Kestrine/detail/KestrineEndpoint.h"
#include "platform/async/QtExecutor.h"
#include "platform/core/InstallationLayout.h"
#include "platform/core/ProcessFacts.h"
#include "platform/ipc/ServiceHost.h"
#include "platform/log/Log.h"
#include "tindrel-native-support/KestrineIdentity.h"
#include "tindrel-native-support/TindrelBundledAssets.h"

#ifdef VZ_KOKORO_TORCH_MODULE
#include "platform/ml/torch/KokoroTorch.h"
#endif

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

using namespace vz;

int main(int argc, char** argv)
{
    QString error;
    if (!adoptServiceConnection(&error)) {
        std::fprintf(stderr, "kestrine: %s\n", qUtf8Printable(error));
        return 64;
    }
#ifdef VZ_KOKORO_TORCH_MODULE
    // OpenBLAS starts a spinning thread for every core offered as the runtime loads, before the runtime
    // keeps it to one (its products are small here): three cores busy for a tenth of a second of a cold
    // start. Set while the process has one thread.
    if (!qEnvironmentVariableIsSet("OPENBLAS_NUM_THREADS"))
        qputenv("OPENBLAS_NUM_THREADS", "1");
#endif
    QCoreApplication app(argc, argv);
    QtExecutor executor;

    const QString executableDirectory = ProcessFacts().executableDirectory();
#ifdef VZ_KOKORO_TORCH_MODULE
    // The Kokoro networks' runtime is loaded the first time a model needs it: LibTorch and its libraries
    // are a hundred megabytes of pages that the test model never touches.
    ml::registerRuntimeModule(QString::fromLatin1(ml::kokoro::torchModelMarker),
                              InstallationLayout::ofProgramFolder(executableDirectory)
                                  .path(QStringLiteral(VZ_KOKORO_TORCH_MODULE)));
#endif
    KestrineEndpointEnvironment environment;
    environment.executor = &executor;
    environment.engineFactory = defaultKestrineEngineFactory();
    environment.serviceResourceRoot = TindrelBundledAssetResolver::serviceResourceRoot(
        qEnvironmentVariable(KestrineIdentity::resourceRootOverrideVariable().toLatin1().constData()),
        executableDirectory);
    environment.userPayloadFolder =
        qEnvironmentVariable(KestrineIdentity::userPayloadVariable().toLatin1().constData());
    environment.userWeightsFolder =
        qEnvironmentVariable(KestrineIdentity::userWeightsVariable().toLatin1().constData());
    environment.terminateProcess = [] { ProcessFacts::killCurrentProcess(); };
    environment.residentMemoryBytes = [] { return ProcessFacts().residentMemoryBytes(); };
    auto endpoint = KestrineEndpoint::create(environment);

    ServiceHost host(
        serviceConnectionDescriptor,
        [endpoint](const IpcMessage& call, ServiceReply reply) {
            return endpoint->dispatch(call, std::move(reply));
        },
        [](const QString&) {
            // The application has gone or closed the connection: nothing is left to serve, and the
            // model memory must not outlive it.
            ProcessFacts::exitImmediately(0);
        });
    host.start();
    return app.exec();
}
