#pragma once

#include <QString>

namespace vz::tindrel {

// Text to the phoneme string a speech model reads.
class Phonemizer {
public:
    virtual ~Phonemizer() = default;
    virtual QString phonemize(const QString& text) = 0;
};

} // namespace vz::tindrel
