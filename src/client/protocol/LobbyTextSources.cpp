/*
 * Supplies the lobby's player texts with the server clock and with lookups of clans and areas by
 * id. Either lookup returns false and leaves its outputs as they were when the id is not found.
 */
#include "client/protocol/LobbyTextSources.h"

#include "client/levelgen/LocationManager.h"
#include "client/protocol/GameClient.h"
#include "client/units/ClanRecord.h"
#include "gui/LanguageManager.h"

PlayerTextSources MakePlayerTextSources(const GameClient& client)
{
    PlayerTextSources sources;
    sources.serverTime = client.GetServerTime().Get();
    sources.findClan = [&client](uint16_t clanId, std::string& iconMarkup, std::string& name) {
        // A client that holds no clan list yet counts as a clan not found.
        IntrusivePtr<ClanBriefList> clans = client.GetClanBriefList();
        IntrusivePtr<ClanBrief> clan = clans ? clans->Find(int16_t(clanId)) : nullptr;
        if (!clan)
            return false;
        iconMarkup = ClanIconMarkup(clan->id);
        name = clan->name;
        return true;
    };
    sources.findArea = [](int16_t areaId, std::string& name) {
        // Rejected before the cast: -1 would turn into 65535 and be looked up as an area id.
        if (areaId < 0)
            return false;
        IntrusivePtr<LocationArea> area = LocationManager::Instance()->FindArea(uint16_t(areaId));
        if (!area)
            return false;
        name = LanguageManager::Instance()->GetLocalText(area->hintReference);
        return true;
    };
    return sources;
}
