#include "client/protocol/AccountHandlers.h"

#include <cstdint>

#include "client/protocol/GameClient.h"
#include "core/Log.h"
#include "core/ServerTime.h"
#include "core/util/file/MemoryFile.h"
#include "net/Command.h"
#include "net/CommandFields.h"
#include "platform/DesktopServices.h"
#include "sound/SoundRepository.h"

const char* const ProductWebSite = "https://www.talvik.example";

namespace {

// A query field: only the unreserved characters stay as they are.
std::string UrlEncode(const std::string& text)
{
    return PercentEncode(text, "-._~");
}

// "0" stands for none as well.
void AppendOptional(std::string& address, const char* key, const std::string& value)
{
    if (!value.empty() && value != "0")
        address += std::string("&") + key + "=" + UrlEncode(value);
}

} // namespace

std::string BuildChargePageAddress(const std::string& accountName, const UserAccount& account)
{
    std::string address = std::string(ProductWebSite) + "/shop/charge.php?login=" + UrlEncode(accountName) +
                          "&hash=" + UrlEncode(account.hash);
    AppendOptional(address, "affiliate", account.affiliate);
    AppendOptional(address, "ref", account.ref);
    return "\"" + address + "\"";
}

bool OnCommandEnterGameServer(GameClient& client, IntrusivePtr<Command> command)
{
    IntrusivePtr<MemoryFile> payload = command->GetPayload();
    if (!payload)
        return false;
    uint8_t ok = 0;
    ReadField(*payload, ok);
    if (ok == 0) {
        client.GetGuiLink().ShowMessageBox("Error: cannot enter GameServer", true, true);
        return false;
    }
    UserAccount account;
    int64_t serverTime = 0;
    // A reply cut short was logged by the payload and is dropped whole.
    if (!account.Read(*payload) || !ReadField(*payload, serverTime))
        return false;
    client.GetAccount() = account;
    if (!CheckUnprocessedData(*payload))
        return false;
    LogLine(LogLevel::Hint) << "Ticket used.";
    client.SetEntered(true);
    client.SetServerTime(new ServerTime(serverTime));
    SoundRepository::Instance()->Play("/sound/player_enter_game.ogg");
    // The screen that the loader opens next resumes dispatch.
    client.SetDispatchPaused(true);
    client.SetChargePageAddress(BuildChargePageAddress(client.GetAccountName(), account));
    return true;
}
