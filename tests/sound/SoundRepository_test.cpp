/*
 * Checks how the repository makes, shares, groups and releases sounds and playlists, using XML
 * fixtures and an output that records each voice. A sound or list is made on its first request or
 * by the preload list, and later requests for the same name get the same object. A group volume
 * reaches the members that exist and is kept for those made later. Playlist entries take their
 * volume from their list and not from their own group. Time moves only through the fixture's
 * steps, which the idle tests rely on; the last test uses the process-wide instance instead.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "core/Config.h"
#include "core/Core.h"
#include "sound/NullOutputFixture.h"
#include "sound/SoundRepository.h"

namespace {

const std::string kFixtures = "tests/sound/fixtures/";
const std::string kMusic = kFixtures + "music.xml";         // menu.ogg and mouseclick.ogg
const std::string kVariants = kFixtures + "variants.xml";   // play-once: mouseover.wav at 0.5
const char* const kMusicFile = "data/sound/music/menu.ogg";

class Repository : public NullOutputFixture {
protected:
    // Reads the first voice opened on the file. When there is none, at throws and the test fails.
    float VolumeOf(const std::string& file) const { return StreamsOf(file).at(0).volume; }

    // Built after the base fixture's members, so the task manager and the device it is given
    // already exist.
    SoundRepository repository{tasks, device};
};

TEST_F(Repository, KeepsOneSoundPerExactName)
{
    IntrusivePtr<BaseSound> sound = repository.GetSound("/sound/mouseclick.wav");
    EXPECT_EQ(sound, repository.GetSound("/sound/mouseclick.wav"));
    // Names are compared with their case, while the file path comes out in lower case. The two
    // spellings therefore give two sounds, each with its own voice on one file.
    IntrusivePtr<BaseSound> other = repository.GetSound("/Sound/MouseClick.wav");
    EXPECT_NE(sound, other);
    EXPECT_EQ(2u, StreamsOf("data/sound/mouseclick.wav").size()) << "both names open the same file";
    EXPECT_EQ(1, sound->GetStackSize());
    EXPECT_EQ(kEffectsGroup, sound->GetGroup());
}

TEST_F(Repository, AMissingSoundFileIsTriedOnceAndStaysSilent)
{
    const std::string error = "Failed to create sound object from file \"/sound/none.wav\".";
    IntrusivePtr<BaseSound> sound = repository.GetSound("/sound/none.wav");
    EXPECT_EQ(sound, repository.GetSound("/sound/none.wav"));
    // A count of one after two requests shows that the silent sound is kept under its name and the
    // file is not tried again.
    EXPECT_EQ(1u, log.Count(LogLevel::Error, error));
    // Play reports success for a silent sound too, so its result does not tell whether anything
    // can be heard.
    EXPECT_TRUE(repository.Play("/sound/none.wav"));
    EXPECT_TRUE(output->Starts().empty());
}

TEST_F(Repository, APlaylistFileGivesEntriesWithTheirVolumesAndPlayOnce)
{
    IntrusivePtr<PlayList> variants = repository.GetPlaylist(kVariants);
    ASSERT_TRUE(variants);
    IntrusivePtr<BaseSound> entry = repository.GetSound("/sound/mouseover.wav");
    EXPECT_FLOAT_EQ(0.5f, entry->GetVolume()) << "the entry is the shared sound";
    // The entry's own 0.5 times the list's 0.8 gives 0.4.
    variants->SetVolume(0.8f);
    EXPECT_FLOAT_EQ(0.4f, VolumeOf("data/sound/mouseover.wav"));

    variants->Play();
    EXPECT_EQ(1u, output->Starts().size());
    output->EndPlaying("data/sound/mouseover.wav");
    // The first pass lets the list notice that its entry has ended; the second shows that it does
    // not start again afterwards.
    Step();
    Step();
    EXPECT_EQ(1u, output->Starts().size()) << "a play-once list does not replay its entry";
}

TEST_F(Repository, APlaylistIsLoadedOnceAndRunsAsATask)
{
    IntrusivePtr<PlayList> music = repository.GetPlaylist(kMusic);
    ASSERT_TRUE(music);
    EXPECT_EQ(music, repository.GetPlaylist(kMusic));
    // The profile has one line per task, so a single line after two requests means that the list
    // was registered once.
    EXPECT_EQ("PlayList [0], 0.0%\n", tasks->GetProfile()) << "listed once, every pass";

    Step();
    EXPECT_TRUE(output->Starts().empty()) << "stopped until played";
    EXPECT_TRUE(repository.Play(kMusic));
    EXPECT_EQ(std::vector<std::string>{kMusicFile}, Playing());
    output->EndPlaying(kMusicFile);
    Step();
    // With two entries the shuffle has only one left after the first, so no seed is needed here.
    EXPECT_EQ(std::vector<std::string>{"data/sound/mouseclick.ogg"}, Playing()) << "the other entry follows";
}

TEST_F(Repository, RefusesListsThatAreMissingOrNamedOtherwise)
{
    const struct {
        std::string kind;
        std::function<bool(const std::string&)> load;
    } cases[] = {
        {"playlist", [this](const std::string& path) { return bool(repository.GetPlaylist(path)); }},
        {"preload", [this](const std::string& path) { return repository.LoadPreload(path); }},
    };
    // Both loaders keep the same rules, so each runs against a file with the wrong root element
    // and a file that does not exist.
    for (const auto& c : cases) {
        const std::string misnamed = kFixtures + "not-a-" + c.kind + ".xml";
        EXPECT_FALSE(c.load(misnamed));
        EXPECT_TRUE(log.Has(LogLevel::Error, "Error reading " + c.kind + " file \"" + misnamed +
                                                 "\" - root item must be <" + c.kind + ">"));
        // Without this the first error would still be in the log and would satisfy the check for
        // the second file.
        log.Clear();
        EXPECT_FALSE(c.load(kFixtures + "none.xml"));
        EXPECT_FALSE(log.Messages().empty()) << c.kind << ": the loader says why";
    }
    EXPECT_EQ("", tasks->GetProfile());
    EXPECT_TRUE(output->Streams().empty()) << "nothing made";
}

TEST_F(Repository, PlayingAnUnknownPlaylistNameMakesASilentSound)
{
    // Play does not load a playlist file by itself. A name that is not yet known as a list is
    // taken for a sound, even when it ends in .xml.
    EXPECT_TRUE(repository.Play("/sound/never-loaded.xml"));
    EXPECT_TRUE(log.Has(LogLevel::Error, "Failed to create sound object from file \"/sound/never-loaded.xml\"."));
    EXPECT_EQ("", tasks->GetProfile()) << "no playlist was made";
}

TEST_F(Repository, GroupVolumesReachTheirSoundsAndPlaylists)
{
    IntrusivePtr<BaseSound> effect = repository.GetSound("/sound/mouseover.ogg");
    IntrusivePtr<BaseSound> loud = repository.GetSound("/sound/mouseout.wav");
    loud->SetGroup(kMusicGroup);
    IntrusivePtr<PlayList> music = repository.GetPlaylist(kMusic);
    music->SetGroup(kMusicGroup);

    repository.SetGroupVolume(0.3f, kEffectsGroup);
    EXPECT_FLOAT_EQ(0.3f, effect->GetVolume());
    EXPECT_FLOAT_EQ(1.0f, loud->GetVolume());
    // If the entries followed the effects group as single sounds do, this would be 0.3.
    EXPECT_FLOAT_EQ(1.0f, VolumeOf(kMusicFile)) << "a playlist's entries follow their playlist alone";

    repository.SetGroupVolume(0.6f, kMusicGroup);
    EXPECT_FLOAT_EQ(0.3f, effect->GetVolume());
    EXPECT_FLOAT_EQ(0.6f, loud->GetVolume());
    EXPECT_FLOAT_EQ(0.6f, VolumeOf(kMusicFile));
}

// The start-up's order: both groups set when the window first gains the
// focus, the preload list, both groups set again at the loader's end, the
// menu music played. Later the player changes the effects alone.
TEST_F(Repository, TheMenuMusicPlaysAtTheMusicVolumeWhateverTheEffectsVolume)
{
    const struct {
        float sound;
        float music;
    } cases[] = {
        {0.25f, 0.5f},
        {0.0f, 1.0f}, // effects off: the menu was silent
        {1.0f, 0.0f},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "sound " << c.sound << ", music " << c.music);
        // A new repository has no group volumes or sounds from the case before, though all cases
        // share the task manager and the output.
        SoundRepository sounds(tasks, device);
        output->ClearStarts();
        // Each repository opens its own voices, after those of the cases before.
        const auto volumeOf = [this](const char* file) { return StreamsOf(file).back().volume; };
        const auto setBoth = [&] {
            sounds.SetGroupVolume(c.sound, kEffectsGroup);
            sounds.SetGroupVolume(c.music, kMusicGroup);
        };
        // At this point nothing has been made yet, so these volumes have to be remembered until
        // the preload list makes its sounds.
        setBoth();
        ASSERT_TRUE(sounds.LoadPreload(kFixtures + "preload.xml"));
        setBoth();
        ASSERT_TRUE(sounds.Play(kMusic));
        ASSERT_FALSE(output->Starts().empty());
        EXPECT_EQ(kMusicFile, output->Starts().back().path);
        // The output notes the volume at the moment of starting, so this catches music that starts
        // at a wrong volume and is corrected afterwards.
        EXPECT_FLOAT_EQ(c.music, output->Starts().back().volume);
        EXPECT_FLOAT_EQ(c.sound, volumeOf("data/sound/mouseout.wav")) << "the effects have theirs";

        sounds.SetGroupVolume(0.75f, kEffectsGroup);
        EXPECT_FLOAT_EQ(c.music, volumeOf(kMusicFile)) << "an effects change leaves the music";
        EXPECT_FLOAT_EQ(0.75f, volumeOf("data/sound/mouseout.wav"));
        // The task manager and the output outlive this repository, so its music is stopped before
        // the next case begins.
        sounds.GetPlaylist(kMusic)->Stop();
    }
}

TEST_F(Repository, WhatIsMadeAfterAGroupVolumeWasSetPlaysAtThatVolume)
{
    repository.SetGroupVolume(0.0f, kEffectsGroup);
    repository.SetGroupVolume(0.4f, kMusicGroup);

    // The click of every button is made on its first use, long after start-up.
    EXPECT_TRUE(repository.Play("/sound/mouseclick.ogg"));
    // A sound at volume 0 is still started; turning effects off silences them but does not hold
    // back their voices.
    ASSERT_EQ(1u, output->Starts().size());
    EXPECT_FLOAT_EQ(0.0f, output->Starts().back().volume) << "effects turned off stay off";

    ASSERT_TRUE(repository.LoadPreload(kFixtures + "preload.xml"));
    EXPECT_FLOAT_EQ(0.0f, VolumeOf("data/sound/mouseout.wav")) << "a preloaded effect";
    EXPECT_FLOAT_EQ(0.4f, VolumeOf(kMusicFile)) << "the preloaded music list's entries";

    repository.SetGroupVolume(0.5f, kEffectsGroup);
    ASSERT_TRUE(repository.GetPlaylist(kVariants));
    // Two factors apply: the group's 0.5 reaches the list, and the list multiplies it by the
    // entry's own 0.5, giving 0.25.
    EXPECT_FLOAT_EQ(0.25f, VolumeOf("data/sound/mouseover.wav")) << "a group 0 list at 0.5, its entry at 0.5";
    EXPECT_FLOAT_EQ(0.5f, repository.GetSound("/sound/mouseout.ogg")->GetVolume());
}

TEST_F(Repository, VolumesFollowTheSettings)
{
    // The random suffix keeps test runs at the same time from sharing a folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("talvik_sound_" + std::to_string(std::random_device()()));
    std::filesystem::create_directories(folder);
    Config::SetStoragePath(folder.string() + "/");
    Settings& settings = Config::Instance()->GetSettings();
    // A copy, because settings is a reference into the shared Config and the two volumes are
    // overwritten next.
    const Settings saved = settings;
    settings.soundVolume = 0.25f;
    settings.musicVolume = 0.5f;

    ASSERT_TRUE(repository.LoadPreload(kFixtures + "preload.xml"));
    repository.ApplyVolumeSettings();
    EXPECT_FLOAT_EQ(0.25f, repository.GetSound("/sound/mouseclick.wav")->GetVolume());
    EXPECT_FLOAT_EQ(0.5f, VolumeOf(kMusicFile));

    settings = saved;
    // Gone before exit, so the settings are not written anywhere.
    std::filesystem::remove_all(folder);
}

TEST_F(Repository, PreloadMakesSoundsWithVoicesGroupsAndHoldDelays)
{
    ASSERT_TRUE(repository.LoadPreload(kFixtures + "preload.xml"));
    EXPECT_TRUE(log.Messages().empty());

    IntrusivePtr<BaseSound> click = repository.GetSound("/sound/mouseclick.wav");
    EXPECT_EQ(3, click->GetStackSize());
    EXPECT_EQ(100, click->GetHoldDelay());
    EXPECT_EQ(kEffectsGroup, click->GetGroup());
    // Three voices belong to the one sound with a stack of 3. A second sound made by the request
    // above would have added another.
    EXPECT_EQ(3u, StreamsOf("data/sound/mouseclick.wav").size()) << "one sound, no other made";
    EXPECT_EQ(1, repository.GetSound("/sound/mouseout.wav")->GetStackSize());

    IntrusivePtr<PlayList> music = repository.GetPlaylist(kMusic);
    ASSERT_TRUE(music);
    EXPECT_EQ(kMusicGroup, music->GetGroup());
    EXPECT_EQ("PlayList [0], 0.0%\n", tasks->GetProfile()) << "registered once";
}

TEST_F(Repository, MusicAtHalfChangesOnlyThePlaylistEntries)
{
    ASSERT_TRUE(repository.LoadPreload(kFixtures + "preload.xml"));
    // Taken after the preload and compared at the end, to show that a volume change opens no
    // voices.
    const size_t streams = output->Streams().size();

    repository.SetGroupVolume(0.5f, kMusicGroup);

    for (const NullAudioDevice::Stream& stream : output->Streams()) {
        const bool entry = stream.path == kMusicFile || stream.path == "data/sound/mouseclick.ogg";
        EXPECT_FLOAT_EQ(entry ? 0.5f : 1.0f, stream.volume) << stream.path;
    }
    EXPECT_EQ(streams, output->Streams().size());
}

TEST_F(Repository, AFaultyPreloadListLoadsWhatItCan)
{
    // The result is false as soon as an entry has a fault, but the entries that can be read are
    // still made.
    EXPECT_FALSE(repository.LoadPreload(kFixtures + "preload-faults.xml"));

    EXPECT_TRUE(StreamsOf("data/sound/mouseclick.wav").empty()) << "group before source: the entry fails";
    EXPECT_TRUE(log.Has(LogLevel::Warning,
                        "Unknown sound group 7 of \"/sound/mouseover.wav\" in the preload list skipped"));
    IntrusivePtr<BaseSound> over = repository.GetSound("/sound/mouseover.wav");
    EXPECT_EQ(kEffectsGroup, over->GetGroup());
    EXPECT_EQ(2, over->GetStackSize()) << "the rest of the entry loads";
    EXPECT_TRUE(log.Has(LogLevel::Warning, "Unknown sound group -1 of \"" + kMusic + "\" in the preload list skipped"));
    // The refused group leaves the list in the effects group, the same one a sound gets when no
    // group is set.
    EXPECT_EQ(kEffectsGroup, repository.GetPlaylist(kMusic)->GetGroup());
    EXPECT_EQ(1u, StreamsOf("data/sound/mouseout.wav").size()) << "the list goes on after its faults";

    repository.SetGroupVolume(0.5f, kMusicGroup); // nothing of a missing playlist is kept
}

TEST_F(Repository, TheSamplePreloadListLoads)
{
    EXPECT_TRUE(repository.LoadPreload("/sound/preload.xml"));
    EXPECT_TRUE(log.Messages().empty());
    IntrusivePtr<PlayList> menu = repository.GetPlaylist("/sound/menumusic.xml");
    ASSERT_TRUE(menu);
    EXPECT_EQ(kMusicGroup, menu->GetGroup());
    EXPECT_TRUE(repository.Play("/sound/menumusic.xml"));
    EXPECT_EQ(std::vector<std::string>{kMusicFile}, Playing());
}

TEST_F(Repository, ASoundNothingElseHoldsGoesWhenIdleAndComesBackAtItsGroupsVolume)
{
    const char kFile[] = "data/sound/mouseclick.wav";
    IntrusivePtr<BaseSound> held = repository.GetSound("/sound/mouseclick.wav");
    repository.SetGroupVolume(0.5f, kEffectsGroup);
    ASSERT_TRUE(held->Play());
    // The sound was last requested at time 0, so its idle time is now reached and only the
    // caller's pointer keeps it.
    StepTo(SoundRepository::kIdleTime);
    EXPECT_EQ(0, repository.ReleaseIdle()) << "held by a caller";

    // A sound is released when it is idle for long enough, held by nobody else and not playing.
    // The test removes these obstacles one at a time.
    held = nullptr;
    EXPECT_EQ(0, repository.ReleaseIdle()) << "still playing";
    output->EndPlaying(kFile);
    EXPECT_EQ(1, repository.ReleaseIdle());
    EXPECT_EQ(0u, repository.GetSoundCount());
    // The output keeps the record of a closed voice, so it can still be read after the sound is
    // gone.
    EXPECT_FALSE(StreamsOf(kFile).at(0).open) << "its voice is closed";

    // No sound exists at this moment, so the volume can reach the next one only through what the
    // repository remembers for the group.
    repository.SetGroupVolume(0.25f, kEffectsGroup);
    EXPECT_TRUE(repository.Play("/sound/mouseclick.wav"));
    ASSERT_EQ(2u, output->Starts().size());
    EXPECT_FLOAT_EQ(0.25f, output->Starts().back().volume) << "made again at the volume its group was set to";
    EXPECT_EQ(1u, repository.GetSoundCount());
}

TEST_F(Repository, RecentlyAskedPreloadedAndPlaylistSoundsStay)
{
    ASSERT_TRUE(repository.LoadPreload(kFixtures + "preload.xml")); // two sounds and the music list's two
    ASSERT_TRUE(repository.GetPlaylist(kVariants));                  // one more entry
    const size_t kept = repository.GetSoundCount();
    EXPECT_EQ(5u, kept);
    StepTo(1000);
    // The returned pointer is dropped at once, which leaves the repository as the only holder.
    repository.GetSound("/sound/other.wav");
    // One millisecond before the limit nothing goes, and exactly at the limit the sound does, so
    // the idle time counts as reached when it is equal.
    StepTo(1000 + SoundRepository::kIdleTime - 1);
    EXPECT_EQ(0, repository.ReleaseIdle());
    StepTo(1000 + SoundRepository::kIdleTime);
    EXPECT_EQ(1, repository.ReleaseIdle()) << "only the one asked for alone";
    EXPECT_EQ(kept, repository.GetSoundCount());
}

TEST(RepositoryInstance, PlaysOnTheSystemOutputWithTheCoresTasks)
{
    SoundRepository* repository = SoundRepository::Instance();
    EXPECT_EQ(repository, SoundRepository::Instance());
    ASSERT_TRUE(repository->GetPlaylist("/sound/menumusic.xml"));
    // Searched for and not compared whole, since the core's task manager may list other tasks too.
    EXPECT_NE(std::string::npos, Core::Instance()->GetTaskManager()->GetProfile().find("PlayList [0]"));

    IntrusivePtr<BaseSound> click = repository->GetSound("/sound/mouseclick.wav");
    EXPECT_EQ(1, click->GetStackSize());
    EXPECT_TRUE(click->Play());
    EXPECT_TRUE(click->IsPlaying());
    // The instance lives on after this test, so the click is stopped here.
    click->Stop();
}

} // namespace
