#pragma once
// Process-wide signal dispositions a program sets once at its start.

namespace vz {

// A write to a pipe or socket whose reader has gone then fails with an error the writer handles,
// instead of SIGPIPE ending the whole process.
void ignoreBrokenPipes();

} // namespace vz
