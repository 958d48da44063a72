// One chat line of a player formatted for the lobby's chat panel: 250
// characters of words at 540 pixels with a time stamp, in the sample
// language's first font; and a server's line of tags laid out. Run from the
// source tree, where the language lives.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "client/protocol/ChatMessage.h"
#include "client/protocol/GameClient.h"
#include "core/Core.h"
#include "core/WarningTally.h"
#include "gui/InputManager.h"
#include "gui/LanguageManager.h"
#include "gui/RichText.h"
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

// A server's line of 8 KB of tags never closed, laid out as one row: each
// "#{" opens an unknown icon's tag that runs to the line's end.
void LayOutServerLineOfUnclosedTags(benchmark::State& state)
{
    GraphicsDevice::Install(std::make_unique<NullGraphicsDevice>());
    if (!LanguageManager::Instance()->GetFont(0)) {
        state.SkipWithError("no font: run from the source tree");
        return;
    }
    std::string line;
    while (line.size() < 8192)
        line += "#{";
    for (auto _ : state) {
        WarningTally tally;
        IntrusivePtr<SceneNode> row(new SceneNode());
        LayoutRichText(line, row, 0, 0xFFFFFFFF, -1, 0xFF000000);
        benchmark::DoNotOptimize(row);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(line.size()));
}
BENCHMARK(LayOutServerLineOfUnclosedTags)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
