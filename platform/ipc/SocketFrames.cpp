/*
 * Moves length-prefixed frames over a stream socket. A read takes the 4-byte header, checks the
 * announced length against the bound, reads exactly that many bytes and decodes them; the point
 * where this stops decides between message, closed and failed. A write gathers the parts of one
 * frame into as few sendmsg calls as it can while holding the caller's mutex, so writers that
 * share that mutex cannot mix their frames.
 */
#include "platform/ipc/SocketFrames.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>
#include <vector>

namespace vz::ipcdetail {
namespace {

// Reads exactly size bytes; returns the count read before end of stream, or -1 on error.
qsizetype readFully(int fd, char* out, qsizetype size)
{
    qsizetype done = 0;
    while (done < size) {
        // A stream may deliver less than was asked for: with 4 bytes wanted and 1 received, the
        // next call asks for 3 and stores them at out + 1.
        const ssize_t n = ::recv(fd, out + done, size_t(size - done), 0);
        if (n > 0) {
            done += n;
        } else if (n == 0) {
            return done;
        } else if (errno != EINTR) {
            return -1;
        }
    }
    return done;
}

} // namespace

ReadResult readFrame(int fd)
{
    ReadResult result;
    char header[4];
    const qsizetype headerRead = readFully(fd, header, 4);
    // The result starts out as closed, so a stream that ends between two frames is returned with
    // no error text.
    if (headerRead == 0)
        return result;
    if (headerRead < 0) {
        // A reset or a local shutdown ends the stream like a close.
        result.outcome = (errno == ECONNRESET || errno == EBADF || errno == ENOTCONN) ? ReadOutcome::closed
                                                                                      : ReadOutcome::failed;
        result.error = QString::fromLocal8Bit(std::strerror(errno));
        return result;
    }
    if (headerRead < 4) {
        result.outcome = ReadOutcome::failed;
        result.error = QStringLiteral("truncated frame header");
        return result;
    }
    // The length is the peer's claim, so it is checked before it sizes an allocation.
    const quint32 length = ipcFrameBodyLength(header);
    if (length > ipcMaximumFrameBytes) {
        result.outcome = ReadOutcome::failed;
        result.error =
            QStringLiteral("frame of %1 bytes exceeds the bound of %2").arg(length).arg(ipcMaximumFrameBytes);
        return result;
    }
    QByteArray body(qsizetype(length), Qt::Uninitialized);
    const qsizetype bodyRead = readFully(fd, body.data(), body.size());
    if (bodyRead != body.size()) {
        result.outcome = ReadOutcome::failed;
        // readFully gives -1 on an error, which the text shows as 0 bytes.
        result.error =
            QStringLiteral("truncated frame (%1 of %2 bytes)").arg(qMax<qsizetype>(bodyRead, 0)).arg(length);
        return result;
    }
    auto decoded = decodeIpcBody(body);
    if (!decoded) {
        result.outcome = ReadOutcome::failed;
        result.error = decoded.error();
        return result;
    }
    result.outcome = ReadOutcome::message;
    result.message = std::move(decoded).value();
    return result;
}

bool writeFrame(int fd, std::mutex& lock, const std::vector<QByteArray>& parts)
{
    // The entries point into parts, which must stay unchanged until this returns. The progress
    // loop below edits these entries, not the data.
    std::vector<iovec> iov;
    iov.reserve(parts.size());
    for (const QByteArray& part : parts) {
        // An empty entry at the end would never be stepped over, because the loop below advances
        // only while sent bytes remain to be accounted for.
        if (!part.isEmpty())
            iov.push_back({const_cast<char*>(part.constData()), size_t(part.size())});
    }
    // Held across partial writes too; releasing it between them would let another frame land
    // inside this one.
    std::lock_guard guard(lock);
    std::size_t first = 0;
    while (first < iov.size()) {
        msghdr message{};
        message.msg_iov = iov.data() + first;
        // One call accepts at most IOV_MAX entries; the outer loop sends the rest.
        message.msg_iovlen = std::min<std::size_t>(iov.size() - first, IOV_MAX);
        // MSG_NOSIGNAL: a dead peer must give an error here, not SIGPIPE for the whole process.
        ssize_t n = ::sendmsg(fd, &message, MSG_NOSIGNAL);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // Steps past what was sent. With parts of 4 and 10 bytes and n = 9, the first is finished,
        // and the second moves on by 5 and keeps 5 for the next call.
        while (n > 0 && first < iov.size()) {
            if (size_t(n) >= iov[first].iov_len) {
                n -= ssize_t(iov[first].iov_len);
                ++first;
            } else {
                iov[first].iov_base = static_cast<char*>(iov[first].iov_base) + n;
                iov[first].iov_len -= size_t(n);
                n = 0;
            }
        }
    }
    return true;
}

void tuneSocketBuffers(int fd)
{
    // A request for 4 MiB each way. The results are ignored, so a refusal leaves the socket
    // working with its current buffers.
    const int size = 4 * 1024 * 1024;
    ::setsockopt(fd, SOL_SOCKET, SO_SNDBUF, &size, sizeof size);
    ::setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
}

} // namespace vz::ipcdetail

namespace vz::ipcdetail {

bool makeStreamSocketPair(int (&fds)[2])
{
    return ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, fds) == 0;
}

void closeSocket(int fd)
{
    ::close(fd);
}

} // namespace vz::ipcdetail
