#pragma once

#include "Vevozozu/app-state/records/ReaderHelperRecords.h"

#include <QSet>
#include <QString>
#include <optional>

namespace vz {

// The program in front at capture time, unless its identifier is one of the excluded ones.
class SourceApplicationResolving {
public:
    virtual ~SourceApplicationResolving() = default;
    virtual std::optional<ReaderHelperSourceApplication>
    resolveSourceApplication(const QSet<QString>& excludingBundleIdentifiers)
    {
        return std::nullopt;
    }
};

} // namespace vz
