#pragma once

#include <QString>

namespace vz::tindrel::detail {

// The name tagger's weights the build put beside the lexicon, for a phonemizer given no resource folder.
QString defaultNameWeightsFile();

} // namespace vz::tindrel::detail
