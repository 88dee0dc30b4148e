#pragma once
// Whether a whole-sentence step lands within the read, as the player's step buttons show it. The sentence
// stepper, made above the transport, answers; whoever builds a player snapshot asks it and passes the
// answer down with the snapshot's request.

#include <QtGlobal>

namespace vz {

class SentenceStepChecking {
public:
    virtual ~SentenceStepChecking() = default;
    // Whether a step by `offset` sentences (back when negative) lands within the read.
    virtual bool canStepSentence(qint64 offset) const = 0;
};

} // namespace vz
