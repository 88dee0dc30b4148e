#pragma once
// The engine setup popover's notice about the selected engine, and its install action: engines that come
// with the application need no setup, an engine already ready is only confirmed, and otherwise one
// installation at a time runs, reporting in the playback status line and in the setup feedback.

#include "platform/async/Task.h"

#include <QString>
#include <functional>
#include <memory>
#include <optional>

namespace vz {

class AppState;
class SpeechSynthesizing;

namespace EngineInstallation {

std::optional<QString> selectedBackendSetupNotice(const AppState& state);

// The engine and its name are taken once, at the start; `speech` installs it, and once it is ready
// `warmIdleWorker` (when given) warms it.
Task<void> installSelectedBackend(AppState& state, std::shared_ptr<SpeechSynthesizing> speech,
                                  std::function<void()> warmIdleWorker);

inline const QString kokoroSetupNotice = QStringLiteral(
    "Kokoro is included with the app and loads its signed resources directly. No engine setup is required.");
inline const QString installNotice = QStringLiteral("Install the selected engine before starting playback.");

} // namespace EngineInstallation
} // namespace vz
