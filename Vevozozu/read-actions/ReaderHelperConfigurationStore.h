#pragma once
// The Reader Helper's configuration as it is kept between launches: the built-in profile list, the
// normalisation that rebuilds the assignments from the defaults, the JSON document under the preference
// "readerHelperConfiguration", and the rules that match a source program to profiles and pick the
// assignments that make a behaviour run.

#include "Vevozozu/app-state/records/ReaderHelperRecords.h"

namespace vz {

class PreferenceStore;

inline const QString readerHelperConfigurationKey = QStringLiteral("readerHelperConfiguration");

// The one built-in profile, "discord-vesktop": the chat programs by their desktop identifiers and by the
// window classes and Flatpak identifiers under which the same programs run on Linux.
const QList<ReaderHelperProgramProfile>& builtInReaderHelperProfiles();

ReaderHelperConfiguration defaultReaderHelperConfiguration();
// Exactly the five default assignments in catalogue order, each taking isEnabled and settings of the first
// given assignment with its identity; provenance owner; the built-in profiles; no recent programs.
ReaderHelperConfiguration
normalizedReaderHelperConfiguration(const QList<ReaderHelperBehaviorAssignment>& assignments,
                                    bool discordVesktopEnabled);
// The defaults when the key is absent, holds no data value, or the document does not decode.
ReaderHelperConfiguration loadReaderHelperConfiguration(const PreferenceStore& store);
void saveReaderHelperConfiguration(const QList<ReaderHelperBehaviorAssignment>& assignments,
                                   bool discordVesktopEnabled, PreferenceStore& store);

// The stored document of a configuration (compact JSON, keys in field order); and its strict reading.
QByteArray encodeReaderHelperConfiguration(const ReaderHelperConfiguration& configuration);
std::optional<ReaderHelperConfiguration> decodeReaderHelperConfiguration(const QByteArray& data);

// Profiles in list order whose matched programs include the source's identifier (trimmed, lower-cased).
QList<ReaderHelperProgramProfile>
matchedReaderHelperProfiles(const std::optional<ReaderHelperSourceApplication>& source,
                            const QList<ReaderHelperProgramProfile>& profiles);
// Per matched profile, the first enabled assignment of the behaviour to it.
QList<ReaderHelperBehaviorAssignment>
effectiveReaderHelperAssignments(const QString& behaviorID,
                                 const QList<ReaderHelperProgramProfile>& matchedProfiles,
                                 const QList<ReaderHelperBehaviorAssignment>& assignments);

} // namespace vz
