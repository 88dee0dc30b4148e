#pragma once
// The player's text marks every occurrence of an enabled pronunciation override's written term (bold and
// pink) for the engine whose overrides apply to what is shown; and the two flags that put "≈" instead of
// "-" before a remaining time that is only an estimate.

#include "Vevozozu/app-state/derived/AttributedText.h"

#include <QString>

namespace vz {

class AppState;

namespace PronunciationMarks {

// The scrubbed item's engine while it is in the transport, else the displayed item's, else the selected one.
QString readNowOverlayDisplayedBackendID(const AppState& state);

// The text, unchanged, with the written terms of the engine's enabled, non-blank overrides marked where
// they stand as whole words (any letter case), longer terms first. A term whose pattern does not compile
// marks nothing.
AttributedText pronunciationEmphasizedText(const AppState& state, const QString& text,
                                           const QString& backendID);

// No displayed item, an item without chunks, or a chunk without a measured duration.
bool currentItemRemainingIsApproximate(const AppState& state);
bool queueRemainingIsApproximate(const AppState& state);

} // namespace PronunciationMarks
} // namespace vz
