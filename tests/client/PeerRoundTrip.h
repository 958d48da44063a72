#pragma once

#include <gtest/gtest.h>

#include "core/IntrusivePtr.h"
#include "core/util/file/MemoryFile.h"
#include "peer/PeerPayload.h"
#include "support/MemoryBytes.h"

// Records between the test peer and the client's readers and writers:
//
//     ASSERT_TRUE(ReadsWhole(PeerEncode(sent), [&unit](BaseFile& file) { return unit.Read(file); }));
//     PeerBytes bytes = WrittenBy([&game](BaseFile& file) { game.WriteBase(file); });
//     ASSERT_TRUE(PeerReadsWhole(bytes, [&read](PeerReader& reader) { return read.ReadBase(reader); }));

// Whether read (file) takes the bytes as one record that ends where they end.
template <class Read>
testing::AssertionResult ReadsWhole(const PeerBytes& bytes, Read read)
{
    IntrusivePtr<MemoryFile> payload = FileOf(bytes);
    if (!read(*payload))
        return testing::AssertionFailure() << "the record of " << bytes.size() << " bytes was refused";
    if (payload->GetPosition() != long(bytes.size()))
        return testing::AssertionFailure() << "the record ended at " << payload->GetPosition() << " of "
                                           << bytes.size() << " bytes";
    return testing::AssertionSuccess();
}

// The bytes write (file) wrote.
template <class Write>
PeerBytes WrittenBy(Write write)
{
    IntrusivePtr<MemoryFile> file(new MemoryFile());
    write(*file);
    return BytesOf(file);
}

// Whether the peer's read (reader) takes the bytes as one record that ends
// where they end.
template <class Read>
testing::AssertionResult PeerReadsWhole(const PeerBytes& bytes, Read read)
{
    PeerReader reader(bytes);
    if (!read(reader))
        return testing::AssertionFailure() << "the peer refused the record of " << bytes.size() << " bytes";
    if (reader.Left() != 0)
        return testing::AssertionFailure() << reader.Left() << " of " << bytes.size() << " bytes were left";
    return testing::AssertionSuccess();
}
