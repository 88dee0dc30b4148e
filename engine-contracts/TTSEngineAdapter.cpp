#include "engine-contracts/TTSEngineAdapter.h"

namespace vz {

Task<PreparedAudioChunk> TTSEngineAdapter::synthesizeWithDefaultVoice(EngineAdapterDefaultSynthesisRequest)
{
    throw DomainError(errorDomain, noDefaultVoiceErrorCode,
                      QStringLiteral("This native engine does not provide a built-in default voice."));
    co_return PreparedAudioChunk{};
}

} // namespace vz
