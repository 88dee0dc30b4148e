// Apart from the phonemizer, so that only this file carries the build's absolute payload folder.
#include "Tindrel/detail/TaggerWeightsFile.h"

namespace vz::tindrel::detail {

QString defaultNameWeightsFile()
{
#ifdef VZ_NAME_WEIGHTS
    return QStringLiteral(VZ_NAME_WEIGHTS);
#else
    return {};
#endif
}

} // namespace vz::tindrel::detail
