#pragma once
// An error of the audio layer: the message is the localized description shown to callers.

#include <QString>

namespace vz {

struct AudioError {
    QString message;
    bool operator==(const AudioError&) const = default;
};

} // namespace vz
