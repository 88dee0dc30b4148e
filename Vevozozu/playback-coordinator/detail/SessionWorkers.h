#pragma once
// The children of a session's worker group: a chunk's synthesis in its lane and the re-evaluation
// tick, with what decides a chunk's lane and the overrides its text goes through. They hold no part of
// the coordinator; what they need comes with the call.

#include "Vevozozu/playback-coordinator/ReadNowPlaybackCoordinator.h"
#include "Vevozozu/playback-coordinator/detail/ReadNowPlaybackSession.h"

#include <memory>

namespace vz {

// The worker lane of a chunk: its position modulo the budget, 0 when the budget is below 2.
qint64 workerLane(qint64 position, qint64 workerBudget);

// What a session's chunks go through: for a read saved with its settings, the overrides saved then
// (not today's), made ready once for the session; otherwise the live applier.
std::shared_ptr<PronunciationOverrideApplier>
sessionOverrideApplier(const ReadNowPlaybackPlan& plan, std::shared_ptr<PronunciationOverrideApplier> live);

// A child that times one chunk's synthesis in its lane; its result carries the submission's unit.
// The plan is shared, not copied: a long read's plan (its chunk files above all) would make every
// submission cost what the whole read holds.
Task<PlaybackWorkEvent> chunkWorker(std::shared_ptr<CoordinatorSpeechSynthesizing> tts,
                                    std::shared_ptr<PronunciationOverrideApplier> applier,
                                    ReadNowPlaybackCoordinator::FinalChunkHandler onFinalChunk,
                                    std::shared_ptr<const ReadNowPlaybackPlan> plan, ReadNowChunk chunk,
                                    bool isLastChunk, qint64 workerIndex, ModelWorkUnit submission,
                                    std::weak_ptr<ReadNowPredictiveSession> learner);

// A child that waits for the timer task and then yields a tick.
Task<PlaybackWorkEvent> reevaluationTick(TaskHandle<> timer);

} // namespace vz
