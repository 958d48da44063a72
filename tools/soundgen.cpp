// Writes the sample sounds below <data folder>/sound: the interface sounds and
// the entry chime, the trade results, the chat's message sounds, the battle's
// steps and eliminations and the menu music, synthesised here from sine and
// square waves.
//
//   talvik-soundgen data
#include "platform/AudioFile.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{

constexpr int kRate = 22050;
constexpr double kPi = 3.14159265358979323846;
constexpr double kQuality = 0.2; // Ogg Vorbis: small files, plenty for the sample set

using Signal = std::vector<double>;

size_t Samples(double seconds)
{
    return static_cast<size_t>(seconds * kRate);
}

double MidiHz(int note)
{
    return 440.0 * std::pow(2.0, (note - 69) / 12.0);
}

// A tone gliding from startHz to endHz, shaped by a short attack, an
// exponential decay and a short release so that it starts and ends without a
// click. harmonics > 1 adds odd harmonics at 1/n: a soft square wave.
Signal Tone(double startHz, double endHz, double seconds, double decayPerSecond, int harmonics)
{
    const size_t count = Samples(seconds);
    const double edge = std::min(0.01, seconds / 4);
    Signal out(count);
    double phase = 0.0;
    for (size_t i = 0; i < count; ++i)
    {
        const double t = static_cast<double>(i) / kRate;
        const double hz = startHz + (endHz - startHz) * t / seconds;
        phase += 2.0 * kPi * hz / kRate;
        double value = 0.0;
        for (int n = 1; n <= harmonics; n += 2)
            value += std::sin(n * phase) / n;
        const double fade = std::min({1.0, t / edge, (seconds - t) / edge});
        out[i] = value * fade * std::exp(-decayPerSecond * t);
    }
    return out;
}

void MixInto(Signal& out, double atSeconds, const Signal& voice, double gain)
{
    const size_t offset = Samples(atSeconds);
    if (out.size() < offset + voice.size())
        out.resize(offset + voice.size());
    for (size_t i = 0; i < voice.size(); ++i)
        out[offset + i] += voice[i] * gain;
}

// A short pentatonic tune over a bass line (A minor, C, G, A minor, F, A minor),
// eighth notes at 120 beats a minute.
Signal MenuMusic()
{
    const int melody[] = {69, 72, 74, 76, 79, 76, 74, 72, 74, 76, 79, 81,
                          79, 76, 74, -1, 72, 74, 76, 74, 72, 69, 72, 69};
    const int bass[] = {45, 48, 43, 45, 41, 45};
    const double eighth = 0.25;
    Signal out;
    for (size_t i = 0; i < std::size(melody); ++i)
    {
        if (melody[i] >= 0)
        {
            const double hz = MidiHz(melody[i]);
            MixInto(out, i * eighth, Tone(hz, hz, eighth, 3.0, 7), 0.5);
        }
    }
    for (size_t i = 0; i < std::size(bass); ++i)
    {
        const double hz = MidiHz(bass[i]);
        MixInto(out, i * 4 * eighth, Tone(hz, hz, 4 * eighth, 1.0, 1), 0.6);
    }
    return out;
}

// A player joins the game room: a rising fifth over a low drum.
Signal EnterCombat()
{
    Signal out;
    MixInto(out, 0.0, Tone(110.0, 70.0, 0.25, 14.0, 5), 0.5);
    MixInto(out, 0.05, Tone(MidiHz(67), MidiHz(67), 0.15, 8.0, 3), 0.4);
    MixInto(out, 0.18, Tone(MidiHz(74), MidiHz(74), 0.3, 6.0, 3), 0.4);
    return out;
}

// Two rising notes: a player has entered the game server.
Signal EnterChime()
{
    Signal out;
    MixInto(out, 0.0, Tone(MidiHz(72), MidiHz(72), 0.15, 8.0, 3), 0.6);
    MixInto(out, 0.12, Tone(MidiHz(79), MidiHz(79), 0.3, 6.0, 3), 0.6);
    return out;
}

// Three quick ticks: a player's flag count went up in a battle.
Signal CounterTicks()
{
    Signal out;
    for (int tick = 0; tick < 3; ++tick)
        MixInto(out, 0.08 * tick, Tone(MidiHz(84 + 2 * tick), MidiHz(84 + 2 * tick), 0.06, 40.0, 2), 0.6);
    return out;
}

// A rising major arpeggio: a trade went through.
Signal ExchangeComplete()
{
    Signal out;
    const int notes[] = {72, 76, 79, 84};
    for (size_t i = 0; i < std::size(notes); ++i)
        MixInto(out, i * 0.08, Tone(MidiHz(notes[i]), MidiHz(notes[i]), 0.2, 9.0, 3), 0.5);
    return out;
}

