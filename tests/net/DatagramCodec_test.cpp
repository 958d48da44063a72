/*
 * Runs one codec through many messages and streams to show that nothing left from one call changes
 * the next. Deflating is compared byte for byte with a separate zlib run. Inflating is tried on
 * damaged, oversized and good streams in turn, each under a byte limit and each followed by the
 * same good stream.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/util/file/MemoryFile.h"
#include "net/DatagramCodec.h"
#include "net/DatagramProtocol.h"
#include "peer/FramingVectors.h"
#include "support/MemoryBytes.h"

namespace {

// Bytes that compress like messages do: repeats with some noise.
Bytes Message(size_t size, uint32_t seed)
{
    Bytes bytes(size);
    for (size_t i = 0; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes[i] = uint8_t(i % 7 == 0 ? seed >> 24 : 'a' + i % 11);
    }
    return bytes;
}

// Copies out whatever the target holds even when inflating fails, so callers can check that a
// failed stream leaves no partial output.
bool Inflate(DatagramCodec& codec, const Bytes& packed, Bytes& out, long limit = DatagramMaxInflatedLength)
{
    IntrusivePtr<MemoryFile> target(new MemoryFile(0));
    bool ok = codec.Inflate(*FileOf(packed), *target, limit);
    out = BytesOf(target);
    return ok;
}

} // namespace

TEST(DatagramCodec, OneCodecDeflatesMessageAfterMessageAsZlibAloneDoes)
{
    DatagramCodec codec;
    for (size_t size : {1000, 60, 5000, 0, 1000, 65536 + 17}) {
        Bytes message = Message(size, uint32_t(size));
        IntrusivePtr<MemoryFile> packed(new MemoryFile(0));
        ASSERT_TRUE(codec.Deflate(*FileOf(message), *packed)) << size;
        EXPECT_EQ(BytesOf(packed), Deflated(message)) << size;
    }
}

TEST(DatagramCodec, InflatesAgainAfterEachKindOfBadStream)
{
    const Bytes good = Message(3000, 7);
    Bytes corrupt = Deflated(Bytes(100, 'q'));
    // A zlib header's first two bytes, read as a big-endian number, must divide by 31. After 0x78,
    // for example, 0xFF gives 30975, which leaves 6.
    corrupt[1] = 0xFF;
    Bytes truncated = Deflated(Bytes(300, 'q'));
    // A zlib stream ends with a four-byte Adler-32 value, so here the data is complete and only
    // its check is gone.
    truncated.resize(truncated.size() - 4);
    Bytes cutInTheMiddle = Deflated(good);
    cutInTheMiddle.resize(cutInTheMiddle.size() / 2);
    Bytes trailing = Deflated(Bytes(50, 'w'));
    trailing.insert(trailing.end(), {1, 2, 3});
    struct Case {
        const char* name;
        Bytes packed;
        long limit;
        bool ok;
        size_t size;
    };
    // The limit is inclusive: 4096 zeros pass a limit of 4096, while 4097 fail and leave 0 bytes,
    // not the first 4096.
    const Case cases[] = {
        {"empty", {}, 100, false, 0},
        {"corrupt header", corrupt, 1000, false, 0},
        {"truncated check value", truncated, 1000, false, 0},
        {"cut in the middle", cutInTheMiddle, 10000, false, 0},
        {"exactly the limit", Deflated(Bytes(4096, 0)), 4096, true, 4096},
        {"one byte beyond the limit", Deflated(Bytes(4097, 0)), 4096, false, 0},
        {"far beyond the limit", Deflated(Bytes(1 << 20, 0)), 4096, false, 0},
        {"bytes after the stream's end", trailing, 1000, true, 50},
        {"many times its size", Deflated(Bytes(300000, 'z')), DatagramMaxInflatedLength, true, 300000},
    };
    DatagramCodec codec;
    for (const Case& c : cases) {
        Bytes out;
        EXPECT_EQ(Inflate(codec, c.packed, out, c.limit), c.ok) << c.name;
        EXPECT_EQ(out.size(), c.size) << c.name;
        // The codec has just finished or given up on another stream, so this fails if its inflate
        // state is not reset.
        ASSERT_TRUE(Inflate(codec, Deflated(good), out)) << "after " << c.name;
        EXPECT_EQ(out, good) << "after " << c.name;
    }
}
