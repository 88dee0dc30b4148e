#pragma once

#include "Vevozozu/app-state/services/NoService.h"

#include <QString>
#include <optional>

namespace vz {

// What the application knows of its own identity.
class AppIdentityDiagnosing {
public:
    virtual ~AppIdentityDiagnosing() = default;
    // The application's own identifier, when its bundle is known.
    virtual std::optional<QString> bundleIdentifier() const = 0;
};

// An application whose bundle is not known.
template <> class NoService<AppIdentityDiagnosing> final : public AppIdentityDiagnosing {
public:
    std::optional<QString> bundleIdentifier() const override { return std::nullopt; }
};

} // namespace vz
