// A location's player list as the game server sends it on entry: 1,000
// long-form entries in no order, each put in its sorted place as it is read.
#include <benchmark/benchmark.h>

#include <string>

#include "client/units/LocationPlayerList.h"
#include "core/util/file/MemoryFile.h"
#include "net/CommandFields.h"

namespace {

// Names in a scrambled order, half of them in a game, a few offline or moderators.
IntrusivePtr<MemoryFile> LocationPayload(int32_t players)
{
    IntrusivePtr<MemoryFile> file(new MemoryFile);
    WriteField(*file, uint16_t(players));
    for (int32_t i = 0; i < players; ++i) {
        int32_t scrambled = (i * 7919) % players;
        WriteString(*file, "player" + std::to_string(scrambled));
        WriteField(*file, uint8_t(1 + i % 50));
        WriteField(*file, int8_t(i % 20));
        WriteField(*file, uint16_t(i % 3 == 0 ? 0 : 1 + i % 40));
        WriteField(*file, uint8_t(i % 97 == 0 ? 64 : 0));
        WriteField(*file, uint8_t(i % 2));
        WriteField(*file, uint8_t(i % 11 == 0));
        WriteField(*file, uint8_t(i % 5));
        WriteField(*file, int64_t(0));
        int16_t area = int16_t(i % 2 == 0 ? i % 9 : -1);
        WriteField(*file, area);
        if (area >= 0)
            WriteString(*file, i % 4 == 0 ? "game" + std::to_string(i) : "");
    }
    return file;
}

void ReadLocationList(benchmark::State& state)
{
    IntrusivePtr<MemoryFile> payload = LocationPayload(int32_t(state.range(0)));
    for (auto _ : state) {
        payload->Seek(0, BaseFile::SeekBegin);
        LocationPlayerList list;
        if (!list.Read(*payload)) {
            state.SkipWithError("the payload did not read");
            return;
        }
        benchmark::DoNotOptimize(list.GetAt(0));
    }
    state.counters["lists/s"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(ReadLocationList)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
