#include "platform/crypto/TlsLibraryExit.h"

#include <gtest/gtest.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>

#include <cstdlib>
#include <unistd.h>

namespace vz {
namespace {

// Registered before the library's own handler, so it runs after it: the library still works there only
// if it did not tear itself down.
void exitWithLibraryState()
{
    _exit(OPENSSL_init_crypto(0, nullptr) == 1 ? 0 : 3);
}

void useTheLibraryThenExit(bool leaveCleanup)
{
    std::atexit(exitWithLibraryState);
    if (leaveCleanup)
        leaveTlsLibraryCleanupToProcessExit();
    unsigned char bytes[16];
    RAND_bytes(bytes, sizeof bytes);
    std::exit(0);
}

TEST(TlsLibraryExit, theLibraryKeepsItsStateThroughTheExitHandlers)
{
    // A fresh process each: the library's exit handler is decided at its first use.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(useTheLibraryThenExit(true), ::testing::ExitedWithCode(0), "");
    EXPECT_EXIT(useTheLibraryThenExit(false), ::testing::ExitedWithCode(3), "")
        << "without it the library is torn down by its own exit handler";
}

} // namespace
} // namespace vz
