// One load of a prototype folder the size of a real data set, as the loader
// screen's preload does it: 2,000 stuff prototypes over the eleven kinds, in
// group files where the kind allows them, and 300 unit and clan perks. The
// folder is generated below the working directory (data paths are relative)
// and removed at the end. A further kind of prototype joins by a writer in
// Writers() and a load step in LoadOnce().
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "client/items/NameTables.h"
#include "client/items/StuffRepository.h"

namespace {

const char* const BenchFolder = "talvik-prototype-bench";
const int StuffCount = 2000;
const int UnitPerkCount = 240;
const int ClanPerkCount = 60;
// Prototypes per group file.
const int GroupSize = 20;

void WriteFile(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path) << text;
}

struct StuffKindFolder {
    const char* folder;
    bool acceptsGroup;
    std::string values; // the kind's own elements
};

std::string StuffElement(int id, const std::string& values)
{
    return "<stuff><id>" + std::to_string(id) + "</id><description>stuff.bench</description><weight>2</weight>"
           "<level>3</level><ap>4</ap><attrition>100</attrition><visual><texture>/texture/stuff/rifle.png"
           "</texture></visual>" + values + "</stuff>\n";
}

// Stuff with ids from 1, spread evenly over the kinds; weapons first so
// that the traps find theirs.
void WriteStuff(const std::filesystem::path& root)
{
    const std::vector<StuffKindFolder> kinds = {
        {"weapon", true, "<weapontype>assaultrifle</weapontype><supply>2</supply><damage1_min>5</damage1_min>"
                         "<damage1_max>9</damage1_max><distance_max>12</distance_max><damagenormal>1</damagenormal>"},
        {"upgrade", true, "<type>sword</type><freeprotoid>1</freeprotoid><forstuff><stuffid>1</stuffid>"
                          "<installedprotoid>2</installedprotoid></forstuff>"},
        {"supply", true, "<count>30</count><damagenormal>1</damagenormal>"},
        {"armor", true, "<mindamageresistance>0.1</mindamageresistance><damageshock>0.2</damageshock>"},
        {"optic", false, "<viewradius>2</viewradius>"},
        {"trap", true, "<weapon>1</weapon><detectlevel>3</detectlevel>"},
        {"implantant", false, "<featureid>1</featureid>"},
        {"medkit", true, "<hp>20</hp>"},
        {"silencer", false, "<damagenormal>-0.1</damagenormal>"},
        {"laserpointer", false, ""},
        {"note", false, "<notetype>1</notetype>"},
    };
    const int perKind = StuffCount / int(kinds.size());
    int id = 1;
    for (size_t k = 0; k < kinds.size(); ++k) {
        const StuffKindFolder& kind = kinds[k];
        const int count = k + 1 == kinds.size() ? StuffCount - id + 1 : perKind;
        const std::filesystem::path folder = root / "stuff" / kind.folder;
        std::string group;
        for (int i = 0; i < count; ++i, ++id) {
            if (!kind.acceptsGroup) {
                WriteFile(folder / (std::to_string(id) + ".xml"), StuffElement(id, kind.values));
                continue;
            }
            group += StuffElement(id, kind.values);
            if ((i + 1) % GroupSize == 0 || i + 1 == count) {
                WriteFile(folder / ("group" + std::to_string(id) + ".xml"), "<group>\n" + group + "</group>\n");
                group.clear();
            }
        }
    }
}

void WritePerkFolder(const std::filesystem::path& folder, int count)
{
    std::string group;
    for (int id = 1; id <= count; ++id) {
        group += "<perc><id>" + std::to_string(id) + "</id><name>perk.bench</name><icon>p</icon><category>" +
                 std::to_string(id % 5) + "</category><required_perc>" + std::to_string(id - 1) +
                 "</required_perc><required_level>" + std::to_string(id % 30) + "</required_level><accuracy>0.01"
                 "</accuracy><skill_pistol>2</skill_pistol><required_skill_pistol>10</required_skill_pistol>"
                 "<feature_knockout>1</feature_knockout></perc>\n";
        if (id % GroupSize == 0 || id == count) {
            WriteFile(folder / ("group" + std::to_string(id) + ".xml"), "<group>\n" + group + "</group>\n");
            group.clear();
        }
    }
}

void WritePerks(const std::filesystem::path& root)
{
    WritePerkFolder(root / "perc", UnitPerkCount);
    WritePerkFolder(root / "perc2", ClanPerkCount);
}

// Each writer fills its part of the generated folder.
std::vector<std::function<void(const std::filesystem::path&)>> Writers()
{
    return {WriteStuff, WritePerks};
}

// One load of everything the writers wrote, from empty lists.
void LoadOnce()
{
    StuffRepository::Instance()->SetFolder(BenchFolder);
    StuffRepository::Instance()->LoadAll();
}

void LoadPrototypes(benchmark::State& state)
{
    for (auto _ : state) {
        LoadOnce();
    }
    const StuffRepository& repository = *StuffRepository::Instance();
    state.counters["stuff"] = double(repository.GetStuff().size());
    state.counters["perks"] =
        double(repository.GetPerkList(UnitPerks)->size() + repository.GetPerkList(ClanPerks)->size());
}

BENCHMARK(LoadPrototypes)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    const std::filesystem::path root = BenchFolder;
    std::filesystem::remove_all(root);
    for (const auto& write : Writers()) {
        write(root);
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StuffRepository::Instance()->SetFolder(PrototypeFolder);
    std::filesystem::remove_all(root);
    return 0;
}
