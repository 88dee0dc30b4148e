/*
 * Turns the Reader Helper's configuration into JSON and back, and decides which profiles and
 * assignments apply to a source program. Loading goes from the stored bytes through a strict
 * decode, where one bad field rejects the whole document, to a normalisation that lays the stored
 * choices over the built-in defaults. Saving normalises first and then encodes, so both directions
 * pass through the same rules. The two matching functions at the end are used in turn: first the
 * profiles for a source, then the assignments for those profiles.
 */
#include "Vevozozu/read-actions/ReaderHelperConfigurationStore.h"

#include "Vevozozu/read-actions/ReaderHelperBehaviors.h"
#include "platform/preferences/PreferenceStore.h"

#include <nlohmann/json.hpp>

namespace vz {

namespace {

using ordered_json = nlohmann::ordered_json;
using json = nlohmann::json;

// Thrown by the field readers below and caught in decodeReaderHelperConfiguration, which turns it
// into nullopt. It carries no detail because the caller makes no difference between causes.
struct DecodeError {};

QString string(const json& object, const char* key)
{
    const auto it = object.find(key);
    // A missing key and a value of the wrong type fail alike; the other required-field readers
    // keep the same rule.
    if (it == object.end() || !it->is_string())
        throw DecodeError{};
    return QString::fromStdString(it->get<std::string>());
}

std::optional<QString> optionalString(const json& object, const char* key)
{
    const auto it = object.find(key);
    // An absent key and an explicit null both mean no value, while a number or an object in this
    // place still rejects the document.
    if (it == object.end() || it->is_null())
        return std::nullopt;
    if (!it->is_string())
        throw DecodeError{};
    return QString::fromStdString(it->get<std::string>());
}

bool boolean(const json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_boolean())
        throw DecodeError{};
    return it->get<bool>();
}

const json& array(const json& object, const char* key)
{
    const auto it = object.find(key);
    if (it == object.end() || !it->is_array())
        throw DecodeError{};
    // A reference into the parsed document, not a copy, so it is valid only as long as that
    // document lives.
    return *it;
}

const json& object(const json& value)
{
    if (!value.is_object())
        throw DecodeError{};
    return value;
}

ReaderHelperSourceApplication decodeApplication(const json& value)
{
    const json& o = object(value);
    return {string(o, "bundleID"), string(o, "displayName"), optionalString(o, "activeTitle")};
}

ReaderHelperProgramProfile decodeProfile(const json& value)
{
    const json& o = object(value);
    ReaderHelperProgramProfile profile;
    profile.id = string(o, "id");
    profile.name = string(o, "name");
    for (const auto& app : array(o, "matchedApps"))
        profile.matchedApps.push_back(decodeApplication(app));
    profile.isBuiltIn = boolean(o, "isBuiltIn");
    // An absent or null matchScope keeps the value a new profile starts with; an unknown name
    // rejects the document.
    if (const auto scope = optionalString(o, "matchScope")) {
        if (*scope == QLatin1String("matchedApps"))
            profile.matchScope = ReaderHelperProgramProfileScope::matchedApps;
        else if (*scope == QLatin1String("allPrograms"))
            profile.matchScope = ReaderHelperProgramProfileScope::allPrograms;
        else
            throw DecodeError{};
    }
    return profile;
}

ReaderHelperBehaviorAssignment decodeAssignment(const json& value)
{
    const json& o = object(value);
    ReaderHelperBehaviorAssignment assignment;
    assignment.profileID = string(o, "profileID");
    assignment.behaviorID = string(o, "behaviorID");
    assignment.isEnabled = boolean(o, "isEnabled");
    const QString provenance = string(o, "provenance");
    if (provenance == QLatin1String("owner"))
        assignment.provenance = ReaderHelperBehaviorAssignment::Provenance::owner;
    else if (provenance == QLatin1String("linked"))
        assignment.provenance = ReaderHelperBehaviorAssignment::Provenance::linked;
    else
        throw DecodeError{};
    // The settings key must be present and hold an object, but the object may be empty: {} decodes
    // to settings without a replacement text.
    const auto settings = o.find("settings");
    if (settings == o.end())
        throw DecodeError{};
    assignment.settings.urlReplacementText = optionalString(object(*settings), "urlReplacementText");
    return assignment;
}

ordered_json encodeApplication(const ReaderHelperSourceApplication& app)
{
    // ordered_json writes keys in the order they are first assigned, so the order of these
    // statements is the order in the stored document.
    ordered_json o;
    o["bundleID"] = app.bundleID.toStdString();
    o["displayName"] = app.displayName.toStdString();
    // Left out when unset, which optionalString reads back as no value.
    if (app.activeTitle)
        o["activeTitle"] = app.activeTitle->toStdString();
    return o;
}

ordered_json encodeProfile(const ReaderHelperProgramProfile& profile)
{
    ordered_json o;
    o["id"] = profile.id.toStdString();
    o["name"] = profile.name.toStdString();
    // Set before the loop so that a profile without programs is written as [] rather than without
    // the key, which the decoder requires.
    o["matchedApps"] = ordered_json::array();
    for (const auto& app : profile.matchedApps)
        o["matchedApps"].push_back(encodeApplication(app));
    o["isBuiltIn"] = profile.isBuiltIn;
    o["matchScope"] =
        profile.matchScope == ReaderHelperProgramProfileScope::matchedApps ? "matchedApps" : "allPrograms";
    return o;
}

ordered_json encodeAssignment(const ReaderHelperBehaviorAssignment& assignment)
{
    ordered_json o;
    o["profileID"] = assignment.profileID.toStdString();
    o["behaviorID"] = assignment.behaviorID.toStdString();
    o["isEnabled"] = assignment.isEnabled;
    o["provenance"] =
        assignment.provenance == ReaderHelperBehaviorAssignment::Provenance::owner ? "owner" : "linked";
    // Starts as an explicit object: a default-made value would be written as null when there is no
    // replacement text, and decodeAssignment would then refuse it.
    ordered_json settings = ordered_json::object();
    if (assignment.settings.urlReplacementText)
        settings["urlReplacementText"] = assignment.settings.urlReplacementText->toStdString();
    o["settings"] = settings;
    return o;
}

ReaderHelperSourceApplication app(const char* bundleID, const char* displayName)
{
    return {QString::fromLatin1(bundleID), QString::fromLatin1(displayName), std::nullopt};
}

} // namespace

