#pragma once
// The Playlist stores' errors, each with its user-facing sentence.

#include <QString>

namespace vz {

struct PlaylistStoreError {
    enum class Kind {
        openFailed,      // message: "Could not open the Playlist database." or why the file is not one
        statementFailed, // message: SQLite's error message for the connection
        itemNotFound,
        itemAlreadyExists,
        invalidRestoration,
        invalidOrdering,
        fileSystemFailed, // message: the file system's reason (the folder could not be made)
        encodingFailed,   // message: why a location or source context could not be written
        decodingFailed,   // message: why the saved location could not be read
        textUnavailable,  // message: why a segment's stored text could not be read back
    };

    Kind kind = Kind::statementFailed;
    QString message; // the payload of the cases that carry one
    // Why, in a few plain words that fit inside a sentence ("the disk is full", "the file was written by a
    // newer version of Vevozozu, schema version 3"); empty when the store knows no more than its message.
    QString cause;
    // The file or its folder could not be written, as the system said (a read-only disk, no permission):
    // the Playlist can still be read and used for the run.
    bool fileIsReadOnly = false;

    static PlaylistStoreError openFailed(QString message, QString cause = {})
    {
        return {Kind::openFailed, std::move(message), std::move(cause)};
    }
    static PlaylistStoreError statementFailed(QString message, QString cause = {})
    {
        return {Kind::statementFailed, std::move(message), std::move(cause)};
    }
    // The sentence names the failure; the cause says why ("its row is gone").
    static PlaylistStoreError textUnavailable(QString cause)
    {
        return {Kind::textUnavailable,
                QStringLiteral("The text of this Playlist read could not be loaded: %1.").arg(cause),
                std::move(cause)};
    }
    static PlaylistStoreError itemNotFound() { return {Kind::itemNotFound, {}, {}}; }
    static PlaylistStoreError itemAlreadyExists() { return {Kind::itemAlreadyExists, {}, {}}; }
    static PlaylistStoreError invalidRestoration() { return {Kind::invalidRestoration, {}, {}}; }
    static PlaylistStoreError invalidOrdering() { return {Kind::invalidOrdering, {}, {}}; }

    // The sentence shown to the user: the message of the cases that carry one, else the case's own text.
    QString description() const;

    bool operator==(const PlaylistStoreError&) const = default;
};

} // namespace vz
