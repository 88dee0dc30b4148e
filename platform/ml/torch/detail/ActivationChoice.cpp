/*
 * Measured run times decide, per length class, which storage form later runs get. A caller takes a
 * form from next(), times the run and hands both to record(). One mutex guards the classes;
 * classOf() and trialForm() take no lock, so their callers hold it.
 */
#include "platform/ml/torch/detail/ActivationChoice.h"

#include <algorithm>
#include <utility>

namespace vz::ml::kokoro {

const ActivationChoice::Class* ActivationChoice::classOf(std::int64_t frames) const
{
    if (frames > longestTrialFrames)
        return nullptr;
    return &m_classes[frames <= 128 ? 0 : 1];
}

ActivationChoice::Class* ActivationChoice::classOf(std::int64_t frames)
{
    // Without as_const this overload would call itself forever.
    return const_cast<Class*>(std::as_const(*this).classOf(frames));
}

// The forms in turn, bfloat16 first, until each has its trials.
Activations ActivationChoice::trialForm(const Class& c)
{
    return c.compact.size() <= c.full.size() ? Activations::compact : Activations::full;
}

Activations ActivationChoice::next(std::int64_t frames) const
{
    std::lock_guard lock(m_mutex);
    const Class* c = classOf(frames);
    if (!c)
        return Activations::compact;
    return c->settled ? *c->settled : trialForm(*c);
}

void ActivationChoice::record(Activations storage, std::int64_t frames, double seconds)
{
    // Written negated so that a NaN time is rejected too.
    if (frames < 1 || !(seconds >= 0))
        return;
    std::lock_guard lock(m_mutex);
    Class* found = classOf(frames);
    if (!found || found->settled)
        return;
    Class& c = *found;
    // The cold run leaves both counts at zero, so bfloat16 comes up again next; seven runs in
    // sequence settle a class.
    if (!c.seenCold) {
        c.seenCold = true;
        return;
    }
    std::vector<double>& times = storage == Activations::compact ? c.compact : c.full;
    if (int(times.size()) < trialsPerForm)
        times.push_back(seconds / double(frames));
    if (int(c.compact.size()) < trialsPerForm || int(c.full.size()) < trialsPerForm)
        return;
    // The best of each: a busy machine only ever makes a run slower.
    const double compact = *std::min_element(c.compact.begin(), c.compact.end());
    const double full = *std::min_element(c.full.begin(), c.full.end());
    // With bests of 0.0100 for bfloat16 and 0.0096 for float32, the bar is 0.0095, so bfloat16
    // stays.
    c.settled = full < compact * fullMustBeBelow ? Activations::full : Activations::compact;
}

std::optional<Activations> ActivationChoice::settled(std::int64_t frames) const
{
    std::lock_guard lock(m_mutex);
    const Class* c = classOf(frames);
    // Empty while trials last.
    return c ? c->settled : Activations::compact;
}

} // namespace vz::ml::kokoro
