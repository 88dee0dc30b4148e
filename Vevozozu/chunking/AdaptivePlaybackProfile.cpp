/*
 * Maintains the timing history that playback learns from and converts it to and from JSON. Events
 * enter through apply(), which either passes an observation to add() or adjusts the caution level
 * and session counters. add() stores the observation, trims the history per bucket and folds
 * suitable samples into a running mean for their concurrency. Decoding checks only that fields are
 * present and have the right type; sanitized() is the separate step that enforces value ranges, so
 * loaded data needs both. The summary constructor merges several profiles into totals.
 */
#include "Vevozozu/chunking/AdaptivePlaybackProfile.h"

#include <algorithm>
#include <cmath>
#include <set>

#include <nlohmann/json.hpp>

namespace vz {

using nlohmann::json;

// These strings are the stored form of a role and must stay in step with roleFromName(). A name
// that one side writes and the other doesn't know makes profileFromJson() reject the entire
// profile.
QString roleName(AdaptivePlaybackRole role)
{
    switch (role) {
    case AdaptivePlaybackRole::kickoff:
        return QStringLiteral("kickoff");
    case AdaptivePlaybackRole::recovery:
        return QStringLiteral("recovery");
    case AdaptivePlaybackRole::sustained:
        return QStringLiteral("sustained");
    }
    return {};
}

std::optional<AdaptivePlaybackRole> roleFromName(const QString& name)
{
    if (name == QLatin1String("kickoff"))
        return AdaptivePlaybackRole::kickoff;
    if (name == QLatin1String("recovery"))
        return AdaptivePlaybackRole::recovery;
    if (name == QLatin1String("sustained"))
        return AdaptivePlaybackRole::sustained;
    return std::nullopt;
}

namespace {

enum class Bucket { cold, warmKickoff, warmRecovery, warmSustained };

// Cold wins over role: a cold kickoff counts against the cold limit, not the kickoff one. The
// summary constructor sorts observations in the same order of tests, so change both together.
Bucket bucketOf(const AdaptivePlaybackObservation& o)
{
    if (o.cold)
        return Bucket::cold;
    switch (o.role) {
    case AdaptivePlaybackRole::kickoff:
        return Bucket::warmKickoff;
    case AdaptivePlaybackRole::recovery:
        return Bucket::warmRecovery;
    case AdaptivePlaybackRole::sustained:
        return Bucket::warmSustained;
    }
    return Bucket::warmSustained;
}

int limitOf(Bucket b)
{
    switch (b) {
    case Bucket::cold:
        return AdaptivePlaybackProfile::coldLimit;
    case Bucket::warmKickoff:
        return AdaptivePlaybackProfile::warmKickoffLimit;
    case Bucket::warmRecovery:
        return AdaptivePlaybackProfile::warmRecoveryLimit;
    case Bucket::warmSustained:
        return AdaptivePlaybackProfile::warmSustainedLimit;
    }
    return 0;
}

// Trims each bucket to its own limit, so a flood of one kind can't push out the samples of
// another. The list must be in arrival order, because removal starts at the front and thereby
// drops the oldest.
void pruneBuckets(QList<AdaptivePlaybackObservation>& observations)
{
    for (Bucket b : {Bucket::cold, Bucket::warmKickoff, Bucket::warmRecovery, Bucket::warmSustained}) {
        qsizetype count = std::count_if(observations.begin(), observations.end(),
                                        [&](const auto& o) { return bucketOf(o) == b; });
        qsizetype excess = count - limitOf(b);
        if (excess <= 0)
            continue;
        // The predicate counts down as it removes, which relies on front-to-back visiting. With a
        // limit of 40 and 43 matches, excess is 3: the first three matches go and the later 40
        // stay in their order.
        observations.removeIf([&](const AdaptivePlaybackObservation& o) {
            if (excess > 0 && bucketOf(o) == b) {
                --excess;
                return true;
            }
            return false;
        });
    }
}

} // namespace

void AdaptivePlaybackProfile::add(const AdaptivePlaybackObservation& o)
{
    observations.push_back(o);
    pruneBuckets(observations);
    // The observation is already stored at this point; these tests only decide whether it also
    // feeds the rate. Writing them as !(x > 0) rejects NaN along with zero and negatives, which
    // keeps the division and logarithm below defined.
    if (o.cold || o.textLength < 60 || !(o.audioSeconds > 0) || !(o.synthesisSeconds > 0))
        return;
    // Log of the real-time factor, negative when synthesis outruns playback: 2 s of work for 4 s
    // of audio gives ln 0.5, about -0.69. Averaging logs makes twice as fast and twice as slow
    // cancel out.
    const double x = std::log(o.synthesisSeconds / o.audioSeconds);
    if (!std::isfinite(x))
        return;
    for (auto& rate : concurrencyRates) {
        if (rate.concurrency != o.concurrency)
            continue;
        const double n1 = double(rate.sampleCount) + 1;
        // Up to the eighth sample 1/n is the larger (1/8 = 0.125), which gives a plain average.
        // From the ninth (1/9 = 0.111) the weight stays at 0.12, so old samples fade and the mean
        // follows changes in speed.
        const double w = std::max(1.0 / n1, 0.12);
        rate.meanLogRealTimeFactor += w * (x - rate.meanLogRealTimeFactor);
        rate.sampleCount = std::min<qint64>(rate.sampleCount + 1, 1000);
        return;
    }
    concurrencyRates.push_back({o.concurrency, 1, x});
    std::stable_sort(concurrencyRates.begin(), concurrencyRates.end(),
                     [](const auto& a, const auto& b) { return a.concurrency < b.concurrency; });
}

void AdaptivePlaybackProfile::apply(const AdaptivePlaybackProfileEvent& event)
{
    switch (event.kind) {
    case AdaptivePlaybackProfileEvent::Kind::observation:
        if (event.observation)
            add(*event.observation);
        break;
    case AdaptivePlaybackProfileEvent::Kind::starvation:
        // A starvation raises caution by a fixed step up to 4.0, so 3.5 becomes 4.0, and restarts
        // the count of clean sessions.
        cautionSeconds = std::min(cautionSeconds + 0.75, 4.0);
        recentStarvations = std::min<qint64>(recentStarvations + 1, 8);
        cleanSessions = 0;
        break;
    case AdaptivePlaybackProfileEvent::Kind::cleanSession:
        cleanSessions = std::min<qint64>(cleanSessions + 1, 20);
        // Shrinks the part above the 0.1 floor to 55 percent: 1.0 becomes 0.9 * 0.55 + 0.1 =
        // 0.595. Repeated clean sessions approach 0.1 without crossing it.
        cautionSeconds = (cautionSeconds - 0.1) * 0.55 + 0.1;
        recentStarvations = std::max<qint64>(recentStarvations - 1, 0);
        break;
    }
}

// Returns a copy in which unusable entries are dropped one by one and scalar fields are pulled
// into range; this profile is left untouched. The version is copied unchecked.
AdaptivePlaybackProfile AdaptivePlaybackProfile::sanitized() const
{
    AdaptivePlaybackProfile out;
    out.version = version;
    for (const auto& o : observations) {
        const bool ok = o.textLength >= 1 && o.textLength <= 20000 && std::isfinite(o.synthesisSeconds) &&
                        o.synthesisSeconds >= 0.001 && o.synthesisSeconds <= 120 &&
                        std::isfinite(o.audioSeconds) && o.audioSeconds >= 0.01 && o.audioSeconds <= 1000 &&
                        o.concurrency >= 1 && o.concurrency <= 3 &&
                        (!o.logResidual || (std::isfinite(*o.logResidual) && std::abs(*o.logResidual) <= 10));
        if (ok)
            out.observations.push_back(o);
    }
    // Pruning follows the filter so that rejected entries don't take up places that valid ones
    // could fill.
    pruneBuckets(out.observations);
    std::set<qint64> kept;
    for (const auto& r : concurrencyRates) {
        // For a repeated concurrency the first valid entry wins; an invalid one before it doesn't
        // block it, as only accepted values enter the set.
        if (r.concurrency < 1 || r.concurrency > 3 || r.sampleCount < 1 ||
            !std::isfinite(r.meanLogRealTimeFactor) || std::abs(r.meanLogRealTimeFactor) >= 10 ||
            kept.count(r.concurrency))
            continue;
        kept.insert(r.concurrency);
        out.concurrencyRates.push_back(r);
    }
    // Finiteness is tested first because clamp would let NaN through.
    out.cautionSeconds = std::isfinite(cautionSeconds) ? std::clamp(cautionSeconds, 0.1, 4.0) : 0.2;
    out.recentStarvations = std::clamp<qint64>(recentStarvations, 0, 8);
    out.cleanSessions = std::clamp<qint64>(cleanSessions, 0, 20);
    return out;
}

// Yields a rate only once it has at least three samples, otherwise null. The pointer refers into
// concurrencyRates, so don't hold it across add() or beyond the life of the profile.
const AdaptivePlaybackConcurrencyRate* AdaptivePlaybackProfile::measuredRate(qint64 concurrency) const
{
    for (const auto& r : concurrencyRates)
        if (r.concurrency == concurrency)
            return r.sampleCount > 2 ? &r : nullptr;
    return nullptr;
}

AdaptivePlaybackProfileSummary::AdaptivePlaybackProfileSummary(const QList<AdaptivePlaybackProfile>& profiles)
{
    profileCount = profiles.size();
    std::set<qint64> levels;
    bool any = false;
    for (const auto& p : profiles) {
        for (const auto& o : p.observations) {
            if (o.cold)
                ++coldObservationCount;
            else if (o.role == AdaptivePlaybackRole::kickoff)
                ++kickoffObservationCount;
            else if (o.role == AdaptivePlaybackRole::recovery)
                ++recoveryObservationCount;
            else
                ++sustainedObservationCount;
        }
        // The highest caution among the profiles. The first one is taken as it is, so the member's
        // initial value can't take part in the maximum.
        cautionSeconds = any ? std::max(cautionSeconds, p.cautionSeconds) : p.cautionSeconds;
        any = true;
        recentStarvations += p.recentStarvations;
        cleanSessions += p.cleanSessions;
        for (const auto& r : p.concurrencyRates)
            if (r.sampleCount >= 3)
                levels.insert(r.concurrency);
    }
    measuredConcurrencyLevels = QList<qint64>(levels.begin(), levels.end());
}

json toJson(const AdaptivePlaybackObservation& o)
{
    json j = {{"textLength", o.textLength},
              {"role", roleName(o.role).toStdString()},
              {"synthesisSeconds", o.synthesisSeconds},
              {"audioSeconds", o.audioSeconds},
              {"concurrency", o.concurrency},
              {"cold", o.cold}};
    // Left out when absent; observationFromJson() reads a missing key and a null alike as no
    // residual.
    if (o.logResidual)
        j["logResidual"] = *o.logResidual;
    return j;
}

json toJson(const AdaptivePlaybackConcurrencyRate& r)
{
    return {{"concurrency", r.concurrency},
            {"sampleCount", r.sampleCount},
            {"meanLogRealTimeFactor", r.meanLogRealTimeFactor}};
}

json toJson(const AdaptivePlaybackProfile& p)
{
    // Explicit arrays make an empty list come out as [] rather than null, which profileFromJson()
    // would refuse.
    json observations = json::array(), rates = json::array();
    for (const auto& o : p.observations)
        observations.push_back(toJson(o));
    for (const auto& r : p.concurrencyRates)
        rates.push_back(toJson(r));
    return {{"version", p.version},
            {"observations", std::move(observations)},
            {"concurrencyRates", std::move(rates)},
            {"cautionSeconds", p.cautionSeconds},
            {"recentStarvations", p.recentStarvations},
            {"cleanSessions", p.cleanSessions}};
}

namespace {

// Accepts integer JSON numbers only, so 3.0 fails. Values above INT64_MAX are refused as well, but
// out has been written by then; use it only when the result is true.
bool integer(const json& j, const char* key, qint64& out)
{
    auto it = j.find(key);
    if (it == j.end() || !it->is_number_integer())
        return false;
    out = it->is_number_unsigned() ? qint64(it->get<uint64_t>()) : it->get<qint64>();
    return !(it->is_number_unsigned() && it->get<uint64_t>() > uint64_t(INT64_MAX));
}

// Integers are accepted too, so 2 reads as 2.0.
bool number(const json& j, const char* key, double& out)
{
    auto it = j.find(key);
    if (it == j.end() || !it->is_number())
        return false;
    out = it->get<double>();
    return true;
}

bool boolean(const json& j, const char* key, bool& out)
{
    auto it = j.find(key);
    if (it == j.end() || !it->is_boolean())
        return false;
    out = it->get<bool>();
    return true;
}

} // namespace

std::optional<AdaptivePlaybackObservation> observationFromJson(const json& j)
{
    if (!j.is_object())
        return std::nullopt;
    AdaptivePlaybackObservation o;
    auto role = j.find("role");
    if (role == j.end() || !role->is_string())
        return std::nullopt;
    auto parsed = roleFromName(QString::fromStdString(role->get<std::string>()));
    if (!parsed)
        return std::nullopt;
    o.role = *parsed;
    if (!integer(j, "textLength", o.textLength) || !number(j, "synthesisSeconds", o.synthesisSeconds) ||
        !number(j, "audioSeconds", o.audioSeconds) || !integer(j, "concurrency", o.concurrency) ||
        !boolean(j, "cold", o.cold))
        return std::nullopt;
    auto residual = j.find("logResidual");
    if (residual != j.end() && !residual->is_null()) {
        if (!residual->is_number())
            return std::nullopt;
        o.logResidual = residual->get<double>();
    }
    return o;
}

std::optional<AdaptivePlaybackConcurrencyRate> rateFromJson(const json& j)
{
    AdaptivePlaybackConcurrencyRate r;
    if (!j.is_object() || !integer(j, "concurrency", r.concurrency) ||
        !integer(j, "sampleCount", r.sampleCount) ||
        !number(j, "meanLogRealTimeFactor", r.meanLogRealTimeFactor))
        return std::nullopt;
    return r;
}

// All or nothing: a single malformed observation or rate discards the whole profile, unlike
// sanitized(), which drops just the entry with a bad value.
std::optional<AdaptivePlaybackProfile> profileFromJson(const json& j)
{
    AdaptivePlaybackProfile p;
    if (!j.is_object() || !integer(j, "version", p.version) ||
        !number(j, "cautionSeconds", p.cautionSeconds) ||
        !integer(j, "recentStarvations", p.recentStarvations) ||
        !integer(j, "cleanSessions", p.cleanSessions))
        return std::nullopt;
    auto observations = j.find("observations");
    auto rates = j.find("concurrencyRates");
    if (observations == j.end() || !observations->is_array() || rates == j.end() || !rates->is_array())
        return std::nullopt;
    for (const auto& o : *observations) {
        auto decoded = observationFromJson(o);
        if (!decoded)
            return std::nullopt;
        p.observations.push_back(*decoded);
    }
    for (const auto& r : *rates) {
        auto decoded = rateFromJson(r);
        if (!decoded)
            return std::nullopt;
        p.concurrencyRates.push_back(*decoded);
    }
    return p;
}

// Searches nested arrays and object values for NaN or infinity. This matters before writing, since
// the JSON library serializes such numbers as null and number() then fails on them when read back.
bool isFiniteJson(const json& j)
{
    if (j.is_number_float())
        return std::isfinite(j.get<double>());
    if (j.is_structured()) {
        for (const auto& item : j)
            if (!isFiniteJson(item))
                return false;
    }
    return true;
}

} // namespace vz
