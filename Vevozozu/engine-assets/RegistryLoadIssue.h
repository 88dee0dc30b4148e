#pragma once
// What loading a saved-voice registry gives: the entries, and at most one problem to show the user. A
// registry that cannot be read never fails what loads it: its entries are then none and the issue names
// the registry, its file and the cause.

#include <QString>
#include <optional>
#include <vector>

namespace vz {

struct RegistryLoadIssue {
    QString label;   // "Pocket custom voice registry"
    QString path;    // the registry file itself
    QString message; // the cause

    // "<label> could not be loaded from <file name>: <message>".
    QString errorDescription() const;
    bool operator==(const RegistryLoadIssue&) const = default;
};

template <typename Value> struct RegistryLoadResult {
    std::vector<Value> values;
    std::optional<RegistryLoadIssue> issue;
};

} // namespace vz
