// The kernel's hot paths: length-prefixed strings in memory files, and the
// compression streams beside raw zlib on the same 1 MB payload. Prints the
// streams' speed as a share of raw zlib's after the table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#include <zlib.h>

#include "core/util/file/BaseFile.h"
#include "core/util/file/CompressStream.h"
#include "core/util/file/MemoryFile.h"

namespace {

using Bytes = std::vector<unsigned char>;

const size_t kPayloadSize = 1 << 20;

// Alternating runs of chat-like text and random bytes, like a batch of
// messages with packed ids in them.
const Bytes& Payload()
{
    // The static local is built on the first call and shared afterwards, so all the compression
    // benchmarks work on the same bytes.
    static const Bytes payload = [] {
        const char* const words[] = {"unit ", "moves ", "to ", "cell ", "stuff ", "item ", "bought ", "for ",
                                     "clan ", "chat: ", "hello ", "battle ", "turn ", "ends; "};
        // The fixed seed makes the payload the same in each run, which keeps times and compressed
        // sizes comparable.
        std::mt19937 random(2024);
        Bytes bytes;
        bytes.reserve(kPayloadSize);
        while (bytes.size() < kPayloadSize) {
            // One round is 60 words and then 256 random bytes. Each loop checks the size again, so
            // the last round is cut off at exactly 1,048,576 bytes.
            for (int i = 0; i < 60 && bytes.size() < kPayloadSize; ++i) {
                // The 14 must stay equal to the number of words above, or the index runs past the
                // array or leaves words out.
                for (const char* c = words[random() % 14]; *c != '\0' && bytes.size() < kPayloadSize; ++c) {
                    bytes.push_back(static_cast<unsigned char>(*c));
                }
            }
            for (int i = 0; i < 256 && bytes.size() < kPayloadSize; ++i) {
                bytes.push_back(static_cast<unsigned char>(random()));
            }
        }
        return bytes;
    }();
    return payload;
}

IntrusivePtr<MemoryFile> FileOf(const Bytes& bytes)
{
    IntrusivePtr<MemoryFile> file(new MemoryFile());
    file->Write(bytes.data(), long(bytes.size()));
    return file;
}

// The payload packed once by raw zlib at level 1. Both decompression benchmarks read it, so they
// inflate identical input. The buffer starts at zlib's worst-case bound and is then cut to the
// length compress2 reports.
const Bytes& RawCompressed()
{
    static const Bytes packed = [] {
        Bytes out(compressBound(uLong(Payload().size())));
        uLongf size = uLongf(out.size());
        compress2(out.data(), &size, Payload().data(), uLong(Payload().size()), 1);
        out.resize(size);
        return out;
    }();
    return packed;
}

// Compressed sizes left by the two compression benchmarks under "stream" and "raw" for main to
// print; a benchmark that is filtered out leaves no entry.
std::map<std::string, long> g_sizes;

void BM_MemoryFileStrings(benchmark::State& state)
{
    std::vector<std::string> texts;
    for (int i = 0; i < 1000; ++i) {
        // Lengths run from 8 to 64: i = 56 gives 64 characters, i = 57 starts again at 8.
        texts.push_back(std::string(size_t(8 + i % 57), char('a' + i % 26)));
    }
    MemoryFile file(16384);
    std::string back;
    for (auto _ : state) {
        file.SetSize(0);
        for (const std::string& text : texts) {
            file << text;
        }
        // Writing leaves the position at the end, so it must go back to the start before the
        // strings are read.
        file.Seek(0, BaseFile::SeekBegin);
        for (size_t i = 0; i < texts.size(); ++i) {
            file >> back;
        }
        benchmark::DoNotOptimize(back.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(texts.size()));
}
BENCHMARK(BM_MemoryFileStrings);

void BM_CompressStream(benchmark::State& state)
{
    IntrusivePtr<MemoryFile> source = FileOf(Payload());
    IntrusivePtr<MemoryFile> target(new MemoryFile());
    for (auto _ : state) {
        // Emptied on each pass, so the size stored after the loop is that of one compressed
        // payload.
        target->SetSize(0);
        CompressStream(source, target, 1);
    }
    g_sizes["stream"] = target->GetSize();
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Payload().size()));
}
BENCHMARK(BM_CompressStream)->Unit(benchmark::kMillisecond);

void BM_RawCompress2(benchmark::State& state)
{
    Bytes out(compressBound(uLong(Payload().size())));
    uLongf size = 0;
    for (auto _ : state) {
        // compress2 takes the buffer's capacity in size and returns the packed length in it.
        // Without the reset, the next pass would be offered only the previous result's length as
        // room.
        size = uLongf(out.size());
        compress2(out.data(), &size, Payload().data(), uLong(Payload().size()), 1);
    }
    g_sizes["raw"] = long(size);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Payload().size()));
}
BENCHMARK(BM_RawCompress2)->Unit(benchmark::kMillisecond);

void BM_DecompressStream(benchmark::State& state)
{
    IntrusivePtr<MemoryFile> source = FileOf(RawCompressed());
    IntrusivePtr<MemoryFile> target(new MemoryFile());
    for (auto _ : state) {
        target->SetSize(0);
        if (DecompressStream(source, target) != 0) {
            state.SkipWithError("inflate failed");
        }
    }
    // Counts unpacked bytes, as the compression benchmarks do, so the throughput figures share one
    // base.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Payload().size()));
}
BENCHMARK(BM_DecompressStream)->Unit(benchmark::kMillisecond);

void BM_RawUncompress(benchmark::State& state)
{
    Bytes out(Payload().size());
    for (auto _ : state) {
        uLongf size = uLongf(out.size());
        if (uncompress(out.data(), &size, RawCompressed().data(), uLong(RawCompressed().size())) != Z_OK) {
            state.SkipWithError("uncompress failed");
        }
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(Payload().size()));
}
BENCHMARK(BM_RawUncompress)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration for the ratios.
class TimeKeeper : public benchmark::ConsoleReporter {
public:
    // Stores the times first, then hands the runs to the base class, which still prints the usual
    // table. A repeated name keeps its latest time.
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            times[run.benchmark_name()] = run.GetAdjustedRealTime();
        }
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> times;
};

void PrintRatio(const TimeKeeper& keeper, const char* what, const char* ours, const char* raw)
{
    auto oursTime = keeper.times.find(ours);
    auto rawTime = keeper.times.find(raw);
    if (oursTime != keeper.times.end() && rawTime != keeper.times.end() && oursTime->second > 0) {
        std::printf("%s: streams run at %.2f of raw zlib's speed\n", what, rawTime->second / oursTime->second);
    }
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    TimeKeeper keeper;
    benchmark::RunSpecifiedBenchmarks(&keeper);
    benchmark::Shutdown();
    // The names must match the registered benchmark functions, since they are the keys the keeper
    // stored.
    PrintRatio(keeper, "compress", "BM_CompressStream", "BM_RawCompress2");
    PrintRatio(keeper, "decompress", "BM_DecompressStream", "BM_RawUncompress");
    // Checked with count because operator[] would insert a zero size for a benchmark that did not
    // run. The percentage printed is raw zlib's size against the payload, not the streams'.
    if (g_sizes.count("stream") != 0 && g_sizes.count("raw") != 0) {
        std::printf("compressed size: streams %ld, raw zlib %ld bytes of %zu (%.1f%%)\n", g_sizes["stream"],
                    g_sizes["raw"], kPayloadSize, 100.0 * double(g_sizes["raw"]) / double(kPayloadSize));
    }
    return 0;
}
