#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/combat/StatusEffectNode.h"

// Bits of a damage command's flags.
namespace DamageFlag {
constexpr uint8_t Scratch = 0x01;
constexpr uint8_t Normal = 0x02;
constexpr uint8_t Critical = 0x04;
constexpr uint8_t Poisoned = 0x08;
constexpr uint8_t TurtleShield = 0x10;
constexpr uint8_t ShelterShield = 0x20;
constexpr uint8_t ArmourBroken = 0x40;
} // namespace DamageFlag

// Where a damage came from; any other value gives the pop no title.
namespace DamageSource {
constexpr int8_t Melee = 0;
constexpr int8_t Trap = 10;
constexpr int8_t None = -1;
} // namespace DamageSource

// What a damage command finds: the unit's condition before and after, the
// command's flags and source, and what the battle knows around it.
struct DamageFacts {
    int16_t oldHp = 0;
    int16_t newHp = 0;
    float oldShock = 0.0f;
    float newShock = 0.0f;
    float oldBlindness = 0.0f;
    float newBlindness = 0.0f;
    uint8_t flags = 0;
    int8_t source = DamageSource::None;
    // The unit stands on a cell of the level (not yet placed units do not).
    bool inside = false;
    // The last shot was silenced, and whether its from cell is seen.
    bool lastShotSilenced = false;
    bool shooterSeen = false;
};

// A pop and the milliseconds it waits before it rises.
struct PlannedPop {
    StatusPop pop;
    int32_t delayMs = 0;
};

// What the battle shows and changes for one damage command.
struct DamagePlan {
    // New minus old hit points, in 32 bits: a 16-bit difference wraps.
    int32_t hpChange = 0;
    // Percent points, rounded half up.
    int32_t shockChange = 0;
    int32_t blindnessChange = 0;
    // The damage picture on the unit's cell and the queue's hold.
    bool hitEffect = false;
    // The marker that points where the hit came from.
    bool directionMarker = false;
    // A sourceless loss this big is a removal, not a hit: no hit-point pop.
    bool bigLoss = false;
    // The armour takes one point of wear.
    bool wearsArmour = false;
    // In the order they are shown.
    std::vector<PlannedPop> pops;
    std::vector<std::string> sounds;
    std::vector<std::string> playlists;
    // Shield pictures on the unit's cell.
    std::vector<std::string> shields;
};

// Node files and sounds of damage.
extern const char* const DamageEffectNode;
extern const char* const DamageDirectionNode;
extern const char* const TurtleShieldNode;
extern const char* const ShelterShieldNode;

// The language's text of a key.
using LocalTextLookup = std::function<std::string(const std::string& key)>;

// Percent points of a change of a fraction, rounded half up.
int32_t PercentChange(float before, float after);

// The pops, sounds and pictures of a damage command in the order they show,
// each pop 100 ms after the previous one that delays; a unit off the level
// shows nothing.
DamagePlan PlanDamage(const DamageFacts& facts, const LocalTextLookup& localText);

// The fade-in of a bag dropped where a unit died at removalTime (system
// timer): it appears as the body's leave effect ends, at once when that is
// over.
int32_t BagFadeTime(int64_t removalTime, int64_t now);
