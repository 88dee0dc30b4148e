#pragma once
// The Kokoro payload laid out from the weights the user downloaded: the two networks, the voices, the
// voice catalogue and the weights' vocabulary, in the user's data folder. The lexicons and the neural
// fallback stay in the payload that ships with the program, so an upgrade of the program needs no new
// download.
//
// The folder is complete or absent. It is built in a sibling folder, sealed by a manifest written last
// (each file's size and SHA-256, and the size and modification time of each weights file it was built
// from), and renamed into place. A folder without a manifest, with a listed file missing or of another
// size, or built from weights that have changed since, is not loaded, and is built again.

#include "shared-identity/Result.h"

#include <QString>

namespace vz::KokoroUserPayload {

inline const QString manifestFileName = QStringLiteral("payload-manifest.json");

struct Inspection {
    enum class State {
        absent,  // no payload folder
        current, // sealed, complete, and built from the weights in place
        stale,   // sealed, but the weights changed or are gone
        damaged  // unsealed (a half-built folder) or a file missing or of another size
    };
    State state = State::absent;
    QString reason; // for stale and damaged, for the log
    bool operator==(const Inspection&) const = default;
};

// Cheap enough for every start of the service: file sizes and times only, nothing is hashed. A commit or
// a download of the weights that was cut off is finished or rolled back first.
Inspection inspect(const QString& payloadFolder, const QString& weightsFolder);

// Whether the weights folder holds a layout the payload can be built from.
bool holdsWeights(const QString& weightsFolder);

// Hashes the files of a freshly built folder and writes its manifest, atomically and last.
Status<QString> seal(const QString& builtFolder, const QString& weightsFolder);

// Every listed file against its digest; for a payload that may have been damaged on disk.
Status<QString> verify(const QString& payloadFolder);

// A fresh sibling folder to build in, after removing what earlier, interrupted builds left.
Result<QString, QString> makeBuildFolder(const QString& payloadFolder);

// Puts a sealed folder in the payload's place in one step (replaceTree), and the old one goes. A failure
// leaves the old payload in place; a commit cut off is put right by the next inspect().
Status<QString> commit(const QString& sealedFolder, const QString& payloadFolder);

} // namespace vz::KokoroUserPayload
