#pragma once
// For engines that read a bare final letter or digit badly, every chunk sent to them ends in a
// mark: "," for a chunk in the middle of a read, "." for its last one.

#include "word-timing/SynthesisTextProjection.h"

#include <QString>

namespace vz {

// Only the Kokoro and Chatterbox engines' chunks are changed, and only outputText: the mark goes
// after any trailing whitespace when the last non-whitespace character is a letter or a number.
SynthesisTextProjection punctuatedSynthesisProjection(const SynthesisTextProjection& projection,
                                                      const QString& backendID, bool isFinalChunk);

} // namespace vz
