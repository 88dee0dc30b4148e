#include "platform/crypto/TlsLibraryExit.h"

#include <openssl/crypto.h>

namespace vz {

void leaveTlsLibraryCleanupToProcessExit()
{
    // Only the first initialisation decides whether the exit handler is registered.
    OPENSSL_init_crypto(OPENSSL_INIT_NO_ATEXIT, nullptr);
}

} // namespace vz
