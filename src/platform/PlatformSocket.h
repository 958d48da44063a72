#pragma once

#include <cstdint>
#include <string>

// IPv4 TCP over the system's sockets. Handles are plain descriptors, -1 for
// none. A failing call returns -1 (or false) and describes the failure in a
// PlatformSocketError; the caller decides what to log. Only the name look-up
// and the connect may wait; every transfer call returns at once and none
// raises SIGPIPE.

struct PlatformSocketError
{
    int code = 0;            // errno, or the name look-up's own code
    bool wouldBlock = false; // the call would only have had to wait
    std::string text;
};

int PlatformSocketCreate(PlatformSocketError& error);
void PlatformSocketClose(int handle);

// Blocking look-up of the first IPv4 address of host (a dotted address gives
// itself); address is in network byte order.
bool PlatformSocketResolve(const std::string& host, uint32_t& address, PlatformSocketError& error);

// Blocking connect; address in network byte order, port in host byte order.
bool PlatformSocketConnect(int handle, uint32_t address, uint16_t port, PlatformSocketError& error);

bool PlatformSocketSetNonBlocking(int handle, PlatformSocketError& error);

// Bytes the system holds for reading, or -1.
int PlatformSocketPending(int handle, PlatformSocketError& error);

// Bytes read (> 0), 0 when the peer closed the connection in order, or -1
// (with wouldBlock set when nothing is waiting).
long PlatformSocketReceive(int handle, void* buffer, long count, PlatformSocketError& error);

// Looks at the stream without consuming it: 1 when bytes wait, 0 when the
// peer closed the connection in order, -1 otherwise (wouldBlock set when the
// connection is open and idle). This is how a close is noticed while no
// bytes are pending.
int PlatformSocketPeek(int handle, PlatformSocketError& error);

// Bytes the system accepted, or -1 (wouldBlock set when its buffer is full).
long PlatformSocketSend(int handle, const void* data, long count, PlatformSocketError& error);

// A non-blocking listener on 127.0.0.1 at a port the system picks; the port
// (host byte order) is returned in port.
int PlatformSocketListenLoopback(uint16_t& port, PlatformSocketError& error);

// A waiting connection as a non-blocking socket, or -1 (wouldBlock set when
// none waits).
int PlatformSocketAccept(int listener, PlatformSocketError& error);

// Dotted decimal text of an address in network byte order.
std::string PlatformSocketAddressText(uint32_t address);