// Two falling notes over a low glide: a trade was refused.
Signal ExchangeFailed()
{
    Signal out;
    MixInto(out, 0.0, Tone(MidiHz(67), MidiHz(67), 0.18, 8.0, 3), 0.6);
    MixInto(out, 0.14, Tone(MidiHz(61), MidiHz(58), 0.3, 6.0, 3), 0.6);
    return out;
}

// One soft bell: a line of the system arrived in the chat.
Signal MessageSystem()
{
    Signal out;
    MixInto(out, 0.0, Tone(MidiHz(81), MidiHz(81), 0.35, 7.0, 1), 0.6);
    MixInto(out, 0.0, Tone(MidiHz(93), MidiHz(93), 0.2, 12.0, 1), 0.2);
    return out;
}

// Two quick notes, high then higher: a line written to the player arrived.
Signal MessagePrivate()
{
    Signal out;
    MixInto(out, 0.0, Tone(MidiHz(76), MidiHz(76), 0.1, 10.0, 3), 0.5);
    MixInto(out, 0.09, Tone(MidiHz(83), MidiHz(83), 0.25, 8.0, 3), 0.5);
    return out;
}

// Three rising notes and an answer: another player asks a question.
Signal Invite()
{
    Signal out;
    const int notes[] = {69, 73, 76};
    for (size_t i = 0; i < std::size(notes); ++i)
        MixInto(out, i * 0.07, Tone(MidiHz(notes[i]), MidiHz(notes[i]), 0.12, 10.0, 1), 0.5);
    MixInto(out, 0.28, Tone(MidiHz(81), MidiHz(81), 0.3, 7.0, 1), 0.5);
    return out;
}

// A soft thud of a boot on the ground, a little higher or lower per foot.
Signal Step(double pitch)
{
    Signal out;
    MixInto(out, 0.0, Tone(140.0 * pitch, 70.0 * pitch, 0.09, 35.0, 5), 0.7);
    MixInto(out, 0.0, Tone(900.0 * pitch, 500.0 * pitch, 0.02, 120.0, 1), 0.15);
    return out;
}

// A long falling glide over a low drone: a unit was taken out of the battle.
Signal UnitEliminated()
{
    Signal out;
    MixInto(out, 0.0, Tone(MidiHz(76), MidiHz(52), 0.6, 3.0, 3), 0.5);
    MixInto(out, 0.1, Tone(MidiHz(40), MidiHz(38), 0.6, 4.0, 1), 0.5);
    return out;
}

// Three low horn notes rising to a held fifth: the battle begins.
Signal CombatStarted()
{
    Signal out;
    const int notes[] = {55, 59, 62};
    for (size_t i = 0; i < std::size(notes); ++i)
        MixInto(out, i * 0.16, Tone(MidiHz(notes[i]), MidiHz(notes[i]), 0.22, 6.0, 4), 0.5);
    MixInto(out, 0.48, Tone(MidiHz(67), MidiHz(67), 0.7, 3.0, 4), 0.6);
    return out;
}

// The end of a battle and of a unit.
// A rising fanfare to a held major chord: the battle is won.
Signal GameWin()
{
    Signal out;
    const int notes[] = {60, 64, 67, 72};
    for (size_t i = 0; i < std::size(notes); ++i)
        MixInto(out, i * 0.14, Tone(MidiHz(notes[i]), MidiHz(notes[i]), 0.25, 5.0, 4), 0.5);
    for (int note : {72, 76, 79})
        MixInto(out, 0.56, Tone(MidiHz(note), MidiHz(note), 0.9, 2.5, 3), 0.35);
    return out;
}

// Falling minor notes to a low held tone: the battle is lost.
Signal GameLose()
{
    Signal out;
    const int notes[] = {67, 63, 60};
    for (size_t i = 0; i < std::size(notes); ++i)
        MixInto(out, i * 0.22, Tone(MidiHz(notes[i]), MidiHz(notes[i]), 0.3, 4.0, 3), 0.5);
    MixInto(out, 0.66, Tone(MidiHz(48), MidiHz(46), 1.0, 2.0, 2), 0.6);
    return out;
}

// A rising whoosh: a unit left the battle.
Signal Leave()
{
    Signal out;
    MixInto(out, 0.0, Tone(MidiHz(60), MidiHz(84), 0.5, 4.0, 2), 0.5);
    MixInto(out, 0.05, Tone(MidiHz(67), MidiHz(91), 0.45, 5.0, 1), 0.3);
    return out;
}

// A groan falling into a thud: a unit died.
Signal Death()
{
    Signal out;
    MixInto(out, 0.0, Tone(220.0, 110.0, 0.45, 5.0, 5), 0.5);
    MixInto(out, 0.4, Tone(120.0, 60.0, 0.2, 20.0, 4), 0.6);
    return out;
}

