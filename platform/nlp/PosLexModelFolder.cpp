// Apart from the tagger, so that only this file carries the clone's absolute model folder.
#include "platform/nlp/PosLexTagger.h"

namespace vz::nlp {

QString PosLexTagger::defaultModelFolder()
{
#ifdef VZ_POSLEX_DIR
    return QStringLiteral(VZ_POSLEX_DIR);
#else
    return {};
#endif
}

} // namespace vz::nlp
