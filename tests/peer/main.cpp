// talvik-testpeer: the scripted test peer as a program. It listens on
// 127.0.0.1 at a port the system picks, prints that port, and logs every
// connection, command and keep-alive it receives. With a number of seconds
// as its argument it stops after that long; otherwise it runs until killed.
#include "peer/TestPeer.h"

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    TestPeer peer;
    if (!peer.Listen())
    {
        std::fprintf(stderr, "talvik-testpeer: cannot listen: %s\n", peer.GetError().c_str());
        return 1;
    }
    peer.SetTrace([](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    });
    std::printf("talvik-testpeer listening on 127.0.0.1:%u\n", static_cast<unsigned>(peer.GetPort()));
    std::fflush(stdout);

    long seconds = argc > 1 ? std::strtol(argv[1], nullptr, 10) : 0;
    if (seconds > 0)
        peer.RunFor(static_cast<int>(seconds * 1000));
    else
        for (;;)
            peer.RunFor(1000);
    return 0;
}
