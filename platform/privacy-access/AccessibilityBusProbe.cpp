#include "platform/privacy-access/AccessibilityBusProbe.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace vz {
namespace {

struct Outcome {
    bool ran = false;
    int exitCode = -1;
    std::string output;
};

double monotonicSeconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

// Runs dbus-send with these arguments, its output and errors read together; killed when it outlives the
// deadline (its own reply timeout should end it first).
Outcome runDbusSend(const std::vector<std::string>& arguments, double deadlineSeconds)
{
    Outcome outcome;
    int pipeEnds[2];
    if (pipe2(pipeEnds, O_CLOEXEC) != 0)
        return outcome;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDERR_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<std::string> all{"dbus-send"};
    all.insert(all.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& argument : all)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    pid_t child = -1;
    const int spawned = posix_spawnp(&child, "dbus-send", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeEnds[1]);
    if (spawned != 0) {
        close(pipeEnds[0]);
        return outcome;
    }
    outcome.ran = true;
    char buffer[512];
    for (;;) {
        const double left = deadlineSeconds - monotonicSeconds();
        if (left <= 0)
            break;
        pollfd readable{pipeEnds[0], POLLIN, 0};
        const int ready = poll(&readable, 1, int(left * 1000) + 1);
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            break;
        const ssize_t got = read(pipeEnds[0], buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        if (outcome.output.size() < 4096)
            outcome.output.append(buffer, std::size_t(got));
    }
    close(pipeEnds[0]);
    // Its output ends a moment before it does.
    int status = 0;
    pid_t ended = 0;
    while ((ended = waitpid(child, &status, WNOHANG)) == 0 && monotonicSeconds() < deadlineSeconds)
        usleep(1000);
    if (ended != child) {
        kill(child, SIGKILL);
        waitpid(child, &status, 0);
        return outcome; // outlived the deadline: no exit code
    }
    if (WIFEXITED(status))
        outcome.exitCode = WEXITSTATUS(status);
    return outcome;
}

} // namespace

AccessibilityBusAnswer probeAccessibilityBus(std::chrono::milliseconds budget)
{
    const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if ((!address || !*address) && (!runtime || !*runtime))
        return AccessibilityBusAnswer::absent;
    // The bus itself answers whether the name has an owner, and starts nothing on demand: it is given
    // longer than the accessibility bus, so that a busy machine's slow answer is not taken for no owner.
    const Outcome owner =
        runDbusSend({"--session", "--print-reply", "--reply-timeout=2000", "--dest=org.freedesktop.DBus",
                     "/org/freedesktop/DBus", "org.freedesktop.DBus.NameHasOwner", "string:org.a11y.Bus"},
                    monotonicSeconds() + 3.0);
    if (!owner.ran || owner.exitCode != 0 || owner.output.find("boolean true") == std::string::npos)
        return AccessibilityBusAnswer::absent;

    const std::string timeout = "--reply-timeout=" + std::to_string(std::max<long long>(1, budget.count()));
    const Outcome status =
        runDbusSend({"--session", "--print-reply", timeout, "--dest=org.a11y.Bus", "/org/a11y/bus",
                     "org.freedesktop.DBus.Properties.Get", "string:org.a11y.Status", "string:IsEnabled"},
                    monotonicSeconds() + double(budget.count()) / 1000.0 + 1.0);
    if (status.ran && status.exitCode == 0)
        return AccessibilityBusAnswer::answered;
    // No answer in time, or none at all: a reply that says the service went away is an absent bus.
    if (status.output.find("ServiceUnknown") != std::string::npos ||
        status.output.find("NameHasNoOwner") != std::string::npos)
        return AccessibilityBusAnswer::absent;
    return AccessibilityBusAnswer::hung;
}

} // namespace vz
