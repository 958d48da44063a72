// One refresh of the unit skills screen for a unit holding 30 perks: the
// point figures, the feature and skill rows with their buttons and hints,
// and the perk list rebuilt. Run from the source tree, where the screen
// finds its layout, fonts and texts; the perks are written to a scratch
// folder of the bench's own.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <unistd.h>

#include "BenchLobby.h"
#include "client/items/SkillPreset.h"
#include "client/items/StuffRepository.h"
#include "client/screens/unit/UnitPercScreen.h"
#include "core/Core.h"
#include "gui/LanguageManager.h"
#include "scene/EngineApplication.h"

namespace {

const int kPerkCount = 30;

// Thirty perks of their own names in five categories, each needing a
// little of one skill, so that every refresh tests their requirements.
std::string WritePerks()
{
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / ("talvik-bench-perks-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder / "perc");
    std::ofstream file(folder / "perc" / "perks.xml");
    file << "<group>\n";
    for (int id = 1; id <= kPerkCount; ++id) {
        file << "<perc><id>" << id << "</id><name>perk.bench" << id << "</name><description>perk.p1.description"
             << "</description><icon>perk" << (id % 7 + 1) << "</icon><category>" << id % 5
             << "</category><required_skill_melee>" << id % 4 << "</required_skill_melee><accuracy>0.01</accuracy>"
             << "</perc>\n";
    }
    file << "</group>\n";
    // The repository takes its folder as the tests do, relative to the
    // working folder.
    return std::filesystem::relative(folder).string();
}

void RefreshWithThirtyPerks(benchmark::State& state)
{
    BenchLobby lobby;
    std::unique_ptr<EngineApplication> application = std::make_unique<EngineApplication>();
    Core::Instance()->SetCrashHandler(-1);
    LanguageManager::Instance();
    const std::string folder = WritePerks();
    StuffRepository::Instance()->SetFolder(folder);
    LobbyData& data = lobby.Client().GetLobbyData();
    data.profile = new PlayerProfile(0, "player0", 1);
    data.profile->level = 60;
    for (int32_t slot = 0; slot < 3; ++slot) {
        data.units[slot] = new Unit(1, uint64_t(slot + 1));
        data.unitContainers[slot] = new GameContainer(slot + 1, 20);
    }
    UnitStats& stats = *data.units[0]->GetStats();
    stats.RemovePerk(0);
    stats.SetSkill(0, 10);
    for (uint16_t id = 1; id <= kPerkCount; ++id)
        stats.AddPerk(id);
    IntrusivePtr<UnitPercScreen> screen(new UnitPercScreen(0, lobby.Client(), *SkillPreset::Instance()));
    if (!screen->IsLoaded()) {
        state.SkipWithError("no layout: run from the source tree");
        return;
    }
    for (auto _ : state)
        screen->Refresh();
    state.counters["perks"] = double(screen->GetPerkList()->GetItemCount());
    screen.Reset();
    std::filesystem::remove_all(folder);
}
BENCHMARK(RefreshWithThirtyPerks)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
