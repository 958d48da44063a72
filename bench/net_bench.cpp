// Datagram framing and unframing of 1,000-byte commands beside raw zlib
// compress and inflate of the same payloads, with the ratios printed at the
// end. The goal is at most 5 percent over zlib alone with reused streams.
//
// The framing keeps its deflate and inflate streams, as each channel does;
// compress2 and uncompress make and free theirs, some 300 KiB, on every call.
// With glibc's default settings the heap is trimmed after every free, so
// zlib alone then mostly measures page faults. For figures of the work
// itself run with
//     MALLOC_TRIM_THRESHOLD_=268435456 MALLOC_MMAP_THRESHOLD_=268435456
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "core/util/file/MemoryFile.h"
#include "net/Datagram.h"
#include "net/DatagramCodec.h"
#include "net/DatagramProtocol.h"

namespace {

// A command-like payload: an id, numbers and some text, so that it
// compresses roughly as messages do.
std::vector<uint8_t> MakePayload()
{
    std::vector<uint8_t> payload;
    const std::string words = "unit stuff container clan location player trade shop game ";
    uint32_t seed = 12345;
    while (payload.size() < 1000) {
        seed = seed * 1103515245u + 12345u;
        for (int i = 0; i < 4; ++i)
            payload.push_back(uint8_t(seed >> (8 * i)));
        payload.insert(payload.end(), words.begin() + (seed >> 16) % 20, words.begin() + (seed >> 16) % 20 + 24);
    }
    payload.resize(1000);
    return payload;
}

const std::vector<uint8_t> Payload = MakePayload();

void FrameAndUnframe(benchmark::State& state)
{
    // A sending and a receiving channel's codecs, kept as the channels keep them.
    DatagramCodec sender;
    DatagramCodec receiver;
    for (auto _ : state) {
        IntrusivePtr<Datagram> datagram(new Datagram());
        datagram->payload->Write(Payload.data(), long(Payload.size()));
        IntrusivePtr<MemoryFile> stream = GetRawDataFromDatagram(datagram, DatagramOptionsMessage, sender);
        DatagramQueue received;
        bool failed = false;
        GetDatagramFromRawData(stream, received, failed, receiver);
        IntrusivePtr<Datagram> out = received.Pop();
        if (failed || !out || out->payload->GetSize() != long(Payload.size()))
            state.SkipWithError("framing round trip failed");
        benchmark::DoNotOptimize(out);
    }
    state.SetItemsProcessed(state.iterations());
}

void RawZlib(benchmark::State& state)
{
    std::vector<uint8_t> packed(compressBound(Payload.size()));
    std::vector<uint8_t> inflated(Payload.size());
    for (auto _ : state) {
        uLongf packedSize = packed.size();
        uLongf inflatedSize = inflated.size();
        if (compress2(packed.data(), &packedSize, Payload.data(), Payload.size(), 1) != Z_OK ||
            uncompress(inflated.data(), &inflatedSize, packed.data(), packedSize) != Z_OK)
            state.SkipWithError("zlib round trip failed");
        benchmark::DoNotOptimize(inflated.data());
    }
    state.SetItemsProcessed(state.iterations());
}

// The work of zlib itself: streams made once and reset for every payload,
// as the framing keeps its own.
void ReusedZlib(benchmark::State& state)
{
    std::vector<uint8_t> packed(compressBound(Payload.size()));
    std::vector<uint8_t> inflated(Payload.size());
    z_stream deflater = {};
    z_stream inflater = {};
    if (deflateInit2(&deflater, DatagramCompressLevel, Z_DEFLATED, MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK ||
        inflateInit(&inflater) != Z_OK)
        state.SkipWithError("zlib streams failed");
    for (auto _ : state) {
        deflateReset(&deflater);
        deflater.next_in = const_cast<Bytef*>(Payload.data());
        deflater.avail_in = uInt(Payload.size());
        deflater.next_out = packed.data();
        deflater.avail_out = uInt(packed.size());
        inflateReset(&inflater);
        bool ok = deflate(&deflater, Z_FINISH) == Z_STREAM_END;
        inflater.next_in = packed.data();
        inflater.avail_in = uInt(packed.size() - deflater.avail_out);
        inflater.next_out = inflated.data();
        inflater.avail_out = uInt(inflated.size());
        ok = ok && inflate(&inflater, Z_FINISH) == Z_STREAM_END;
        if (!ok)
            state.SkipWithError("zlib round trip failed");
        benchmark::DoNotOptimize(inflated.data());
    }
    deflateEnd(&deflater);
    inflateEnd(&inflater);
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(FrameAndUnframe)->Name("frame+unframe 1000-byte command");
BENCHMARK(RawZlib)->Name("zlib compress+inflate 1000 bytes");
BENCHMARK(ReusedZlib)->Name("zlib, reused streams, 1000 bytes");

// Keeps each benchmark's time per iteration so the ratio can be printed.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs)
            if (run.run_type == Run::RT_Iteration)
                times[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }

    std::map<std::string, double> times;
};

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    double framing = reporter.times["frame+unframe 1000-byte command"];
    for (const char* name : {"zlib compress+inflate 1000 bytes", "zlib, reused streams, 1000 bytes"}) {
        const double zlib = reporter.times[name];
        if (framing > 0 && zlib > 0)
            std::printf("framing / %s: %.3f (%+.1f%%)\n", name, framing / zlib, (framing / zlib - 1.0) * 100.0);
    }
    benchmark::Shutdown();
    return 0;
}
