#pragma once

#include <cstdint>
#include <memory>

#include "peer/PeerAccountCommands.h"
#include "peer/PeerDemoLobby.h"
#include "peer/PeerShopRecords.h"

class PeerSquadStore;
class TestPeer;

// The cash the demo's server gives every squad in its shop.
constexpr int64_t PeerDemoCash = 1000;

// The demo's shop, on the sample data's prototypes, face elements and
// abilities: three parts; stuff with sub-categories of weapons, ammunition,
// armour and gear; looks with hair of both genders (grouped, in several
// colours), hats without a group and a category only a female
// squad sees; account abilities with clan, level and limit rules. The
// categories are named by text keys ("$shopcategory.guns"), numbered
// sub-categories by their numbers.
PeerShopAssortment PeerDemoShopAssortment();

// A squad to shop for: the demo's squad at level 3, male, in no clan, its
// three units (ids 11 to 13) with a body, a face, eyes and short black hair, and an empty storage of 30 places.
PeerPlayerStats PeerDemoShopSquad();

// What a demo unit has learnt: the base every unit has (perk 0, which gives
// its hit points and carrying weight) and the assault rifle skill that the
// shop's first rifles ask for.
PeerUnitStats PeerDemoUnitStats();

// Rules of the demo's server for the shop, for the squad each connection
// selected as the store keeps it (see ScriptDemoLobby), each starting with
// PeerDemoCash:
// - 38 (the shop request) gets 38 with the cash and the assortment;
// - 39 with an order that PeerDemoBuy carries out gets the new cash (15)
//   and the squad with its purchase (33); one that it refuses gets the
//   unchanged cash (15); one that does not read whole, or an order before
//   a selection, is only recorded; 39 without an order (leaving the shop)
//   needs no answer.
// Whatever the rules refuse is only recorded, with a line in the trace.
void ScriptDemoShop(TestPeer& peer, std::shared_ptr<PeerSquadStore> store);
