#pragma once
// Blocking frame reads and writes on a stream socket, shared by both ends.

#include "platform/ipc/IpcMessage.h"

#include <mutex>

namespace vz::ipcdetail {

enum class ReadOutcome { message, closed, failed };

struct ReadResult {
    ReadOutcome outcome = ReadOutcome::closed;
    IpcMessage message;
    QString error; // for failed: what was wrong with the stream
};

// Reads one frame. End of stream before a header is a close; inside a frame it is a truncation.
ReadResult readFrame(int fd);
// Writes the whole frame under the lock. Returns false when the peer is gone.
bool writeFrame(int fd, std::mutex& lock, const std::vector<QByteArray>& parts);
// Makes the socket's buffers large enough for an audio reply in a few writes.
void tuneSocketBuffers(int fd);
// A connected pair of local stream sockets, closed on exec; false when the system refuses one.
bool makeStreamSocketPair(int (&fds)[2]);
void closeSocket(int fd);

} // namespace vz::ipcdetail
