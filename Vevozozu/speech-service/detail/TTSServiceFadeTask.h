#pragma once
// The one fade (or fade completion) in flight: a chain of executor timers. Cancelling it stops the
// chain and tells whoever waits on it that it was superseded.

#include "Vevozozu/speech-service/detail/TTSServicePrivate.h"

namespace vz {

struct TTSServicePrivate::FadeTask {
    bool cancelled = false;
    bool finished = false;
    TimerId timer = 0;
    std::function<void()> onCancelled;
};

} // namespace vz
