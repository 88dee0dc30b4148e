#include "Vevozozu/engine-assets/RegistryLoadIssue.h"

namespace vz {

QString RegistryLoadIssue::errorDescription() const
{
    // The file's name only: the rest of the path is the user's.
    const QString fileName = path.mid(path.lastIndexOf(u'/') + 1);
    return label + QStringLiteral(" could not be loaded from ") + fileName + QStringLiteral(": ") + message;
}

} // namespace vz
