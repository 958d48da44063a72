/*
 * Checks the test peer's framing in both directions against fixed vectors: messages go into
 * PeerFrame and must come out as known bytes, and known streams go into PeerUnframe and must come
 * out as status, message and consumed size. The vectors are themselves checked first for agreeing
 * with each other. Cases at the size limits and a set of malformed frames cover where the framing
 * changes its mind.
 */
#include "peer/FramingVectors.h"
#include "peer/PeerFraming.h"

#include <gtest/gtest.h>

namespace
{

PeerUnframed Unframe(const PeerBytes& stream)
{
    return PeerUnframe(stream.data(), stream.size());
}

PeerBytes Concat(PeerBytes a, const PeerBytes& b)
{
    // The first argument is a copy, so a shared vector such as ShortCommandFrame stays as it was.
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

} // namespace

TEST(FramingVectors, ScrambledBytesAreTheMessageXoredWithTheSharedByte)
{
    // The loop indexes both vectors by the message's size, so a size mismatch has to stop the test
    // here.
    ASSERT_EQ(LongCommandScrambled.size(), LongCommandMessage.size());
    for (size_t i = 0; i < LongCommandMessage.size(); ++i)
        EXPECT_EQ(LongCommandScrambled[i], LongCommandMessage[i] ^ DatagramScrambleByte) << i;
    EXPECT_GE(LongCommandMessage.size(), static_cast<size_t>(DatagramCompressThreshold));
}

TEST(PeerFraming, FramesTheKnownAnswers)
{
    EXPECT_EQ(PeerFrame(ShortCommandMessage, DatagramOptionsMessage), ShortCommandFrame);
    EXPECT_EQ(PeerFrame(LongCommandMessage, DatagramOptionsMessage), LongCommandFrame());
    EXPECT_EQ(PeerFrame({}, DatagramFlagKeepAlive), KeepAliveFrame);
}

TEST(PeerFraming, CommandMessageIsTheLittleEndianIdThenThePayload)
{
    EXPECT_EQ(PeerCommandToMessage({7, {0x03, 0x00, 'a', 'b', 'c'}}), ShortCommandMessage);
    EXPECT_EQ(PeerCommandToMessage({-1, {}}), (PeerBytes{0xFF, 0xFF}));
}

TEST(PeerFraming, CompressesFromSixtyBytesOnAndScramblesOnlyWhatIsThere)
{
    struct Case
    {
        size_t size;
        uint8_t options;
        uint8_t flags;
    };
    // At 59 bytes the bit 0x02 is dropped from options 7, leaving 0x05; at 60 it stays. An empty
    // message loses 0x04 as well, so 7 becomes 0x01. Bits that were not asked for are never added,
    // as 60 bytes with 5 shows.
    for (const Case& c : {Case{59, 7, 0x05}, Case{60, 7, 0x07}, Case{60, 5, 0x05}, Case{0, 7, 0x01},
                          Case{10, 0, 0x00}, Case{3, 4, 0x04}})
    {
        PeerBytes frame = PeerFrame(PeerBytes(c.size, 'z'), c.options);
        EXPECT_EQ(frame[DatagramFlagsOffset], c.flags) << c.size << " bytes, options " << int(c.options);
    }
    // Without a checksum option the field stays 0.
    PeerBytes plain = PeerFrame({1, 2, 3}, 0);
    // The 3 at offset 2 is the message length, and the message itself starts at offset 8.
    EXPECT_EQ(plain, (PeerBytes{0x12, 0x00, 3, 0, 0, 0, 0, 0, 1, 2, 3}));
}

TEST(PeerUnframe, UnpacksTheKnownAnswers)
{
    PeerUnframed shortOne = Unframe(ShortCommandFrame);
    EXPECT_EQ(shortOne.status, PeerUnframed::Message);
    EXPECT_EQ(shortOne.consumed, ShortCommandFrame.size());
    EXPECT_EQ(shortOne.message, ShortCommandMessage);

    PeerUnframed longOne = Unframe(LongCommandFrame());
    EXPECT_EQ(longOne.status, PeerUnframed::Message);
    EXPECT_EQ(longOne.message, LongCommandMessage);

    PeerUnframed keepAlive = Unframe(KeepAliveFrame);
    EXPECT_EQ(keepAlive.status, PeerUnframed::KeepAlive);
    EXPECT_EQ(keepAlive.consumed, 8u);
}

TEST(PeerUnframe, WaitsForAWholeDatagramAndCutsOneAtATime)
{
    PeerBytes stream = Concat(ShortCommandFrame, LongCommandFrame());
    // Each proper prefix, from nothing up to one byte short, must ask for more and not be called
    // malformed.
    for (size_t cut = 0; cut < ShortCommandFrame.size(); ++cut)
        EXPECT_EQ(PeerUnframe(stream.data(), cut).status, PeerUnframed::NeedMore) << cut;
    PeerUnframed first = Unframe(stream);
    // The second call starts at first.consumed, which is of use only if the first datagram was
    // cut.
    ASSERT_EQ(first.status, PeerUnframed::Message);
    PeerUnframed second = PeerUnframe(stream.data() + first.consumed, stream.size() - first.consumed);
    EXPECT_EQ(second.message, LongCommandMessage);
    EXPECT_EQ(first.consumed + second.consumed, stream.size());
}

TEST(PeerUnframe, RefusesMalformedDatagrams)
{
    for (const MalformedFrame& frame : MalformedFrames()) {
        PeerUnframed result = Unframe(frame.bytes);
        EXPECT_EQ(result.status, PeerUnframed::Malformed) << frame.name;
        // Comparing the problem text shows that the frame was refused by the intended check and
        // not by another one.
        EXPECT_EQ(result.problem, frame.peerProblem) << frame.name;
    }
}

TEST(PeerUnframe, AcceptsTheLargestLengthAndAnyChecksumWithoutTheFlag)
{
    // Options 0 keep the run of equal bytes uncompressed, so the length really reaches the
    // maximum.
    PeerBytes frame = PeerFrame(PeerBytes(DatagramMaxLength, 'k'), 0);
    EXPECT_EQ(Unframe(frame).status, PeerUnframed::Message);
    frame[DatagramChecksumOffset] = 0xAB;
    EXPECT_EQ(Unframe(frame).status, PeerUnframed::Message);
}

TEST(PeerUnframe, InflatesUpToTheCap)
{
    // Equal bytes deflate to a small fraction of their size, so a short frame inflates to exactly
    // the cap.
    PeerUnframed result = Unframe(HandFrame(DatagramFlagCompressed, Deflated(PeerBytes(DatagramMaxInflatedLength, 0))));
    EXPECT_EQ(result.status, PeerUnframed::Message);
    EXPECT_EQ(result.message.size(), size_t(DatagramMaxInflatedLength));
}
