#pragma once
// The one snapshot every player view draws, built from the state and the transport: texts and time labels,
// symbols, enabled flags, the stop confirmation, the theme and the shell's look. Nothing observable
// changes (the live queue's reading request is built once per change of its text and then cached).

#include "Vevozozu/app-state/records/BookReadingRecords.h"
#include "Vevozozu/player-views/ReadNowOverlayPresentationState.h"

#include <optional>

namespace vz {

class ReadNowTransport;

struct ReadNowOverlayPresentationRequest {
    ReadNowOverlayIdlePresentation presentation = ReadNowOverlayIdlePresentation::miniStrip;
    ReadNowOverlaySizeTransitionEffect transitionEffect = ReadNowOverlaySizeTransitionEffect::standard;
    qint64 transitionID = 0;
    std::optional<bool> miniStripInformationExpanded; // replaces the state's preference
    std::optional<QString> displayedText;             // replaces the displayed text, shown plain
    // Whether a whole-sentence step back and on fits: the sentence stepper's answers, asked by the caller.
    bool canStepToPreviousSentence = false;
    bool canStepToNextSentence = false;
};

class SentenceStepChecking;

// The request with the stepper's answers filled in.
ReadNowOverlayPresentationRequest withSentenceSteps(ReadNowOverlayPresentationRequest request,
                                                    const SentenceStepChecking& sentenceSteps);

ReadNowOverlayPresentationState
makeReadNowOverlayPresentationState(const ReadNowTransport& transport,
                                    const ReadNowOverlayPresentationRequest& request);

// The badge of a Book / Document Reading session in this phase; none for the icon pill.
std::optional<ReadNowOverlayBookBadge> readNowOverlayBookBadge(const BookReadingPhase& phase,
                                                               ReadNowOverlayIdlePresentation presentation);

} // namespace vz