const QList<ReaderHelperProgramProfile>& builtInReaderHelperProfiles()
{
    // Built on the first call and shared afterwards. The braces are positional: id, name, matched
    // programs, isBuiltIn, matchScope.
    static const QList<ReaderHelperProgramProfile> profiles{{
        discordVesktopProfileID,
        QStringLiteral("Discord + Vesktop"),
        {app("com.hnc.Discord", "Discord"), app("dev.vencord.vesktop", "Vesktop"),
         // The same programs on Linux: their window classes and Flatpak identifiers.
         app("discord", "Discord"), app("com.discordapp.Discord", "Discord"), app("vesktop", "Vesktop"),
         app("dev.vencord.Vesktop", "Vesktop")},
        true,
        ReaderHelperProgramProfileScope::matchedApps,
    }};
    return profiles;
}

ReaderHelperConfiguration defaultReaderHelperConfiguration()
{
    return {builtInReaderHelperProfiles(), defaultReaderHelperAssignments(), {}, true};
}

ReaderHelperConfiguration
normalizedReaderHelperConfiguration(const QList<ReaderHelperBehaviorAssignment>& assignments,
                                    bool discordVesktopEnabled)
{
    QList<ReaderHelperBehaviorAssignment> result;
    result.reserve(5);
    // Walking the defaults instead of the given list fixes the outcome: a behaviour missing from
    // the input keeps its default, an assignment with an unknown identity is dropped, and the
    // order is that of the catalogue.
    for (const auto& standard : defaultReaderHelperAssignments()) {
        const QString identity = assignmentIdentity(standard);
        auto kept = standard;
        for (const auto& given : assignments) {
            if (assignmentIdentity(given) == identity) {
                // The settings are taken over whole, so a given assignment without a replacement
                // text also clears the default "URL shown"; the engine falls back to that text
                // when it runs.
                kept.isEnabled = given.isEnabled;
                kept.settings = given.settings;
                // The first match decides even if it is disabled: with a disabled and then an
                // enabled duplicate, the result is disabled.
                break;
            }
        }
        result.push_back(kept);
    }
    return {builtInReaderHelperProfiles(), result, {}, discordVesktopEnabled};
}

