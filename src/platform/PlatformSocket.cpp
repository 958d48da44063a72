/*
 * Wraps the system's IPv4 TCP calls and turns their failures into one error record. A client
 * resolves a host, creates a socket and connects it; a listener is made ready in one call and then
 * hands out connections through accept. No state is kept here: the caller owns each descriptor it
 * receives and must close it. The record is written only on failure, so after a success it still
 * holds whatever was there before.
 */
#include "platform/PlatformSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace
{

// Fills error from errno; always returns -1 so failing paths can return it.
int Fail(PlatformSocketError& error)
{
    // Read errno before any other library call, which could overwrite it.
    error.code = errno;
    error.wouldBlock = error.code == EAGAIN || error.code == EWOULDBLOCK;
    error.text = std::strerror(error.code);
    return -1;
}

sockaddr_in MakeAddress(uint32_t address, uint16_t port)
{
    sockaddr_in result;
    std::memset(&result, 0, sizeof(result));
    result.sin_family = AF_INET;
    result.sin_port = htons(port);
    result.sin_addr.s_addr = address;
    return result;
}

} // namespace

int PlatformSocketCreate(PlatformSocketError& error)
{
    int handle = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    return handle < 0 ? Fail(error) : handle;
}

void PlatformSocketClose(int handle)
{
    if (handle >= 0)
        close(handle);
}

bool PlatformSocketResolve(const std::string& host, uint32_t& address, PlatformSocketError& error)
{
    addrinfo hints;
    std::memset(&hints, 0, sizeof(hints));
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    int status = getaddrinfo(host.c_str(), nullptr, &hints, &found);
    if (status != 0 || found == nullptr)
    {
        // EAI_SYSTEM only says that the reason is in errno; the other statuses are a separate set
        // of codes that strerror would misname.
        if (status == EAI_SYSTEM)
        {
            Fail(error);
            return false;
        }
        error.code = status;
        error.wouldBlock = false;
        error.text = gai_strerror(status);
        return false;
    }
    // The cast holds because the hints ask for AF_INET only; the address is copied out before the
    // list is freed.
    address = reinterpret_cast<const sockaddr_in*>(found->ai_addr)->sin_addr.s_addr;
    freeaddrinfo(found);
    return true;
}

bool PlatformSocketConnect(int handle, uint32_t address, uint16_t port, PlatformSocketError& error)
{
    sockaddr_in target = MakeAddress(address, port);
    if (connect(handle, reinterpret_cast<const sockaddr*>(&target), sizeof(target)) == 0)
        return true;
    Fail(error);
    return false;
}

bool PlatformSocketSetNonBlocking(int handle, PlatformSocketError& error)
{
    // F_SETFL replaces the whole set of flags, so the present ones are read first and kept.
    int flags = fcntl(handle, F_GETFL, 0);
    if (flags >= 0 && fcntl(handle, F_SETFL, flags | O_NONBLOCK) == 0)
        return true;
    Fail(error);
    return false;
}

int PlatformSocketPending(int handle, PlatformSocketError& error)
{
    int count = 0;
    return ioctl(handle, FIONREAD, &count) != 0 ? Fail(error) : count;
}

long PlatformSocketReceive(int handle, void* buffer, long count, PlatformSocketError& error)
{
    // MSG_DONTWAIT applies to this call alone, so it returns at once even on a socket left in
    // blocking mode.
    ssize_t got = recv(handle, buffer, static_cast<size_t>(count), MSG_DONTWAIT);
    return got < 0 ? Fail(error) : static_cast<long>(got);
}

int PlatformSocketPeek(int handle, PlatformSocketError& error)
{
    char byte;
    ssize_t got = recv(handle, &byte, 1, MSG_PEEK | MSG_DONTWAIT);
    return got < 0 ? Fail(error) : static_cast<int>(got);
}

long PlatformSocketSend(int handle, const void* data, long count, PlatformSocketError& error)
{
    // The system may take fewer bytes than count; the caller has to send the rest again. A closed
    // peer gives EPIPE here instead of a signal.
    ssize_t sent = send(handle, data, static_cast<size_t>(count), MSG_NOSIGNAL | MSG_DONTWAIT);
    return sent < 0 ? Fail(error) : static_cast<long>(sent);
}

int PlatformSocketListenLoopback(uint16_t& port, PlatformSocketError& error)
{
    int handle = PlatformSocketCreate(error);
    if (handle < 0)
        return -1;
    int yes = 1;
    setsockopt(handle, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    // Port 0 lets the system choose; getsockname then overwrites local with the port that bind
    // assigned.
    sockaddr_in local = MakeAddress(htonl(INADDR_LOOPBACK), 0);
    socklen_t length = sizeof(local);
    if (bind(handle, reinterpret_cast<const sockaddr*>(&local), sizeof(local)) != 0 ||
        listen(handle, SOMAXCONN) != 0 ||
        getsockname(handle, reinterpret_cast<sockaddr*>(&local), &length) != 0)
        Fail(error);
    else if (PlatformSocketSetNonBlocking(handle, error))
    {
        port = ntohs(local.sin_port);
        return handle;
    }
    // Either branch has filled error by now, so an errno changed by close cannot reach the caller.
    PlatformSocketClose(handle);
    return -1;
}

int PlatformSocketAccept(int listener, PlatformSocketError& error)
{
    // An accepted socket does not inherit the listener's non-blocking mode on Linux, so both flags
    // are asked for here.
    int handle = accept4(listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    return handle < 0 ? Fail(error) : handle;
}

std::string PlatformSocketAddressText(uint32_t address)
{
    in_addr value;
    value.s_addr = address;
    char text[INET_ADDRSTRLEN] = {};
    inet_ntop(AF_INET, &value, text, sizeof(text));
    return text;
}
