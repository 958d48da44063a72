#pragma once

// The four-colour mark-ups in front of the texts that rise over units on the
// battle map.
namespace CombatMarkup {

inline constexpr const char* Healing = "#{!0xFF2200FF!0xFF2200FF!0xFFFFFFFF!0xFFFFFFFF}";
inline constexpr const char* Damage = "#{!0xFFFF2200!0xFFFF2200!0xFFFFFF00!0xFFFFFF00}";
inline constexpr const char* Critical = "#{!0xFFFF0000!0xFFFF0000!0xFF992222!0xFF992222}";
inline constexpr const char* Shock = "#{!0xFFFF22FF!0xFFFF22FF!0xFFFFFFFF!0xFFFFFFFF}";
inline constexpr const char* Blindness = "#{!0xFF8000FF!0xFF8000FF!0xFFFFFFFF!0xFFFFFFFF}";
inline constexpr const char* Poison = "#{!0xFF22FF55!0xFF22FF55!0xFFFFFFFF!0xFFFFFFFF}";
// Broken armour and the warnings over a shooter: red to yellow, as damage.
inline constexpr const char* Warning = "#{!0xFFFF2200!0xFFFF2200!0xFFFFFF00!0xFFFFFF00}";
// The killer text: pink to white, as shock.
inline constexpr const char* Killer = "#{!0xFFFF22FF!0xFFFF22FF!0xFFFFFFFF!0xFFFFFFFF}";

} // namespace CombatMarkup
