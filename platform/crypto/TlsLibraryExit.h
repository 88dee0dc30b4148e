#pragma once
// The system's TLS library frees every thread's state in an exit handler of its own. A thread that is
// still ending when the process exits (Qt's network thread: QThread::wait returns before the thread's
// own teardown has run) frees its share at the same time, and the process aborts on a double free as it
// ends. Called first in main, before anything has used the library, this leaves that memory to the end
// of the process instead; called later it changes nothing.

namespace vz {

void leaveTlsLibraryCleanupToProcessExit();

} // namespace vz
