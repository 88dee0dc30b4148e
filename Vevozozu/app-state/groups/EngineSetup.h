#pragma once
// The engines that can be selected, the ones whose assets are ready, an engine setup's progress, and
// whether Kokoro speaks with its weights or with the test model's tones.

#include "Vevozozu/app-state/ObservableProperty.h"
#include "Vevozozu/voices/catalog/BackendCatalog.h"

#include <QSet>
#include <optional>

namespace vz {

using BackendIDSet = QSet<QString>;

// Getting the Kokoro voice from the popover: the download, then the payload laid out from it.
struct KokoroVoiceInstall {
    enum class Phase { idle, downloading, preparing, failed };
    Phase phase = Phase::idle;
    double fraction = 0; // downloading
    QString message;     // failed: why, for the user
    bool operator==(const KokoroVoiceInstall&) const = default;
};

class EngineSetup : public QObject {
    Q_OBJECT
    VZ_OBSERVABLE(BackendIDSet, readyBackendIDs, setReadyBackendIDs)
    VZ_OBSERVABLE(bool, isInstallingBackend, setIsInstallingBackend)
    VZ_OBSERVABLE(std::optional<BackendSetupFeedback>, backendSetupFeedback, setBackendSetupFeedback)
    // The speech service's payload holds the deterministic test model instead of the Kokoro weights.
    VZ_OBSERVABLE(bool, speaksWithTestModel, setSpeaksWithTestModel)
    // Written by the voice installer of the composition root.
    VZ_OBSERVABLE(KokoroVoiceInstall, kokoroVoiceInstall, setKokoroVoiceInstall)

public:
    explicit EngineSetup(QList<BackendDefinition> backends, QObject* parent = nullptr)
        : QObject(parent), backends(std::move(backends))
    {
    }

    const QList<BackendDefinition> backends;

    const BackendDefinition* backend(const QString& id) const;
    // The name from the offered engines, else from the built-in catalogue, else the identifier itself;
    // Kokoro's says so while it speaks with the test model.
    QString backendDisplayName(const QString& backendID) const;

    // What the interface says while Kokoro speaks with the test model, and how the voice is installed.
    static const QString& testModelNotice();
    static const QString& kokoroVoiceInstructions();
};

} // namespace vz
