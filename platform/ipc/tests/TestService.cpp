// A service program for the connection tests. Opcodes:
// 1 echo the arguments; 2 reply after argument 0 milliseconds (from another thread);
// 3 die at once; 4 send a frame header above the bound; 5 reply twice; 6 report the parent pid;
// 7 reply with more than a frame can hold.
#include "platform/ipc/ServiceHost.h"

#include <chrono>
#include <cstdio>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

using namespace vz;

int main()
{
    QString error;
    if (!adoptServiceConnection(&error)) {
        std::fprintf(stderr, "%s\n", qUtf8Printable(error));
        return 64;
    }
    ServiceHost host(
        serviceConnectionDescriptor,
        [](const IpcMessage& call, ServiceReply reply) {
            switch (call.opcode) {
            case 1:
                reply.send(call.values);
                return true;
            case 2: {
                const qint64 ms = ipc::integer(call.values, 0).value_or(0);
                std::thread([reply, ms, values = call.values] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
                    reply.send(values);
                }).detach();
                return true;
            }
            case 3:
                ::_exit(3);
            case 4: {
                const unsigned char header[4] = {0xFF, 0xFF, 0xFF, 0x7F};
                [[maybe_unused]] auto n = ::send(serviceConnectionDescriptor, header, 4, MSG_NOSIGNAL);
                return true;
            }
            case 5:
                reply.send({QStringLiteral("first")});
                reply.send({QStringLiteral("second")});
                return true;
            case 6:
                reply.send({qint64(::getppid())});
                return true;
            case 7:
                reply.send(IpcValues(70000, IpcNil{})); // more values than a frame can count
                return true;
            default:
                return false;
            }
        },
        [](const QString&) { ::_exit(0); });
    host.start();
    for (;;)
        ::pause();
}
