#pragma once
// Turning the service's replies into records or errors; the client's one place for these rules.

#include "platform/ipc/IpcMessage.h"
#include "shared-identity/Result.h"
#include "tindrel-native-support/TindrelNativePCMResult.h"
#include "tindrel-native-support/TindrelXPCError.h"

namespace vz::TindrelXPCReplyDecoding {

// A missing number counts as 0, a missing text as "".
TindrelXPCStatus status(const IpcValues& reply);
// Any text, the empty one included, is a failure carrying it.
Status<TindrelXPCError> prepare(const IpcValues& reply);
// Error text first (even with PCM), then missing PCM; the timeline survives only when it decodes,
// covers exactly the PCM's frames at a sample rate within 0.5 and is plausible.
Result<TindrelXPCSynthesisResult, TindrelXPCError> synthesize(const IpcValues& reply);
// A missing flag counts as false.
bool cancel(const IpcValues& reply);

} // namespace vz::TindrelXPCReplyDecoding
