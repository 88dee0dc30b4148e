// Takes the lock at argv[1], prints "held" or "refused", and (when held) keeps it until its standard
// input closes.
#include "platform/process-lock/ProcessLock.h"

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc < 2)
        return 2;
    auto lock = vz::ProcessLock::tryAcquire(QString::fromLocal8Bit(argv[1]));
    std::printf(lock ? "held\n" : "refused\n");
    std::fflush(stdout);
    if (!lock)
        return 1;
    while (std::getchar() != EOF) {
    }
    return 0;
}
