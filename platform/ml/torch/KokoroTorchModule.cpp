// The LibTorch runtime as a module: the speech service loads it the first time a model needs it
// (registerRuntimeModule), so a service that only runs the test model maps none of LibTorch's libraries.
// Everything else in the module stays inside it (it is linked with its libraries' symbols hidden).

#include "platform/ml/torch/KokoroTorch.h"

#include <string_view>

extern "C" __attribute__((visibility("default"))) void
vz_ml_runtime_module(vz::ml::detail::RuntimeModuleEntry& entry)
{
    using namespace vz::ml;
    static_assert(std::string_view(detail::runtimeModuleEntryPoint) == "vz_ml_runtime_module");
    entry.version = detail::runtimeModuleVersion;
    entry.name = QString::fromLatin1(kokoro::torchRuntimeName);
    entry.loader = kokoro::kokoroTorchRuntime();
}
