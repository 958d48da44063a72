#include "peer/PeerDemoHeavy.h"

#include <gtest/gtest.h>

#include "net/DatagramProtocol.h"
#include "peer/PeerFraming.h"

// Each heavy command is legal on the wire: its frame's packed payload and
// the payload unpacked stay within the framing's limits, and the lists are
// as long as the kind promises.
TEST(PeerDemoHeavy, EveryCommandFitsTheFramingsLimits)
{
    const struct {
        const char* name;
        size_t commands;
        size_t smallestMessage;
    } kinds[] = {{"ranks", 2, 32767 * 7}, {"games", 5, 50000}, {"friends", 4, 50000}, {"none", 0, 0}};
    for (const auto& kind : kinds) {
        PeerHeavyLists heavy = PeerHeavyLists::Ranks;
        ASSERT_TRUE(PeerHeavyListsNamed(kind.name, heavy));
        const std::vector<PeerCommand> commands = PeerHeavyCommands(heavy);
        ASSERT_EQ(commands.size(), kind.commands) << kind.name;
        for (const PeerCommand& command : commands) {
            const PeerBytes message = PeerCommandToMessage(command);
            EXPECT_GE(message.size(), kind.smallestMessage) << kind.name << " " << command.id;
            EXPECT_LE(message.size(), size_t(DatagramMaxInflatedLength)) << kind.name << " " << command.id;
            const PeerBytes frame = PeerFrame(message, DatagramOptionsMessage);
            EXPECT_LE(frame.size(), size_t(DatagramHeaderSize + DatagramMaxLength)) << kind.name << " " << command.id;
        }
    }
    PeerHeavyLists unknown = PeerHeavyLists::Games;
    EXPECT_FALSE(PeerHeavyListsNamed("shops", unknown));
    EXPECT_EQ(unknown, PeerHeavyLists::Games);
}
