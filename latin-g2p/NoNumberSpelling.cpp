#include "latin-g2p/LatinNumberSpelling.h"

namespace vz {

namespace {
// Stands in until the shared voice number speller is linked: numbers then pass through the
// letter rules as written.
class NoNumberSpelling final : public LatinNumberSpelling {
public:
    std::optional<QString> localeIdentifier(const QString&) const override { return std::nullopt; }
    std::optional<QString> words(const QString&, const QString&) const override { return std::nullopt; }
};
} // namespace

const LatinNumberSpelling& voiceNumberSpelling()
{
    static const NoNumberSpelling speller;
    return speller;
}

} // namespace vz
