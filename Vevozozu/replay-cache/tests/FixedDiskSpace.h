#pragma once
// Free space that is whatever the test says (plenty unless told otherwise), so whether audio may be kept
// follows the policy alone and not the disk the tests run on.

#include "Vevozozu/history/PlaylistAudioDiskSpaceProviding.h"

#include <optional>

namespace vz::test {

class FixedDiskSpace final : public PlaylistAudioDiskSpaceProviding {
public:
    std::optional<qint64> bytes = 50'000'000'000;
    std::optional<qint64> availableCapacity(const QUrl&) const override { return bytes; }
};

} // namespace vz::test