// Shot results: a weapon snapping, a heavy hit, and a gun's crack and its
// silenced puff.
Signal WeaponBroken()
{
    Signal out;
    MixInto(out, 0.0, Tone(1600.0, 400.0, 0.12, 25.0, 4), 0.6);
    MixInto(out, 0.08, Tone(300.0, 120.0, 0.2, 15.0, 5), 0.5);
    return out;
}

Signal CriticalHit()
{
    Signal out;
    MixInto(out, 0.0, Tone(180.0, 60.0, 0.3, 10.0, 6), 0.7);
    MixInto(out, 0.0, Tone(1200.0, 800.0, 0.05, 60.0, 2), 0.3);
    return out;
}

Signal GunShot(double pitch)
{
    Signal out;
    MixInto(out, 0.0, Tone(2000.0 * pitch, 300.0 * pitch, 0.06, 70.0, 6), 0.6);
    MixInto(out, 0.0, Tone(160.0 * pitch, 60.0 * pitch, 0.2, 18.0, 5), 0.6);
    return out;
}

// Two quick high notes: an enemy came into sight.
Signal EnemySighted()
{
    Signal out;
    MixInto(out, 0.0, Tone(MidiHz(81), MidiHz(81), 0.12, 12.0, 3), 0.5);
    MixInto(out, 0.1, Tone(MidiHz(81), MidiHz(81), 0.2, 8.0, 3), 0.5);
    return out;
}

AudioData ToPcm(const Signal& signal, double peak)
{
    double loudest = 0.0;
    for (double value : signal)
        loudest = std::max(loudest, std::fabs(value));
    const double scale = loudest > 0.0 ? peak * 32767.0 / loudest : 0.0;
    AudioData data;
    data.channels = 1;
    data.sampleRate = kRate;
    for (double value : signal)
        data.samples.push_back(static_cast<int16_t>(std::lround(value * scale)));
    return data;
}

