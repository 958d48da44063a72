// talvik-testpeer: the scripted test peer as a program. It listens on
// 127.0.0.1 at a port the system picks, prints that port, and logs every
// connection, command and keep-alive it receives. With a number of seconds
// as its argument it stops after that long; otherwise it runs until killed.
// A word it does not know, or a value out of its range, ends it at once with
// the usage and 2.
//
// With --demo it also plays both servers of a log-in: it accepts any account
// with any password, hands out a ticket of that account and itself as the
// game server, and lets the client enter (play allowed, the shop on), then
// sends it the profile list of the squads the account made so far (empty on
// its first run, its squad on the next ones); a new squad (command 30) is
// kept for the account with the names and looks chosen and answered with a
// profile list holding it, and a selection of one of the account's squads
// with the squad, a location with players, games, a chat line and the
// friend list. Chat lines are shown back and answered by the location's
// players; shop orders the cash covers are carried out; the world's open
// areas can be entered. Each squad is kept through the evening in one
// store: what the shop sold, the storage and skills screens changed, a
// trade moved and a battle used up or added is what the next screen and the
// next battle find. A new game or joining a listed one opens its game
// room, whose requests are answered with the room's new state; in a new
// game a second guest joins after two seconds and gets ready a second
// later, and the host's start begins the room's whole battle (see --whole
// below); leaving the room brings the location back. The battle is sent
// with the sample level's check word, or with the one of --check-word N
// (given before the seconds), which a client must warn about.
//
// With --demo --heavy ranks|games|friends|none [--hold MS] the demo's lobby is
// followed by the largest lists of that kind a server may send (see
// PeerDemoHeavy.h), and MS milliseconds later (5000 unless given) by a
// forced exit, so that a client's handling of them can be measured.
//
// With --battle [--whole] [check word] it plays the same log-in, then sends
// the own squad and the start of a battle on sample map 1 with seed 7, whose
// level check word is the sample's unless given; the units' places and the
// own turn follow, and it answers the own unit's steps and the rifleman's
// attack, which ends the turn. With --whole it plays the whole battle to its
// end instead: turns, the other side's turns, doors, the result and the
// location after it. Start the client with
//     talvik-core -a 127.0.0.1 <port> <account> <password>
// --help prints the usage to standard output.
#include "peer/PeerCommandLine.h"
#include "peer/PeerDemoBattle.h"
#include "peer/PeerDemoHeavy.h"
#include "peer/PeerDemoLobby.h"
#include "peer/PeerLogin.h"
#include "peer/PeerSquadStore.h"
#include "peer/TestPeer.h"

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace
{

// Well inside the game client's receive time-out, so a player may idle on
// any screen of the demo.
constexpr int64_t DemoKeepAliveInterval = 20000;

void PrintUsage(std::FILE* out, const char* program)
{
    std::fprintf(out,
                 "usage: %s [SECONDS]\n"
                 "       %s --demo [--check-word N] [--heavy ranks|games|friends|none [--hold MS]] [SECONDS]\n"
                 "       %s --battle [--whole] [[CHECK-WORD] SECONDS]\n"
                 "Listens on 127.0.0.1 at a port the system picks and prints it first; runs for SECONDS,\n"
                 "else until killed. --demo plays both servers of a log-in for any account and password,\n"
                 "--battle the log-in and a battle on sample map 1 (--whole: to its end).\n",
                 program, program, program);
}

} // namespace

int main(int argc, char** argv)
{
    PeerCommandLine line;
    std::string error;
    if (!ReadPeerCommandLine(std::vector<std::string>(argv + 1, argv + argc), line, error))
    {
        std::fprintf(stderr, "talvik-testpeer: %s\n", error.c_str());
        PrintUsage(stderr, argv[0]);
        return 2;
    }
    if (line.help)
    {
        PrintUsage(stdout, argv[0]);
        return 0;
    }
    const bool demo = line.mode == PeerCommandLine::Mode::Demo;
    const bool battle = line.mode == PeerCommandLine::Mode::Battle;

    TestPeer peer;
    if (!peer.Listen())
    {
        std::fprintf(stderr, "talvik-testpeer: cannot listen: %s\n", peer.GetError().c_str());
        return 1;
    }
    peer.SetTrace([](const std::string& text) {
        std::printf("%s\n", text.c_str());
        std::fflush(stdout);
    });
    if (demo)
    {
        // A room's game begins its battle for the squad the player selected,
        // as the server keeps it, and keeps it as the battle leaves it.
        auto accounts = std::make_shared<PeerAccounts>();
        auto store = std::make_shared<PeerSquadStore>(accounts);
        ScriptDemoServer(peer, accounts, store, DemoFightOnStart(ScriptDemoFights(peer), line.checkWord, store));
        if (line.heavyLists)
            ScriptHeavyLists(peer, line.heavy, line.heavyHoldMs);
    }
    if (battle)
        ScriptDemoBattle(peer, line.checkWord, line.whole);
    if (demo || battle)
        peer.SetKeepAliveInterval(DemoKeepAliveInterval);
    std::printf("talvik-testpeer listening on 127.0.0.1:%u%s\n", static_cast<unsigned>(peer.GetPort()),
                demo ? " (demo log-in: any account, any password)" : "");
    std::fflush(stdout);

    if (line.seconds > 0)
        peer.RunFor(line.seconds * 1000);
    else
        for (;;)
            peer.RunFor(1000);
    return 0;
}
