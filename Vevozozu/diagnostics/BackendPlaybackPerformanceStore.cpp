/*
 * Converts the playback profiles to and from JSON and looks them up in the preferences under a
 * prefix followed by the engine identifier. Decoding goes down from profile to bucket to sample,
 * and at each level a reader gathers the errors, which are tested once at the end. A lookup that
 * fails at any stage gives the engine's default profile, so callers receive a usable profile and
 * no error.
 */
#include "Vevozozu/diagnostics/BackendPlaybackPerformanceStore.h"

#include "Vevozozu/diagnostics/FlightRecorderJson.h"
#include "platform/preferences/PreferenceStore.h"
#include "shared-identity/EngineIdentifiers.h"

namespace vz {

using namespace FlightRecorderJson;

namespace {

// Each table lists its names in the order of the matching enum's members: failedLagging, for
// example, has index 5 in both. The names are also the stored text, so renaming or reordering one
// side alone would break or alter the reading of existing values.
constexpr std::array<const char*, 2> bucketNames{"medium", "long"};
constexpr std::array<const char*, 4> terminationNames{"completed", "stopped", "interrupted", "failed"};
constexpr std::array<const char*, 8> qualityNames{"completed",          "partialUseful",    "partialTooShort",
                                                  "pausedContaminated", "interrupted",      "failedLagging",
                                                  "failedStartup",      "failedOperational"};

Object sampleJson(const BackendPlaybackPerformanceSample& s)
{
    Object json = Object::object();
    json["readLengthBucket"] = enumText(s.readLengthBucket, bucketNames);
    json["quality"] = enumText(s.quality, qualityNames);
    json["terminationKind"] = enumText(s.terminationKind, terminationNames);
    json["startupBufferedSeconds"] = s.startupBufferedSeconds;
    json["averageEarlyHeadroomSeconds"] = s.averageEarlyHeadroomSeconds;
    // An absent value leaves the key out instead of writing a null or a zero, so that reading can
    // tell "not measured" from a measured 0.
    if (s.minimumEarlyHeadroomSeconds)
        json["minimumEarlyHeadroomSeconds"] = *s.minimumEarlyHeadroomSeconds;
    json["observedPlaybackSeconds"] = s.observedPlaybackSeconds;
    if (s.postStartupReadyChunkCount)
        json["postStartupReadyChunkCount"] = *s.postStartupReadyChunkCount;
    json["hadPause"] = s.hadPause;
    json["didPlaybackLag"] = s.didPlaybackLag;
    json["didPlaybackStarve"] = s.didPlaybackStarve;
    json["totalChunks"] = s.totalChunks;
    // Written as seconds since the start of 2001, so one day after that is 86400. The readers
    // below must be given the same date coding, or each date would be shifted.
    json["capturedAt"] = date(s.capturedAt, DateCoding::referenceSeconds);
    return json;
}

Result<BackendPlaybackPerformanceSample, QString> sampleFromJson(const Value& json)
{
    // The fields are read without a test after each one, so single values may be meaningless until
    // ok() has been checked. On an error the whole sample is given up, not just the bad field.
    Reader r(json, DateCoding::referenceSeconds);
    BackendPlaybackPerformanceSample s;
    s.readLengthBucket = r.enumeration<PlaybackReadLengthBucket>("readLengthBucket", bucketNames);
    s.quality = r.enumeration<BackendPlaybackSampleQuality>("quality", qualityNames);
    s.terminationKind = r.enumeration<BackendPlaybackTerminationKind>("terminationKind", terminationNames);
    s.startupBufferedSeconds = r.number("startupBufferedSeconds");
    s.averageEarlyHeadroomSeconds = r.number("averageEarlyHeadroomSeconds");
    s.minimumEarlyHeadroomSeconds = r.optionalNumber("minimumEarlyHeadroomSeconds");
    s.observedPlaybackSeconds = r.number("observedPlaybackSeconds");
    s.postStartupReadyChunkCount = r.optionalInteger("postStartupReadyChunkCount");
    s.hadPause = r.flag("hadPause");
    s.didPlaybackLag = r.flag("didPlaybackLag");
    // Only this flag may be missing without being asked for; a key that is present is still read
    // and checked like the others.
    s.didPlaybackStarve = r.has("didPlaybackStarve") ? r.flag("didPlaybackStarve") : false;
    s.totalChunks = r.integer("totalChunks");
    s.capturedAt = r.date("capturedAt");
    if (!r.ok())
        return fail(r.error());
    return s;
}

Object bucketJson(const BackendPlaybackBucketProfile& b)
{
    Object json = Object::object();
    json["targetStartupBufferedSeconds"] = b.targetStartupBufferedSeconds;
    Object samples = Object::array();
    for (const auto& s : b.recentSamples)
        samples.push_back(sampleJson(s));
    json["recentSamples"] = std::move(samples);
    json["consecutiveCleanRuns"] = b.consecutiveCleanRuns;
    json["consecutiveNegativeRuns"] = b.consecutiveNegativeRuns;
    json["requiresConservativeGate"] = b.requiresConservativeGate;
    return json;
}

Result<BackendPlaybackBucketProfile, QString> bucketFromJson(const Value& json)
{
    Reader r(json, DateCoding::referenceSeconds);
    BackendPlaybackBucketProfile b;
    b.targetStartupBufferedSeconds = r.number("targetStartupBufferedSeconds");
    // The empty list merely gives the field a value when the reader returns none; whether the
    // bucket is accepted is decided by the ok() test below.
    b.recentSamples = r.list<BackendPlaybackPerformanceSample>("recentSamples", &sampleFromJson)
                          .value_or(QList<BackendPlaybackPerformanceSample>());
    b.consecutiveCleanRuns = r.integer("consecutiveCleanRuns");
    b.consecutiveNegativeRuns = r.integer("consecutiveNegativeRuns");
    b.requiresConservativeGate = r.flag("requiresConservativeGate");
    if (!r.ok())
        return fail(r.error());
    return b;
}

} // namespace

// Gives the starting targets for an engine without a readable stored profile. The engine compared
// here gets 1.05 seconds for medium and 1.15 for long reads, any other identifier 1.15 and 1.45.
// The sample lists stay empty and the run counts zero, so a default profile never reports
// starvation.
BackendPlaybackPerformanceProfile BackendPlaybackPerformanceProfile::defaultProfile(const QString& backendID)
{
    const bool kokoro = backendID == QLatin1String(EngineIdentifier::tindrel);
    BackendPlaybackPerformanceProfile p;
    p.backendID = backendID;
    p.mediumRead.targetStartupBufferedSeconds = kokoro ? 1.05 : 1.15;
    p.longRead.targetStartupBufferedSeconds = kokoro ? 1.15 : 1.45;
    return p;
}

// Stops at the first starved sample; with no samples in either bucket the answer is false.
bool BackendPlaybackPerformanceProfile::legacyStarvationObserved() const
{
    for (const auto* bucket : {&mediumRead, &longRead})
        for (const auto& sample : bucket->recentSamples)
            if (sample.didPlaybackStarve)
                return true;
    return false;
}

nlohmann::ordered_json BackendPlaybackPerformanceProfile::toJson() const
{
    Object json = Object::object();
    json["backendID"] = text(backendID);
    json["mediumRead"] = bucketJson(mediumRead);
    json["longRead"] = bucketJson(longRead);
    return json;
}

Result<BackendPlaybackPerformanceProfile, QString>
BackendPlaybackPerformanceProfile::fromJson(const nlohmann::json& json)
{
    Reader r(json, DateCoding::referenceSeconds);
    BackendPlaybackPerformanceProfile p;
    p.backendID = r.text("backendID");
    // The fallback is the bucket as constructed, with a target of 0, not the engine's default
    // targets. It only fills the field until ok() is tested.
    p.mediumRead =
        r.record<BackendPlaybackBucketProfile>("mediumRead", &bucketFromJson).value_or(p.mediumRead);
    p.longRead = r.record<BackendPlaybackBucketProfile>("longRead", &bucketFromJson).value_or(p.longRead);
    if (!r.ok())
        return fail(r.error());
    return p;
}

QList<bool> BackendPlaybackPerformanceStoring::recentStarvationSamples(const QString& backendID) const
{
    // Calls the virtual lookup, so each kind of store works with this one method. The local copy
    // must stay: the loop below holds pointers into it.
    const auto p = profile(backendID);
    QList<bool> starved;
    // Medium samples false, true and a long sample false give false, true, false. The result does
    // not mark where one bucket ends, and it is empty for a default profile.
    for (const auto* bucket : {&p.mediumRead, &p.longRead})
        for (const auto& sample : bucket->recentSamples)
            starved.append(sample.didPlaybackStarve);
    return starved;
}

// The preference store is dereferenced without a test later on, so it must not be null. The prefix
// is joined to the identifier as it stands and has to bring its own separator.
BackendPlaybackPerformanceStore::BackendPlaybackPerformanceStore(std::shared_ptr<PreferenceStore> defaults,
                                                                 QString defaultsKeyPrefix)
    : m_defaults(std::move(defaults)), m_defaultsKeyPrefix(std::move(defaultsKeyPrefix))
{
}

BackendPlaybackPerformanceProfile BackendPlaybackPerformanceStore::profile(const QString& backendID) const
{
    // Three things must succeed in turn: the value exists, it parses as JSON, and it decodes as a
    // profile. Otherwise control falls through to the default below. The unreadable value is
    // neither repaired nor removed here.
    const auto data = m_defaults->dataValue(m_defaultsKeyPrefix + backendID);
    if (data) {
        if (auto json = parse(*data)) {
            if (auto decoded = BackendPlaybackPerformanceProfile::fromJson(*json))
                return std::move(*decoded);
        }
    }
    return BackendPlaybackPerformanceProfile::defaultProfile(backendID);
}

void BackendPlaybackPerformanceStore::removeProfile(const QString& backendID)
{
    // From then on a lookup for this engine finds no value and returns the default profile.
    m_defaults->remove(m_defaultsKeyPrefix + backendID);
}

void BackendPlaybackPerformanceStore::removeAllProfiles()
{
    for (const QString& key : m_defaults->keys()) {
        // Matches on the key alone, without decoding the value, so entries that no longer decode
        // are removed as well. Other preferences in the same store are left alone.
        if (key.startsWith(m_defaultsKeyPrefix))
            m_defaults->remove(key);
    }
}

} // namespace vz
