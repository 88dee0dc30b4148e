#include "Vevozozu/playback-coordinator/ChunkEndPunctuation.h"

#include "platform/unicode/Unicode.h"
#include "shared-identity/EngineIdentifiers.h"

#include <QChar>

namespace vz {

SynthesisTextProjection punctuatedSynthesisProjection(const SynthesisTextProjection& projection,
                                                      const QString& backendID, bool isFinalChunk)
{
    if (backendID != EngineIdentifier::tindrel && backendID != EngineIdentifier::chatterboxTurbo4Bit)
        return projection;
    const QString& text = projection.outputText();
    const auto clusters = unicode::graphemeClusters(text);
    for (auto it = clusters.rbegin(); it != clusters.rend(); ++it) {
        const auto scalars = unicode::scalars(text.mid(it->location, it->length));
        const char32_t first = scalars.empty() ? U' ' : scalars.front().value;
        if (QChar::isSpace(first) || unicode::isWhitespace(first))
            continue;
        if (QChar::isLetter(first) || QChar::isNumber(first))
            return projection.appendingUnmappedTerminalPunctuation(isFinalChunk ? u'.' : u',');
        return projection;
    }
    return projection;
}

} // namespace vz
