#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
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
    First* first = First::Instance();
    EXPECT_EQ(First::Instance(), first);
    SingletonRegistry::DestroyAll();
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

} // namespace
