#pragma once
// A problem found while loading a saved-voice registry, shown to the user.

#include <QString>

namespace vz {

struct RegistryLoadIssue {
    QString label;
    QString path; // the registry file
    QString message;
    bool operator==(const RegistryLoadIssue&) const = default;
};

} // namespace vz
