/*
 * Holds the fixed list of text behaviours and derives the default assignments and the settings
 * rows from it. The list is a function-local static built on first use, and the assignments are
 * generated from it once, so a behaviour added to the list gets a default assignment by itself.
 * Its order matters, because the engine walks the list and each behaviour works on the text left
 * by the one before.
 */
#include "Vevozozu/read-actions/ReaderHelperBehaviors.h"

namespace vz {

namespace {

// Kind and supported profile are the same for each entry, so they are set here; title and detail
// are read as UTF-8.
ReaderHelperBehaviorDefinition definition(const QString& id, const char* title, const char* detail,
                                          bool supportsURLReplacementText = false,
                                          ReaderHelperBehaviorSettings defaults = {})
{
    return {id,
            QString::fromUtf8(title),
            QString::fromUtf8(detail),
            ReaderHelperBehaviorDefinition::Kind::textTransform,
            {discordVesktopProfileID},
            supportsURLReplacementText,
            std::move(defaults)};
}

} // namespace

const QList<ReaderHelperBehaviorDefinition>& readerHelperBehaviorCatalog()
{
    // Speaker names and mentions come before missing punctuation: "Alex says:" and "mentioned
    // alex." already end in a mark by then, so no second one is added.
    static const QList<ReaderHelperBehaviorDefinition> catalog{
        definition(
            ReaderHelperBehaviorID::speakerNameAsSays, "Read speaker name as \"says\" with no timestamp",
            "For Discord-style author header lines, keep the first visible name token and rewrite the line "
            "as \"Name says:\" when the line ends in a timestamp."),
        definition(
            ReaderHelperBehaviorID::stripEmojis, "Strip emojis and images",
            "Remove emoji characters and replace common Discord-style image or attachment placeholders with "
            "\"posted image.\" before queueing and playback."),
        definition(
            ReaderHelperBehaviorID::mentionReplacer, "@name replacer",
            "Replace Discord or Vesktop @mentions such as \"@alex\" with \"mentioned alex.\" before queueing "
            "and playback."),
        definition(ReaderHelperBehaviorID::missingPunctuation, "Add discord missing speaker punctuation",
                   "When Discord or Vesktop message body lines are separated by preserved line breaks, add a "
                   "trailing period only where terminal punctuation is missing."),
        definition(ReaderHelperBehaviorID::removeURL, "Remove URL and replace",
                   "Replace detected URLs with a short spoken label before queueing and playback.", true,
                   ReaderHelperBehaviorSettings{defaultURLReplacementText}),
    };
    return catalog;
}

std::optional<ReaderHelperBehaviorDefinition> readerHelperBehaviorDefinition(const QString& id)
{
    // A linear search that returns a copy; an unknown id gives nullopt.
    for (const auto& definition : readerHelperBehaviorCatalog())
        if (definition.id == id)
            return definition;
    return std::nullopt;
}

const QList<ReaderHelperBehaviorAssignment>& defaultReaderHelperAssignments()
{
    static const QList<ReaderHelperBehaviorAssignment> assignments = [] {
        QList<ReaderHelperBehaviorAssignment> out;
        for (const auto& definition : readerHelperBehaviorCatalog())
            out.push_back({discordVesktopProfileID, definition.id, true,
                           ReaderHelperBehaviorAssignment::Provenance::owner, definition.defaultSettings});
        return out;
    }();
    return assignments;
}

QString assignmentIdentity(const ReaderHelperBehaviorAssignment& assignment)
{
    // For example "discord-vesktop::remove-url-and-replace". Provenance, settings and the enabled
    // flag play no part in it.
    return assignment.profileID + QStringLiteral("::") + assignment.behaviorID;
}

QList<ReaderHelperBehaviorRow>
readerHelperBehaviorRows(const QList<ReaderHelperBehaviorAssignment>& assignments)
{
    QList<ReaderHelperBehaviorRow> rows;
    for (const auto& definition : readerHelperBehaviorCatalog()) {
        for (const auto& assignment : assignments) {
            // The outer loop runs over the catalogue, so rows come out in its order whatever the
            // order of the assignments. A behaviour without an assignment gets no row, and the
            // break drops later duplicates.
            if (assignment.profileID == discordVesktopProfileID && assignment.behaviorID == definition.id) {
                rows.push_back({definition, assignment});
                break;
            }
        }
    }
    return rows;
}

} // namespace vz