struct Output
{
    const char* path;
    AudioFileFormat format;
    std::function<Signal()> make;
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        std::fprintf(stderr, "usage: %s <data folder>\n", argv[0]);
        return 2;
    }
    const auto click = [] { return Tone(1800.0, 1200.0, 0.04, 90.0, 1); };
    const auto over = [] { return Tone(600.0, 900.0, 0.07, 30.0, 3); };
    const auto out = [] { return Tone(900.0, 600.0, 0.07, 30.0, 3); };
    const Output outputs[] = {
        {"sound/mouseclick.wav", AudioFileFormat::Wav, click},
        {"sound/mouseover.wav", AudioFileFormat::Wav, over},
        {"sound/mouseout.wav", AudioFileFormat::Wav, out},
        {"sound/mouseclick.ogg", AudioFileFormat::OggVorbis, click},
        {"sound/mouseover.ogg", AudioFileFormat::OggVorbis, over},
        {"sound/player_enter_game.ogg", AudioFileFormat::OggVorbis, EnterChime},
        {"sound/counter.ogg", AudioFileFormat::OggVorbis, CounterTicks},
        {"sound/exchange_complete.ogg", AudioFileFormat::OggVorbis, ExchangeComplete},
        {"sound/exchange_failed.ogg", AudioFileFormat::OggVorbis, ExchangeFailed},
        {"sound/message_system.ogg", AudioFileFormat::OggVorbis, MessageSystem},
        {"sound/message_private.ogg", AudioFileFormat::OggVorbis, MessagePrivate},
        {"sound/combatstarted.ogg", AudioFileFormat::OggVorbis, CombatStarted},
        {"sound/enter_combat.ogg", AudioFileFormat::OggVorbis, EnterCombat},
        {"sound/stuffget.ogg", AudioFileFormat::OggVorbis, [] { return Tone(500.0, 1100.0, 0.09, 25.0, 2); }},
        {"sound/stuffput.ogg", AudioFileFormat::OggVorbis, [] { return Tone(1100.0, 500.0, 0.09, 25.0, 2); }},
        {"sound/stuffdropped.ogg", AudioFileFormat::OggVorbis, [] { return Tone(300.0, 90.0, 0.2, 12.0, 4); }},
        {"sound/step1.ogg", AudioFileFormat::OggVorbis, [] { return Step(1.0); }},
        {"sound/step2.ogg", AudioFileFormat::OggVorbis, [] { return Step(0.85); }},
        {"sound/unit_eliminated.ogg", AudioFileFormat::OggVorbis, UnitEliminated},
        {"sound/music/menu.ogg", AudioFileFormat::OggVorbis, MenuMusic},
        // Equipment screens.
        {"sound/usearmor.ogg", AudioFileFormat::OggVorbis, [] { return Tone(180.0, 140.0, 0.18, 14.0, 5); }},
        {"sound/useweapon.ogg", AudioFileFormat::OggVorbis, [] { return Tone(900.0, 700.0, 0.12, 30.0, 3); }},
        {"sound/upgradestuff.ogg", AudioFileFormat::OggVorbis, [] { return Tone(600.0, 1500.0, 0.3, 8.0, 3); }},
        {"sound/switchweapon.ogg", AudioFileFormat::OggVorbis, [] { return Tone(700.0, 900.0, 0.08, 35.0, 2); }},
        // Approvals.
        {"sound/invite.ogg", AudioFileFormat::OggVorbis, Invite},
        // The end of a battle and of a unit.
        {"sound/game_win.ogg", AudioFileFormat::OggVorbis, GameWin},
        {"sound/game_lose.ogg", AudioFileFormat::OggVorbis, GameLose},
        {"sound/counter2.ogg", AudioFileFormat::OggVorbis, [] { return Tone(2400.0, 2200.0, 0.02, 150.0, 1); }},
        {"sound/leave.ogg", AudioFileFormat::OggVorbis, Leave},
        {"sound/arfa.ogg", AudioFileFormat::OggVorbis, Death},
        // Shop: a tab turned.
        {"sound/tabsheet_changed.ogg", AudioFileFormat::OggVorbis, [] { return Tone(700.0, 900.0, 0.06, 30.0, 2); }},
        // Shot results.
        {"sound/weaponbroken.ogg", AudioFileFormat::OggVorbis, WeaponBroken},
        {"sound/damage_critical.ogg", AudioFileFormat::OggVorbis, CriticalHit},
        {"sound/shot.ogg", AudioFileFormat::OggVorbis, [] { return GunShot(1.0); }},
        {"sound/shot-silenced.ogg", AudioFileFormat::OggVorbis, [] { return Tone(500.0, 200.0, 0.08, 40.0, 2); }},
        // Damage and map item updates.
        {"sound/damage_poison.ogg", AudioFileFormat::OggVorbis, [] { return Tone(420.0, 260.0, 0.35, 6.0, 2); }},
        {"sound/damage_shock.ogg", AudioFileFormat::OggVorbis, [] { return Tone(1600.0, 2400.0, 0.2, 12.0, 6); }},
        {"sound/damage_blind.ogg", AudioFileFormat::OggVorbis, [] { return Tone(1200.0, 300.0, 0.4, 5.0, 1); }},
        {"sound/armorbroken.ogg", AudioFileFormat::OggVorbis, [] { return Tone(900.0, 350.0, 0.25, 14.0, 7); }},
        {"sound/medikit.ogg", AudioFileFormat::OggVorbis, [] { return Tone(MidiHz(72), MidiHz(84), 0.3, 6.0, 2); }},
        {"sound/lookedenemy.ogg", AudioFileFormat::OggVorbis, EnemySighted},
        {"sound/lookedcontainer.ogg", AudioFileFormat::OggVorbis,
         [] { return Tone(MidiHz(79), MidiHz(79), 0.25, 9.0, 1); }},
        {"sound/open_inventory.ogg", AudioFileFormat::OggVorbis, [] { return Tone(260.0, 420.0, 0.15, 18.0, 4); }},
        {"sound/door_open.ogg", AudioFileFormat::OggVorbis, [] { return Tone(180.0, 260.0, 0.35, 7.0, 5); }},
        {"sound/door_close.ogg", AudioFileFormat::OggVorbis, [] { return Tone(260.0, 120.0, 0.2, 16.0, 5); }},
        // Combat events: a rising call when the own turn begins, a click and a low snap when a trap is set.
        {"sound/startround.ogg", AudioFileFormat::OggVorbis,
         []
         {
             Signal out;
             for (int note = 0; note < 3; ++note)
                 MixInto(out, 0.1 * note, Tone(MidiHz(67 + 4 * note), MidiHz(67 + 4 * note), 0.25, 7.0, 3), 0.5);
             return out;
         }},
        {"sound/trap_placed.ogg", AudioFileFormat::OggVorbis,
         []
         {
             Signal out;
             MixInto(out, 0.0, Tone(2600.0, 2000.0, 0.03, 120.0, 1), 0.4);
             MixInto(out, 0.06, Tone(160.0, 90.0, 0.18, 18.0, 5), 0.6);
             return out;
         }},
        // The battle's second weapon slot slides out.
        {"sound/window_moves_in.ogg", AudioFileFormat::OggVorbis, [] { return Tone(320.0, 520.0, 0.15, 18.0, 3); }},
    };
    const std::filesystem::path root = argv[1];
    for (const Output& output : outputs)
    {
        const std::filesystem::path path = root / output.path;
        std::error_code failure;
        std::filesystem::create_directories(path.parent_path(), failure);
        std::string error;
        if (!WriteAudioFile(path.string(), ToPcm(output.make(), 0.7), output.format, kQuality, error))
        {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        std::printf("%s\n", path.string().c_str());
    }
    return 0;
}
