// A raw listening socket on the loopback for a remote-audio client to reach:
// the client takes ports up to 49151 only, so a port the system picks above
// that is given back and another taken.
#pragma once

#include <arpa/inet.h>
#include <cstdint>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace remotetest {

// The listening descriptor (-1 when none could be had) and its port in Port.
inline int ListenForClient(uint16_t& Port)
{
    Port = 0;
    for (int tries = 0; tries < 100; ++tries) {
        const int listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof a;
        if (::bind(listener, reinterpret_cast<sockaddr*>(&a), size) == 0 &&
            ::getsockname(listener, reinterpret_cast<sockaddr*>(&a), &size) == 0 && ntohs(a.sin_port) <= 49151 &&
            ::listen(listener, 1) == 0) {
            Port = ntohs(a.sin_port);
            return listener;
        }
        ::close(listener);
    }
    return -1;
}

} // namespace remotetest
