#pragma once
// The engines that can be selected, the ones whose assets are ready, and an engine setup's progress.

#include "Vevozozu/app-state/ObservableProperty.h"
#include "Vevozozu/voices/catalog/BackendCatalog.h"

#include <QSet>
#include <optional>

namespace vz {

using BackendIDSet = QSet<QString>;

class EngineSetup : public QObject {
    Q_OBJECT
    VZ_OBSERVABLE(BackendIDSet, readyBackendIDs, setReadyBackendIDs)
    VZ_OBSERVABLE(bool, isInstallingBackend, setIsInstallingBackend)
    VZ_OBSERVABLE(std::optional<BackendSetupFeedback>, backendSetupFeedback, setBackendSetupFeedback)

public:
    explicit EngineSetup(QList<BackendDefinition> backends, QObject* parent = nullptr)
        : QObject(parent), backends(std::move(backends))
    {
    }

    const QList<BackendDefinition> backends;

    const BackendDefinition* backend(const QString& id) const;
    // The name from the offered engines, else from the built-in catalogue, else the identifier itself.
    QString backendDisplayName(const QString& backendID) const;
};

} // namespace vz
