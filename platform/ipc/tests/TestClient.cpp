// Opens a connection to the test service, prints the service's process identifier and waits to be
// killed: the tests check that its service does not outlive it.
#include "platform/ipc/ServiceConnection.h"

#include <cstdio>
#include <future>
#include <unistd.h>

using namespace vz;

int main(int argc, char** argv)
{
    if (argc < 2)
        return 64;
    ServiceConnection connection(QStringLiteral("com.vevozozu.test.Service"), QString::fromLocal8Bit(argv[1]),
                                 {});
    connection.resume();
    std::promise<qint64> parent;
    connection.send(
        1, {}, [&](IpcValues) { parent.set_value(1); }, [&](QString) { parent.set_value(0); });
    if (parent.get_future().get() != 1)
        return 1;
    std::printf("%lld\n", static_cast<long long>(connection.processID()));
    std::fflush(stdout);
    for (;;)
        ::pause();
}
