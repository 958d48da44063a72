#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "core/Singleton.h"

namespace {

std::string g_order;

class First : public Singleton<First> {
    friend class Singleton<First>;
    ~First() { g_order += "First "; }
};

class Second : public Singleton<Second> {
    friend class Singleton<Second>;
    ~Second() { g_order += "Second "; }
};

// Reaches First while dying: First was made earlier, so it is still alive.
class Third : public Singleton<Third> {
    friend class Singleton<Third>;
    ~Third()
    {
        g_order += First::Instance() != nullptr ? "Third(First alive) " : "Third ";
    }
};

// Reaches Later while dying, which by then is destroyed: a fresh one is made
// and destroyed in its turn.
class Later;
class Earlier : public Singleton<Earlier> {
    friend class Singleton<Earlier>;
    ~Earlier();
};

class Later : public Singleton<Later> {
    friend class Singleton<Later>;
    ~Later() { g_order += "Later "; }
};

// Made first, destroyed last: tells what died before it.
class Reporter : public Singleton<Reporter> {
    friend class Singleton<Reporter>;
    ~Reporter() { std::fprintf(stderr, "destroyed: %s\n", g_order.c_str()); }
};

Earlier::~Earlier()
{
    Later::Instance();
    g_order += "Earlier ";
}

TEST(Singleton, InstanceIsCreatedOnceAndKept)
{
    SingletonRegistry::DestroyAll();
    EXPECT_FALSE(First::Exists());
    First* first = First::Instance();
    EXPECT_TRUE(First::Exists());
    EXPECT_EQ(First::Instance(), first);
    SingletonRegistry::DestroyAll();
    EXPECT_FALSE(First::Exists()) << "gone with the others";
}

TEST(Singleton, DestroyedInReverseOrderOfCreation)
{
    g_order.clear();
    First::Instance();
    Second::Instance();
    Third::Instance();
    SingletonRegistry::DestroyAll();
    EXPECT_EQ(g_order, "Third(First alive) Second First ");
}

TEST(Singleton, ReachingADestroyedSingletonMakesAFreshOne)
{
    g_order.clear();
    Earlier::Instance();
    Later::Instance();
    SingletonRegistry::DestroyAll();
    EXPECT_EQ(g_order, "Later Earlier Later ");
}

TEST(Singleton, DestroyedAfterMainReturns)
{
    EXPECT_EXIT(
        {
            g_order.clear();
            Reporter::Instance();
            First::Instance();
            Second::Instance();
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "destroyed: Second First \n");
}

class Settings : public DirectSingleton<Settings> {
public:
    int value = 0;
};

// A test's own object is the instance even when an earlier test left one
// made by Instance behind; when it goes, the one before it is again.
TEST(DirectSingleton, TheLatestObjectMadeIsTheInstanceWhileItLives)
{
    Settings* leftBehind = Settings::Instance();
    {
        Settings own;
        EXPECT_EQ(Settings::Instance(), &own);
        {
            Settings inner;
            EXPECT_EQ(Settings::Instance(), &inner);
        }
        EXPECT_EQ(Settings::Instance(), &own);
    }
    EXPECT_EQ(Settings::Instance(), leftBehind);
    SingletonRegistry::DestroyAll();
}

TEST(DirectSingleton, ObjectsMayGoInAnyOrder)
{
    auto first = std::make_unique<Settings>();
    auto second = std::make_unique<Settings>();
    auto third = std::make_unique<Settings>();
    second.reset();
    EXPECT_EQ(Settings::Instance(), third.get());
    third.reset();
    EXPECT_EQ(Settings::Instance(), first.get());
    first.reset();
    Settings* made = Settings::Instance();
    EXPECT_NE(made, nullptr);
    SingletonRegistry::DestroyAll();
}

} // namespace
