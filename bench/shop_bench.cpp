// The shop rebuilds the page shown at every click: a stuff page of 60
// entries (with a weapon selected, so the fitting supplies and upgrades get
// their marks) and a face page of every sample element with its groups'
// colours. Run from the source tree, where the shop finds its layout,
// pictures and texts.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "BenchLobby.h"
#include "client/items/NameTables.h"
#include "client/items/StuffRepository.h"
#include "client/screens/shop/ShopScreen.h"
#include "client/units/UnitFaceRepository.h"
#include "core/Core.h"
#include "core/util/file/MemoryFile.h"
#include "gui/LanguageManager.h"
#include "net/Command.h"
#include "peer/PeerDemoShop.h"
#include "peer/PeerShopCommands.h"
#include "scene/EngineApplication.h"

namespace {

constexpr int32_t kStuffEntries = 60;

IntrusivePtr<Command> CommandOf(const PeerCommand& command)
{
    PeerBytes bytes = PeerCommandToMessage(command);
    IntrusivePtr<MemoryFile> file(new MemoryFile(0));
    file->Write(bytes.data(), long(bytes.size()));
    return UnpackCommand(file);
}

// The demo's shop with one stuff category of 60 entries (the priced stuff
// over and over) and one face category of every sample element.
PeerShopAssortment BenchAssortment()
{
    PeerShopAssortment shop = PeerDemoShopAssortment();
    PeerShopCategory stuff;
    stuff.name = "All";
    for (int32_t entry = 0; entry < kStuffEntries; ++entry)
        stuff.itemIds.push_back(shop.parts[0].items[size_t(entry) % shop.parts[0].items.size()].id);
    shop.parts[0].root.children = {stuff};
    PeerShopCategory faces;
    faces.name = "All";
    faces.itemIds = {1, 2, 101, 102, 201, 301, 401, 501, 601, 602, 603, 611, 612, 701, 801, 811, 821, 901, 1001, 1101,
                     1201};
    for (uint16_t id : faces.itemIds)
        shop.parts[1].items.push_back({id, 25, 0});
    shop.parts[1].root.children = {faces};
    return shop;
}

class BenchShop {
public:
    BenchShop() : application(std::make_unique<EngineApplication>())
    {
        Core::Instance()->SetCrashHandler(-1);
        LanguageManager::Instance();
        StuffRepository::Instance()->SetFolder(PrototypeFolder);
        UnitFaceRepository::Instance()->SetFolder(FaceElementFolder);
        lobby.Client().HandleCommand(CommandOf(PeerPlayerStatsCommand(PeerDemoShopSquad())));
        const PeerShopAssortment shop = BenchAssortment();
        lobby.Client().HandleCommand(CommandOf(PeerShopData(100000, &shop)));
        screen = new ShopScreen(lobby.Client());
    }
    ~BenchShop() { screen.Reset(); }

    BenchLobby lobby;
    std::unique_ptr<EngineApplication> application;
    IntrusivePtr<ShopScreen> screen;
};

void ShowStuffPageOf60(benchmark::State& state)
{
    BenchShop shop;
    ShopScreen& screen = *shop.screen;
    screen.SelectPart(0);
    // A weapon selected: the page marks what fits it.
    ListWidget& list = *screen.GetList(0);
    for (int32_t row = 0; row < list.GetItemCount(); ++row)
        if (list.GetItem(row)->GetValue() == 12)
            list.SetSelection(row);
    for (auto _ : state)
        screen.ShowPage();
    state.counters["entries"] = double(list.GetItemCount());
}
BENCHMARK(ShowStuffPageOf60)->Unit(benchmark::kMillisecond);

void ShowFacePageWithColours(benchmark::State& state)
{
    BenchShop shop;
    ShopScreen& screen = *shop.screen;
    screen.SelectPart(1);
    for (auto _ : state)
        screen.ShowPage();
    state.counters["entries"] = double(screen.GetList(1)->GetItemCount());
}
BENCHMARK(ShowFacePageWithColours)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
