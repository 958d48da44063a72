#pragma once

#include "peer/PeerAccountCommands.h"
#include "peer/PeerFraming.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// A shop order (command 39) as the demo's server reads it: the stuff
// prototype ids, the ability ids, the squad's three unit ids and the face
// element chosen per unit and face slot (0: no change).
struct PeerDemoOrder
{
    static constexpr size_t kFaceSlots = 13;
    // More than a squad's storage could ever take.
    static constexpr int16_t kMaxEntries = 200;

    std::vector<int32_t> stuffIds;
    std::vector<int32_t> abilityIds;
    std::array<int64_t, 3> unitIds{};
    std::array<std::array<int32_t, kFaceSlots>, 3> faces{};

    // False unless the payload holds exactly an order whose two counts lie
    // between 0 and kMaxEntries.
    bool Read(const PeerBytes& payload);
    // The order as the client writes it.
    PeerBytes Write() const;
};

// The squad as the demo's shop serves it: its whole data, as command 33
// carries it, and its cash.
struct PeerDemoCustomer
{
    PeerPlayerStats stats;
    int64_t cash = 0;
    // The id the next piece of bought stuff gets.
    int64_t nextStuffId = 5001;
};

// What a sold upgrade does to a weapon it is installed in: the weapon's
// upgrade slot it takes and the prototype it leaves there. No slot (-1) for a
// weapon it does not fit.
struct PeerDemoInstall
{
    int32_t slot = -1;
    uint16_t installed = 0;
};
PeerDemoInstall PeerDemoInstallOf(uint16_t upgrade, uint16_t weapon);

// Carries out an order as the server would, against the demo's assortment:
// the stuff goes into the storage under new ids, the abilities into the
// profile (storage size also widens the storage), the face elements onto
// the units, and the price comes off the cash. Nothing changes when the
// order is refused; the result then says why, and is empty on success.
// Refused: unit ids other than the squad's, stuff, abilities or face
// elements the shop does not sell (or a face element chosen for another
// slot than its own), stuff beyond the storage's free places, an ability
// whose clan or level rule the squad misses or that would pass its
// maximum, and a price above the cash.
std::string PeerDemoBuy(PeerDemoCustomer& customer, const PeerDemoOrder& order);
