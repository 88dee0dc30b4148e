#pragma once

#include "Vevozozu/app-state/records/ReaderHelperRecords.h"
#include "Vevozozu/app-state/services/NoService.h"

#include <QSet>
#include <QString>
#include <optional>

namespace vz {

// The program in front at capture time, unless its identifier is one of the excluded ones.
class SourceApplicationResolving {
public:
    virtual ~SourceApplicationResolving() = default;
    virtual std::optional<ReaderHelperSourceApplication>
    resolveSourceApplication(const QSet<QString>& excludingBundleIdentifiers) = 0;
};

// A state without a desktop: no program is in front.
template <> class NoService<SourceApplicationResolving> final : public SourceApplicationResolving {
public:
    std::optional<ReaderHelperSourceApplication> resolveSourceApplication(const QSet<QString>&) override
    {
        return std::nullopt;
    }
};

} // namespace vz
