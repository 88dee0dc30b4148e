#pragma once
// The speech service's private part, for tests of its internal steps and of state that no
// operation shows.

#include "Vevozozu/speech-service/TTSService.h"
#include "Vevozozu/speech-service/detail/TTSServicePrivate.h"

namespace vz {

struct TTSServiceTestAccess {
    static TTSServicePrivate& d(TTSService& service) { return *service.d; }
};

} // namespace vz
