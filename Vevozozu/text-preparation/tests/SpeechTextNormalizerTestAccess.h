#pragma once
// The normaliser's private part, for tests of state that no operation shows (the words an instance
// keeps between calls).

#include "Vevozozu/text-preparation/SpeechTextNormalizer.h"
#include "Vevozozu/text-preparation/detail/SpeechTextNormalizerPrivate.h"

namespace vz {

struct SpeechTextNormalizerTestAccess {
    static SpeechTextNormalizerPrivate& d(SpeechTextNormalizer& normalizer) { return *normalizer.d; }
};

} // namespace vz
