// One chat line of a player formatted for the lobby's chat panel: 250
// characters of words at 540 pixels with a time stamp, in the sample
// language's first font. Run from the source tree, where the language lives.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "client/protocol/ChatMessage.h"
#include "client/protocol/GameClient.h"
#include "core/Core.h"
#include "gui/InputManager.h"
#include "gui/LanguageManager.h"
#include "platform/NullGraphicsDevice.h"

namespace {

// Words of varied length, cut to the longest line a player can send.
std::string PlayerLine()
{
    const char* const words[] = {"meet", "at", "the", "north", "gate", "after", "this", "round,", "bring", "medkits!"};
    std::string text;
    for (size_t i = 0; text.size() < 250; ++i)
        text += std::string(words[i % 10]) + " ";
    text.resize(250);
    return text;
}

void FormatPlayerLine(benchmark::State& state)
{
    GraphicsDevice::Install(std::make_unique<NullGraphicsDevice>());
    InputManager input(*Core::Instance());
    GameClient client(input);
    if (!LanguageManager::Instance()->GetFont(0)) {
        state.SkipWithError("no font: run from the source tree");
        return;
    }
    const ChatMessage message("Player", "", PlayerLine());
    size_t lines = 0;
    for (auto _ : state) {
        std::vector<std::string> formatted = message.Format(540.0f, 0, true);
        lines += formatted.size();
        benchmark::DoNotOptimize(formatted);
    }
    // Chat lines a second; a thousandth of it is lines a millisecond.
    state.SetItemsProcessed(state.iterations());
    state.counters["rows"] = double(lines) / double(state.iterations());
}
BENCHMARK(FormatPlayerLine)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
