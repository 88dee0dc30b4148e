#pragma once
// A compiled model folder loaded for prediction: named arrays in, named arrays out.
//
//   auto model = CompiledModel::load(dir + "/kokoro_frontend.mlmodelc", {ComputeUnits::cpuOnly});
//   if (!model) return model.error();
//   auto outputs = model->predict({{"input_ids", ids}, ...});
//
// The runtime is picked by the folder's "model.mil". Every build knows the deterministic test model
// (see TestModel.h); a program that links a further runtime (the LibTorch Kokoro networks in
// platform/ml/torch/) installs it once with detail::registerRuntime, and one that keeps it in a module
// of its own names the module with registerRuntimeModule: it is loaded the first time a model needs
// it, so a process that never does maps none of its libraries. A model no runtime claims is a load
// error that names the missing runtime. Loaded models share nothing, so one may load while another
// predicts; a model's predict is thread-safe.

#include "platform/ml/MLMultiArray.h"
#include "shared-identity/Result.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace vz::ml {

// Which processors a model may use. Kept for the caller's intent; a CPU-only machine runs everything
// on the CPU.
enum class ComputeUnits { cpuOnly, cpuAndGPU, all };

struct ModelConfiguration {
    ComputeUnits computeUnits = ComputeUnits::all;
    // Worker threads for runtimes that compute on the CPU; 0 leaves the choice to the runtime.
    int threadCount = 0;
};

struct ModelError {
    QString message;
    bool operator==(const ModelError&) const = default;
};

namespace detail {
class ModelBackend {
public:
    virtual ~ModelBackend() = default;
    virtual Result<FeatureMap, ModelError> predict(const FeatureMap& inputs) const = 0;
    // True for a model whose audio is already at the level it is to be played at.
    virtual bool hasFixedAudioLevel() const = 0;
};

// A runtime answers nullopt for a "model.mil" that is not its own.
using RuntimeLoader = std::function<std::optional<Result<std::shared_ptr<const ModelBackend>, ModelError>>(
    const QString& modelFolder, const QByteArray& modelMil, const ModelConfiguration& configuration)>;
// Adds a runtime; a second registration under the same name is ignored. Thread-safe.
void registerRuntime(const QString& name, RuntimeLoader loader);

// What a runtime module hands the program that loads it. The module exports one function,
// extern "C" and named runtimeModuleEntryPoint, that fills the record in; the version names the
// layout of the record and of the types it passes, which module and program must share.
struct RuntimeModuleEntry {
    int version = 0;
    QString name;
    RuntimeLoader loader;
};
inline constexpr int runtimeModuleVersion = 1;
inline constexpr char runtimeModuleEntryPoint[] = "vz_ml_runtime_module";
using RuntimeModuleEntryFunction = void (*)(RuntimeModuleEntry&);
// Loads the module at `path` once a process (it stays loaded) and returns its entry.
Result<RuntimeModuleEntry, ModelError> loadRuntimeModule(const QString& path);
} // namespace detail

// The runtime of models whose "model.mil" begins with `marker` is in the module at `modulePath`.
// Thread-safe.
void registerRuntimeModule(const QString& marker, const QString& modulePath);

class CompiledModel {
public:
    static Result<CompiledModel, ModelError> load(const QString& modelFolder,
                                                  const ModelConfiguration& configuration = {});
    // Loads the runtime module the model in this folder needs, if one holds its runtime, so that a
    // load started later does not wait for it (LibTorch's takes most of a second). Failures are left
    // for load to report. Thread-safe.
    static void loadRuntime(const QString& modelFolder);

    Result<FeatureMap, ModelError> predict(const FeatureMap& inputs) const
    {
        return m_backend->predict(inputs);
    }

    // The model's audio is to be played at its own level, not brought up to a target peak.
    bool hasFixedAudioLevel() const { return m_backend->hasFixedAudioLevel(); }

    const QString& folder() const { return m_folder; }
    ComputeUnits computeUnits() const { return m_configuration.computeUnits; }

private:
    CompiledModel(QString folder, ModelConfiguration configuration,
                  std::shared_ptr<const detail::ModelBackend> backend)
        : m_folder(std::move(folder)), m_configuration(configuration), m_backend(std::move(backend))
    {
    }

    QString m_folder;
    ModelConfiguration m_configuration;
    std::shared_ptr<const detail::ModelBackend> m_backend;
};

} // namespace vz::ml
