#pragma once

#include <QString>
#include <optional>

namespace vz {

// What the application knows of its own identity.
class AppIdentityDiagnosing {
public:
    virtual ~AppIdentityDiagnosing() = default;
    // The application's own identifier, when its bundle is known.
    virtual std::optional<QString> bundleIdentifier() const { return std::nullopt; }
};

} // namespace vz
