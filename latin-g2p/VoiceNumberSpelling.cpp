#include "latin-g2p/LatinNumberSpelling.h"

#include "voice-language/VoiceNumberSpeller.h"

namespace vz {

namespace {

class VoiceNumberSpelling final : public LatinNumberSpelling {
public:
    std::optional<QString> localeIdentifier(const QString& languageCode) const override
    {
        return VoiceNumberSpeller::localeIdentifier(languageCode);
    }
    std::optional<QString> words(const QString& text, const QString& locale) const override
    {
        // The speller takes only "-?[0-9]..." texts; declining the rest here spares every plain word
        // a regular-expression match and the speller's lock.
        const qsizetype first = text.startsWith(u'-') ? 1 : 0;
        if (text.size() <= first || text[first] < u'0' || text[first] > u'9')
            return std::nullopt;
        return VoiceNumberSpeller::words(text, locale);
    }
};

} // namespace

const LatinNumberSpelling& voiceNumberSpelling()
{
    static const VoiceNumberSpelling speller;
    return speller;
}

} // namespace vz