QByteArray encodeReaderHelperConfiguration(const ReaderHelperConfiguration& configuration)
{
    // The three lists are written even when empty, since the decoder insists on each of them.
    ordered_json document;
    document["profiles"] = ordered_json::array();
    for (const auto& profile : configuration.profiles)
        document["profiles"].push_back(encodeProfile(profile));
    document["assignments"] = ordered_json::array();
    for (const auto& assignment : configuration.assignments)
        document["assignments"].push_back(encodeAssignment(assignment));
    document["recentApps"] = ordered_json::array();
    for (const auto& recent : configuration.recentApps)
        document["recentApps"].push_back(encodeApplication(recent));
    document["discordVesktopEnabled"] = configuration.discordVesktopEnabled;
    return QByteArray::fromStdString(document.dump());
}

std::optional<ReaderHelperConfiguration> decodeReaderHelperConfiguration(const QByteArray& data)
{
    // The nullptr means no parser callback, and false turns parse exceptions off, so malformed
    // text comes back as a discarded value instead of a throw.
    const json document = json::parse(data.constBegin(), data.constEnd(), nullptr, false);
    if (document.is_discarded() || !document.is_object())
        return std::nullopt;
    try {
        ReaderHelperConfiguration configuration;
        for (const auto& profile : array(document, "profiles"))
            configuration.profiles.push_back(decodeProfile(profile));
        for (const auto& assignment : array(document, "assignments"))
            configuration.assignments.push_back(decodeAssignment(assignment));
        for (const auto& recent : array(document, "recentApps"))
            configuration.recentApps.push_back(decodeApplication(recent));
        // The one top-level field that may be missing: absent or null counts as enabled, while any
        // other type that is not a boolean rejects the document.
        const auto enabled = document.find("discordVesktopEnabled");
        if (enabled == document.end() || enabled->is_null())
            configuration.discordVesktopEnabled = true;
        else if (enabled->is_boolean())
            configuration.discordVesktopEnabled = enabled->get<bool>();
        else
            return std::nullopt;
        return configuration;
    } catch (const DecodeError&) {
        return std::nullopt;
    }
}

ReaderHelperConfiguration loadReaderHelperConfiguration(const PreferenceStore& store)
{
    const auto data = store.dataValue(readerHelperConfigurationKey);
    if (!data)
        return defaultReaderHelperConfiguration();
    const auto decoded = decodeReaderHelperConfiguration(*data);
    if (!decoded)
        return defaultReaderHelperConfiguration();
    // Only the assignments and the switch survive from the stored document. Its profiles and
    // recent programs are still decoded, so a fault in one of them leads to the defaults above,
    // but their contents are then replaced by the built-in profiles and an empty list.
    return normalizedReaderHelperConfiguration(decoded->assignments, decoded->discordVesktopEnabled);
}

void saveReaderHelperConfiguration(const QList<ReaderHelperBehaviorAssignment>& assignments,
                                   bool discordVesktopEnabled, PreferenceStore& store)
{
    // Normalising before the write means unknown or duplicate assignments never reach the store.
    store.setData(readerHelperConfigurationKey,
                  encodeReaderHelperConfiguration(
                      normalizedReaderHelperConfiguration(assignments, discordVesktopEnabled)));
}

QList<ReaderHelperProgramProfile>
matchedReaderHelperProfiles(const std::optional<ReaderHelperSourceApplication>& source,
                            const QList<ReaderHelperProgramProfile>& profiles)
{
    QList<ReaderHelperProgramProfile> matched;
    // A capture whose program is not known matches no profile, so no behaviour runs for it.
    if (!source)
        return matched;
    const QString key = source->id();
    for (const auto& profile : profiles) {
        for (const auto& app : profile.matchedApps) {
            if (app.id() == key) {
                matched.push_back(profile);
                // A profile is added once even if several of its programs share the identifier, as
                // the two Vesktop spellings that differ only in letter case do.
                break;
            }
        }
    }
    return matched;
}

QList<ReaderHelperBehaviorAssignment>
effectiveReaderHelperAssignments(const QString& behaviorID,
                                 const QList<ReaderHelperProgramProfile>& matchedProfiles,
                                 const QList<ReaderHelperBehaviorAssignment>& assignments)
{
    QList<ReaderHelperBehaviorAssignment> effective;
    for (const auto& profile : matchedProfiles) {
        for (const auto& assignment : assignments) {
            // isEnabled is part of the test, so a disabled assignment does not hide a later
            // enabled one for the same profile. This differs from the normalisation, where the
            // first match decides.
            if (assignment.profileID == profile.id && assignment.behaviorID == behaviorID &&
                assignment.isEnabled) {
                effective.push_back(assignment);
                break;
            }
        }
    }
    return effective;
}

} // namespace vz
