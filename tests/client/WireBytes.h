#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "core/IntrusivePtr.h"
#include "core/util/file/MemoryFile.h"
#include "peer/PeerPayload.h"
#include "support/LogCapture.h"
#include "support/MemoryBytes.h"

// Builds a record's bytes by hand, field by field, in the wire's order, with
// the test peer's own field code rather than the client's:
//
//     std::vector<uint8_t> bytes = WireBytes().Int(int16_t(7)).Text("Ann").Bytes();
class WireBytes {
public:
    template <class T>
    WireBytes& Int(T value)
    {
        m_writer.Int(value);
        return *this;
    }
    WireBytes& Text(const std::string& text)
    {
        m_writer.String(text);
        return *this;
    }
    WireBytes& Append(const std::vector<uint8_t>& bytes)
    {
        m_writer.Bytes(bytes);
        return *this;
    }
    std::vector<uint8_t> Bytes() const { return m_writer.Get(); }

private:
    PeerWriter m_writer;
};

// A payload of the first length bytes (all of them by default), at position 0.
inline IntrusivePtr<MemoryFile> PayloadOf(const std::vector<uint8_t>& bytes, size_t length = SIZE_MAX)
{
    return FileOf(Bytes(bytes.begin(), bytes.begin() + long(std::min(length, bytes.size()))));
}

// The cut-point table of a reader: every payload shorter than the whole
// record is refused with exactly one log line (at least one, for records
// whose nested readers log each missing field) and leaves the record as it
// was. read (file) reads into a record that already holds other values and
// returns whether the read succeeded; describe () shows that record.
template <class Read, class Describe>
void ExpectEveryCutRefused(const std::vector<uint8_t>& whole, Read read, Describe describe, bool logsOnce = true)
{
    for (size_t cut = 0; cut < whole.size(); ++cut) {
        IntrusivePtr<MemoryFile> file = PayloadOf(whole, cut);
        std::string before = describe();
        LogCapture log;
        EXPECT_FALSE(read(*file)) << "cut at " << cut;
        if (logsOnce)
            EXPECT_EQ(log.Messages().size(), 1u) << "cut at " << cut;
        else
            EXPECT_GE(log.Messages().size(), 1u) << "cut at " << cut;
        EXPECT_EQ(describe(), before) << "cut at " << cut;
    }
}

// The fixture of the tests of records in their wire form.
using WireTest = ::testing::Test;
