#include "client/protocol/CombatLink.h"

#include "core/Log.h"
#include "net/Command.h"

void CombatLink::QueueDatagram(IntrusivePtr<Command> command)
{
    // Only a battle queues; without one nobody would ever run the command.
    LogLine(LogLevel::Warning) << "Combat command without a battle dropped: " << (command ? command->GetId() : 0);
}
