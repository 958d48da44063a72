// One move on the trade screen with a full stock: an item of sixty goes
// from the own stock to the own offer by a right click, which rebuilds both
// lists (pictures and hints of every item) and sends the offer; the next
// iteration moves it back. Run from the source tree, where the screen finds
// its layout, fonts, texts and the sample stuff.
#include <benchmark/benchmark.h>

#include <memory>

#include "BenchLobby.h"
#include "client/items/StuffRepository.h"
#include "client/screens/trade/TradeScreen.h"
#include "core/Core.h"
#include "gui/LanguageManager.h"
#include "scene/EngineApplication.h"

namespace {

const int64_t kOwnId = 7;
const int16_t kStock = 60;
// Sample prototypes: armour, a medkit, a rifle, ammunition, a knife.
const uint16_t kPrototypes[] = {30, 80, 12, 20, 10};

IntrusivePtr<GameContainer> FullStorage()
{
    IntrusivePtr<GameContainer> storage(new GameContainer(kOwnId, kStock));
    for (int16_t index = 0; index < kStock; ++index) {
        IntrusivePtr<StuffItem> item(new StuffItem());
        item->SetPrototype(kPrototypes[index % 5]);
        item->SetId(100 + index);
        item->SetCount(1);
        storage->AddStuff(item, -1);
    }
    return storage;
}

void MoveOneItemOfAFullStock(benchmark::State& state)
{
    BenchLobby lobby;
    std::unique_ptr<EngineApplication> application = std::make_unique<EngineApplication>();
    Core::Instance()->SetCrashHandler(-1);
    LanguageManager::Instance();
    int64_t sent = 0;
    lobby.Client().SetCommandRecorder([&sent](const Command&) { ++sent; });
    LobbyData& data = lobby.Client().GetLobbyData();
    data.profile = new PlayerProfile(kOwnId, "trader", 1);
    data.profile->playerId = kOwnId;
    data.storage = FullStorage();
    IntrusivePtr<TradeScreen> screen(new TradeScreen(lobby.Client()));
    int64_t moves = 0;
    for (auto _ : state) {
        if (moves++ % 2 == 0)
            screen->OnCellRightClick(TradeScreen::kStockList, 0);
        else
            screen->OnCellRightClick(TradeScreen::kOfferList, 0);
    }
    state.counters["stock"] = double(screen->GetList(TradeScreen::kStockList)->GetItemCount());
    state.counters["sent"] = double(sent);
    screen.Reset();
}
BENCHMARK(MoveOneItemOfAFullStock)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
