/*
 * Checks the framing of datagrams in both directions: payloads are packed into frames, and raw
 * bytes are appended to a stream from which whole frames are cut into a queue. Known frames and a
 * second implementation serve as references. The receiving tests look at three results together:
 * the return value, the failure flag and what reached the queue. Malformed input and the limits on
 * length, inflated size and queue are covered too.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/LogLevel.h"
#include "core/util/file/MemoryFile.h"
#include "net/Datagram.h"
#include "net/DatagramCodec.h"
#include "peer/FramingVectors.h"
#include "peer/PeerFraming.h"
#include "support/LogCapture.h"
#include "support/MemoryBytes.h"

namespace {

// One sending channel's codec for every test: its messages must come out as
// a fresh codec's would.
DatagramCodec& SendingCodec()
{
    // A function-local static lives through the whole run, so state left by one test's message
    // would show up in a later test's frame.
    static DatagramCodec codec;
    return codec;
}

Bytes Frame(const Bytes& message, uint8_t options)
{
    IntrusivePtr<Datagram> datagram(new Datagram());
    datagram->payload = FileOf(message);
    return BytesOf(GetRawDataFromDatagram(datagram, options, SendingCodec()));
}

Bytes Concat(Bytes a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A receive stream and its queue, fed the way the socket feeds them.
struct Receiver {
    IntrusivePtr<MemoryFile> stream{new MemoryFile(DatagramStreamCapacity)};
    DatagramQueue received;
    DatagramCodec codec;
    bool failed = false;

    // Returns true once something was cut from the stream, a keep-alive included, and false while
    // a frame is still incomplete.
    bool Feed(const Bytes& bytes)
    {
        // New bytes must go behind an incomplete frame left from the last read, wherever parsing
        // left the position.
        stream->Seek(0, BaseFile::SeekEnd);
        stream->Write(bytes.data(), long(bytes.size()));
        return GetDatagramFromRawData(stream, received, failed, codec);
    }

    Bytes Next()
    {
        IntrusivePtr<Datagram> datagram = received.Pop();
        // The two marker bytes stand for an empty queue, so that a datagram that never arrived is
        // not mistaken for one with an empty payload.
        return datagram ? BytesOf(datagram->payload) : Bytes{0xDE, 0xAD};
    }
};

} // namespace

TEST(DatagramFraming, PacksTheKnownAnswers)
{
    EXPECT_EQ(Frame(ShortCommandMessage, DatagramOptionsMessage), ShortCommandFrame);
    EXPECT_EQ(Frame(LongCommandMessage, DatagramOptionsMessage), LongCommandFrame());
    // A keep-alive is packed from a datagram without a payload, while no datagram at all gives a
    // null result instead of a frame.
    EXPECT_EQ(BytesOf(GetRawDataFromDatagram(new Datagram(), DatagramFlagKeepAlive, SendingCodec())), KeepAliveFrame);
    EXPECT_EQ(GetRawDataFromDatagram(nullptr, DatagramOptionsMessage, SendingCodec()), nullptr);
    // Again, through the codec the messages above have used.
    EXPECT_EQ(Frame(LongCommandMessage, DatagramOptionsMessage), LongCommandFrame());
}

TEST(DatagramFraming, FlagsFollowTheOptionsAndThePayloadSize)
{
    struct Case {
        size_t size;
        uint8_t options;
        uint8_t flags;
    };
    // With options 7, bit 0x02 appears only from 60 bytes on: 59 bytes give 0x05 and 60 give 0x07.
    // An empty payload also loses bit 0x04, so 7 becomes 0x01 and 4 becomes 0x00. Bits 0x01 and
    // 0x80 pass through at the sizes tried.
    for (const Case& c : {Case{59, 7, 0x05}, Case{60, 7, 0x07}, Case{60, 5, 0x05}, Case{0, 7, 0x01}, Case{0, 4, 0x00},
                          Case{5, 0x80, 0x80}, Case{5, 0x81, 0x81}}) {
        Bytes frame = Frame(Bytes(c.size, 'z'), c.options);
        EXPECT_EQ(frame[DatagramFlagsOffset], c.flags) << c.size << " bytes, options " << int(c.options);
    }
    // An empty payload with options 7: flag 1 and checksum 0, nothing after the header.
    EXPECT_EQ(Frame({}, 7), (Bytes{0x12, 0x01, 0, 0, 0, 0, 0, 0}));
}

TEST(DatagramFraming, UnpacksTheKnownAnswersInOneRead)
{
    Receiver receiver;
    // Three frames arrive in one read, so a single call has to go on cutting until the stream is
    // empty. Only two are queued, because the middle one is a keep-alive.
    EXPECT_TRUE(receiver.Feed(Concat(Concat(ShortCommandFrame, KeepAliveFrame), LongCommandFrame())));
    EXPECT_FALSE(receiver.failed);
    ASSERT_EQ(receiver.received.GetCount(), 2u);
    EXPECT_EQ(receiver.Next(), ShortCommandMessage);
    EXPECT_EQ(receiver.Next(), LongCommandMessage);
    EXPECT_EQ(receiver.stream->GetSize(), 0);
}

TEST(DatagramFraming, AKeepAliveIsCutButNotQueued)
{
    Receiver receiver;
    EXPECT_TRUE(receiver.Feed(KeepAliveFrame));
    EXPECT_FALSE(receiver.failed);
    EXPECT_TRUE(receiver.received.IsEmpty());
}

TEST(DatagramFraming, ADatagramSplitOverReadsWaitsUntilWhole)
{
    Bytes frame = LongCommandFrame();
    Receiver receiver;
    // Stops one byte short of the whole frame. The stream must grow by one byte per read, which
    // shows that neither the header nor a part of the body is consumed early.
    for (size_t i = 0; i + 1 < frame.size(); ++i) {
        EXPECT_FALSE(receiver.Feed({frame[i]})) << i;
        EXPECT_EQ(receiver.stream->GetSize(), long(i + 1));
    }
    EXPECT_TRUE(receiver.Feed({frame.back()}));
    EXPECT_EQ(receiver.Next(), LongCommandMessage);
    EXPECT_FALSE(receiver.failed);
}

TEST(DatagramFraming, AcceptsTheLargestLengthAndAnyChecksumWithoutItsFlag)
{
    Bytes largest = PeerFrame(Bytes(DatagramMaxLength, 'k'), 0);
    // The frame is packed with options 0, so this checksum byte has to be ignored although it does
    // not match the content.
    largest[DatagramChecksumOffset] = 0x5A;
    Receiver receiver;
    EXPECT_TRUE(receiver.Feed(largest));
    EXPECT_FALSE(receiver.failed);
    EXPECT_EQ(receiver.Next(), Bytes(DatagramMaxLength, 'k'));
}

TEST(DatagramFraming, MalformedInputFailsWithItsWarningAndQueuesNothing)
{
    for (const MalformedFrame& frame : MalformedFrames()) {
        LogCapture log;
        Receiver receiver;
        receiver.Feed(frame.bytes);
        EXPECT_TRUE(receiver.failed) << frame.name;
        EXPECT_TRUE(receiver.received.IsEmpty()) << frame.name;
        // Compares the whole log, so a second message for the same frame would fail the test as
        // well.
        EXPECT_EQ(log.Messages(), std::vector<std::string>{frame.clientWarning}) << frame.name;
    }
}

TEST(DatagramFraming, InflatesUpToTheCap)
{
    Receiver receiver;
    // The zeros deflate to a small fraction of their size, so the frame's own length stays low and
    // the inflated size alone meets its limit, which is inclusive.
    EXPECT_TRUE(receiver.Feed(HandFrame(DatagramFlagCompressed, Deflated(Bytes(DatagramMaxInflatedLength, 0)))));
    EXPECT_FALSE(receiver.failed);
    EXPECT_EQ(receiver.Next().size(), size_t(DatagramMaxInflatedLength));
}

TEST(DatagramFraming, TheReceiveQueueIsCappedInCount)
{
    Bytes tiny = PeerFrame({0x01, 0x00}, 0);
    Bytes flood;
    for (int i = 0; i < DatagramMaxQueuedCount; ++i)
        flood.insert(flood.end(), tiny.begin(), tiny.end());
    Receiver receiver;
    EXPECT_TRUE(receiver.Feed(flood));
    EXPECT_FALSE(receiver.failed);
    EXPECT_EQ(receiver.received.GetCount(), size_t(DatagramMaxQueuedCount));

    LogCapture log;
    // The queue holds exactly its maximum here, so one more datagram is refused although it is
    // well formed.
    receiver.Feed(tiny);
    EXPECT_TRUE(receiver.failed);
    EXPECT_TRUE(log.Has(LogLevel::Warning, "GetDatagramFromRawData: too many datagrams waiting."));
    // Taking one makes room again.
    receiver.Next();
    receiver.Feed(tiny);
    // The test does not clear the flag itself, so the call must set it back. The refused frame
    // must not linger in the stream either, or it would take the one free place and this one would
    // fail.
    EXPECT_FALSE(receiver.failed);
}

TEST(DatagramFraming, TheReceiveQueueIsCappedInBytes)
{
    Bytes big = HandFrame(DatagramFlagCompressed, Deflated(Bytes(DatagramMaxInflatedLength, 0)));
    Receiver receiver;
    // The division rounds down, so these datagrams fit within the byte limit and one more must
    // exceed it. The frames are far smaller than their content, so the limit has to count inflated
    // bytes.
    for (int i = 0; i < DatagramMaxQueuedBytes / DatagramMaxInflatedLength; ++i) {
        receiver.Feed(big);
        ASSERT_FALSE(receiver.failed) << i;
    }
    receiver.Feed(big);
    EXPECT_TRUE(receiver.failed);
}

// The peer's framing was written separately: each side must read what the
// other writes, for every option and around the compression threshold.
TEST(DatagramFraming, AgreesWithThePeerBothWays)
{
    // Each option bit is tried alone, then none and all three together, so a disagreement points
    // to a single step of the framing.
    for (uint8_t options : {0x00, 0x01, 0x02, 0x04, 0x07}) {
        for (size_t size : {0, 1, 2, 58, 59, 60, 61, 1000, 5000}) {
            Bytes message(size);
            for (size_t i = 0; i < size; ++i)
                message[i] = uint8_t(i * 7 + size);
            Bytes frame = Frame(message, options);
            PeerUnframed byPeer = PeerUnframe(frame.data(), frame.size());
            EXPECT_EQ(byPeer.status, PeerUnframed::Message) << size << " options " << int(options);
            EXPECT_EQ(byPeer.message, message) << size << " options " << int(options);

            Receiver receiver;
            EXPECT_TRUE(receiver.Feed(PeerFrame(message, options))) << size << " options " << int(options);
            EXPECT_EQ(receiver.Next(), message) << size << " options " << int(options);
        }
    }
}

TEST(DatagramFraming, ChecksumAndScrambleWorkOnTheWholeContent)
{
    IntrusivePtr<MemoryFile> payload = FileOf({0xFF, 0xFF, 0x01});
    // Moves the position away from the start: both functions must still cover all three bytes, not
    // only the last one.
    payload->Seek(2, BaseFile::SeekBegin);
    // The checksum is the byte sum times 1999, cut to 16 bits. Here the sum is 511, the product
    // 1021489 and the result 38449.
    EXPECT_EQ(ChecksumDatagram(payload), uint16_t((0xFF + 0xFF + 0x01) * 1999));
    // Scrambling is an exclusive or of each byte with the key, in place: 0xFF with 0x0F gives
    // 0xF0, and 0x01 gives 0x0E. Doing it again with the same key restores the content.
    ScrambleDatagram(payload, 0x0F);
    EXPECT_EQ(BytesOf(payload), (Bytes{0xF0, 0xF0, 0x0E}));
    ScrambleDatagram(payload, 0x0F);
    EXPECT_EQ(BytesOf(payload), (Bytes{0xFF, 0xFF, 0x01}));

    // Long runs of the largest byte, around the word and fold sizes.
    for (size_t size : {7, 8, 9, 1023, 1024, 1025, 9001}) {
        IntrusivePtr<MemoryFile> ones = FileOf(Bytes(size, 0xFF));
        // For 9001 bytes the sum alone is 2295255, far past 16 bits, so an implementation that
        // folds its sum on the way must still end on the same low 16 bits.
        EXPECT_EQ(ChecksumDatagram(ones), uint16_t(size * 0xFF * 1999)) << size;
        ScrambleDatagram(ones, 0xF0);
        EXPECT_EQ(BytesOf(ones), Bytes(size, 0x0F)) << size;
    }
}
