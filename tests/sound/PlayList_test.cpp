/*
 * Drives a playlist through the task manager on an output that records what its voices do, and
 * checks order, volume and fades. Make builds a list from the sample sounds and registers it as a
 * task. A test then ends the current voice or moves the clock, runs a pass with Step or StepTo,
 * and reads the result back from the output. The shuffle tests seed std::rand first, because the
 * drawn order depends on it.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "sound/NullOutputFixture.h"
#include "sound/PlayList.h"

namespace {

// Resource paths and the files their voices open.
const std::vector<std::string> kSounds = {"/sound/mouseclick.wav", "/sound/mouseover.wav", "/sound/mouseout.wav",
                                          "/sound/mouseclick.ogg"};
std::string FileOf(const std::string& sound)
{
    return "data" + sound;
}

class PlayLists : public NullOutputFixture {
protected:
    // A listed playlist of the first count sample sounds, each at volume.
    IntrusivePtr<PlayList> Make(size_t count, float volume = 1.0f)
    {
        IntrusivePtr<PlayList> list(new PlayList(tasks->GetSystemTimer()));
        for (size_t i = 0; i < count; ++i) {
            IntrusivePtr<BaseSound> sound = device->CreateSound(kSounds[i]);
            sound->SetVolume(volume);
            list->AddSound(sound);
        }
        EXPECT_TRUE(tasks->AddTask(list, 0));
        return list;
    }

    // The one file that plays now; empty when none or several play.
    std::string Current() const
    {
        // Two voices playing at once also give an empty text, so a list that starts an entry
        // without ending the last one fails the comparisons.
        std::vector<std::string> playing = Playing();
        return playing.size() == 1 ? playing[0] : std::string();
    }

    // Ends the current sound and lets the list pick the next; returns it.
    std::string Next()
    {
        // Ending the voice starts nothing by itself; the list picks its next entry in the task
        // pass that follows.
        output->EndPlaying(Current());
        Step();
        return Current();
    }

    float VolumeOf(const std::string& sound) const { return StreamsOf(FileOf(sound)).at(0).volume; }
};

TEST_F(PlayLists, IsAStoppedTaskNamedPlayListUntilPlayed)
{
    IntrusivePtr<PlayList> list = Make(2);
    EXPECT_EQ("PlayList", list->GetName());
    Step();
    EXPECT_TRUE(Playing().empty());
    list->Play();
    EXPECT_EQ(FileOf(kSounds[0]), Current()) << "the first entry starts";
}

TEST_F(PlayLists, ShuffleNeverRepeatsAnEntryBeforeAllHavePlayed)
{
    for (unsigned seed : {1u, 2u, 7u, 12345u}) {
        std::srand(seed);
        output->ClearStarts();
        IntrusivePtr<PlayList> list = Make(4);
        list->Play();
        std::vector<std::string> order = {Current()};
        for (int i = 0; i < 15; ++i) {
            order.push_back(Next());
        }
        // The output is shared by all seeds, so this list has to be silent before the next one
        // plays, or Current would see two voices.
        list->Stop();
        // The 16 plays are cut into rounds of 4, and a set of 4 names means that no entry came
        // twice in its round.
        for (size_t round = 0; round < order.size(); round += 4) {
            std::set<std::string> played(order.begin() + long(round), order.begin() + long(round) + 4);
            EXPECT_EQ(4u, played.size()) << "seed " << seed << ", round " << round / 4;
        }
        // This also covers the seam between rounds, for example plays 3 and 4, which the sets
        // above cannot see.
        for (size_t i = 1; i < order.size(); ++i) {
            EXPECT_NE(order[i - 1], order[i]) << "seed " << seed << ", play " << i;
        }
    }
}

TEST_F(PlayLists, ShuffleDrawsDifferentOrders)
{
    std::set<std::vector<std::string>> orders;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        std::srand(seed);
        IntrusivePtr<PlayList> list = Make(3);
        list->Play();
        // A braced list is evaluated from left to right, so the two calls of Next are stored in
        // playing order.
        std::vector<std::string> order = {Current(), Next(), Next()};
        list->Stop();
        orders.insert(order);
    }
    EXPECT_EQ(2u, orders.size()) << "the first entry starts; the other two follow in either order";
}

TEST_F(PlayLists, AOneEntryListReplaysItsEntry)
{
    IntrusivePtr<PlayList> list = Make(1);
    list->Play();
    EXPECT_EQ(FileOf(kSounds[0]), Next());
    EXPECT_EQ(FileOf(kSounds[0]), Next());
    EXPECT_EQ(3u, output->Starts().size());
}

TEST_F(PlayLists, PlayOncePlaysOneEntryPerPlayAndEveryEntryOnce)
{
    std::srand(3);
    IntrusivePtr<PlayList> list = Make(4);
    list->SetPlayOnce(true);
    std::set<std::string> played;
    for (int i = 0; i < 4; ++i) {
        list->Play();
        const std::string current = Current();
        ASSERT_FALSE(current.empty());
        played.insert(current);
        // Next gives an empty text here because no voice plays after the pass. The further Step
        // shows that a later pass does not start one either.
        EXPECT_EQ("", Next()) << "the list stops when its entry ends";
        Step();
        EXPECT_TRUE(Playing().empty());
    }
    EXPECT_EQ(4u, played.size());
    EXPECT_EQ(4u, output->Starts().size());
}

TEST_F(PlayLists, AnEmptyPlayOnceListPlaysNothing)
{
    IntrusivePtr<PlayList> list = Make(0);
    list->SetPlayOnce(true);
    list->Play();
    Step();
    list->Stop();
    EXPECT_TRUE(output->Starts().empty());
}

TEST_F(PlayLists, EntriesPlayAtTheListVolumeTimesTheirOwn)
{
    IntrusivePtr<PlayList> list = Make(2, 0.5f);
    EXPECT_FLOAT_EQ(0.5f, VolumeOf(kSounds[0]));
    list->SetVolume(0.8f);
    // The list's 0.8 times the entry's own 0.5 gives 0.4.
    EXPECT_FLOAT_EQ(0.4f, VolumeOf(kSounds[0]));
    EXPECT_FLOAT_EQ(0.4f, VolumeOf(kSounds[1]));
}

TEST_F(PlayLists, TheSameVolumeAgainChangesNoSound)
{
    IntrusivePtr<PlayList> list(new PlayList(tasks->GetSystemTimer()));
    IntrusivePtr<BaseSound> sound = device->CreateSound(kSounds[0]);
    list->AddSound(sound);
    list->SetVolume(0.6f);
    sound->SetVolume(0.1f); // by someone else
    list->SetVolume(0.6f);
    EXPECT_FLOAT_EQ(0.1f, sound->GetVolume());
    // The expected 0.5 is the new list volume times the 1.0 the sound had when it was added; the
    // 0.1 set since then does not count.
    list->SetVolume(0.5f);
    EXPECT_FLOAT_EQ(0.5f, sound->GetVolume());
}

struct FadeCase {
    int64_t time;
    float volume;
};

TEST_F(PlayLists, AFadeReachesItsTargetAndStopsTheList)
{
    IntrusivePtr<PlayList> list = Make(1);
    list->SetFade(true, 1000, 4000, 0.8f, 0.0f, true);
    list->Play();
    // The volume holds at 0.8 until 1000, then falls in a straight line over 3000 ms. At 2500 half
    // of the way is done, leaving 0.4; at 3700 nine tenths are done, leaving 0.08.
    for (const FadeCase& fade : {FadeCase{500, 0.8f}, FadeCase{1000, 0.8f}, FadeCase{2500, 0.4f},
                                 FadeCase{3700, 0.08f}, FadeCase{4000, 0.0f}}) {
        StepTo(fade.time);
        EXPECT_NEAR(fade.volume, VolumeOf(kSounds[0]), 1e-6) << "at " << fade.time;
    }
    EXPECT_TRUE(Playing().empty()) << "stopped at the end";
    output->ClearStarts();
    StepTo(5000);
    EXPECT_TRUE(output->Starts().empty()) << "a stopped list starts nothing";
}

TEST_F(PlayLists, AFadeToAnAudibleVolumeDoesNotStop)
{
    IntrusivePtr<PlayList> list = Make(1);
    // The last argument asks for a stop at the end, but the list stops only when the target is
    // silence.
    list->SetFade(true, 0, 1000, 0.0f, 0.5f, true);
    list->Play();
    StepTo(1000);
    EXPECT_FLOAT_EQ(0.5f, VolumeOf(kSounds[0]));
    EXPECT_EQ(FileOf(kSounds[0]), Current());
    list->SetVolume(0.7f);
    StepTo(1500);
    EXPECT_FLOAT_EQ(0.7f, VolumeOf(kSounds[0])) << "the fade ended";
}

TEST_F(PlayLists, AStoppedListKeepsItsVolumeUntilPlayed)
{
    IntrusivePtr<PlayList> list = Make(1);
    list->SetFade(true, 1000, 2000, 1.0f, 0.0f, false);
    StepTo(1500);
    EXPECT_FLOAT_EQ(1.0f, VolumeOf(kSounds[0]));
    // The fade runs on the system clock and not from the moment of Play, so at 1500 it is already
    // half done and the first pass gives 0.5.
    list->Play();
    Step();
    EXPECT_FLOAT_EQ(0.5f, VolumeOf(kSounds[0]));
}

} // namespace
