/*
 * Parses a minidump held in a string into plain fields for tests to check. ReadMinidump keeps a
 * copy of the file in the dump, wraps it in DumpBytes and has ReadStreams walk the stream
 * directory, filling in threads, modules, memory ranges, the exception and system data. A failed
 * check throws where it is found, and ReadMinidump turns the exception into false and a text.
 * ModuleAt and ReadMemory then answer from what was gathered.
 */
#include "support/MinidumpReader.h"

#include <cstring>
#include <stdexcept>

namespace {

class DumpBytes {
public:
    explicit DumpBytes(const std::string& bytes) : m_bytes(bytes) {}

    template <typename T>
    T At(uint64_t offset) const
    {
        if (offset + sizeof(T) > m_bytes.size())
            throw std::runtime_error("read past the end at " + std::to_string(offset));
        // Copied rather than cast, since a file offset need not be aligned for T.
        T value;
        std::memcpy(&value, m_bytes.data() + offset, sizeof(T));
        return value;
    }

    // A length-prefixed UTF-16 string, narrowed to ASCII ('?' for the rest).
    std::string String(uint32_t rva) const
    {
        // The length counts bytes without the terminator: 6 means units at rva + 4, + 6 and + 8,
        // and the closing zero at rva + 10.
        const uint32_t length = At<uint32_t>(rva);
        std::string text;
        for (uint32_t i = 0; i < length / 2; ++i) {
            const uint16_t unit = At<uint16_t>(rva + 4 + 2 * i);
            text += unit < 0x80 ? char(unit) : '?';
        }
        if (At<uint16_t>(rva + 4 + length) != 0)
            throw std::runtime_error("unterminated string at " + std::to_string(rva));
        return text;
    }

    // A context in the x86-64 layout.
    void Context(uint32_t size, uint32_t rva, Minidump::Thread& thread) const
    {
        if (size != 1232)
            throw std::runtime_error("context of " + std::to_string(size) + " bytes");
        thread.contextFlags = At<uint32_t>(rva + 48);
        thread.stackPointer = At<uint64_t>(rva + 152);
        thread.instructionPointer = At<uint64_t>(rva + 248);
    }

private:
    // Only a reference, so the string must outlive the reader; ReadMinidump passes the dump's own
    // copy.
    const std::string& m_bytes;
};

void ReadStreams(const DumpBytes& in, Minidump& dump)
{
    // The file starts with the letters MDMP. Only the low half of the version word is fixed, so
    // the high half is masked off.
    if (in.At<uint32_t>(0) != 0x504D444D || (in.At<uint32_t>(4) & 0xFFFF) != 0xA793)
        throw std::runtime_error("no minidump signature");
    const uint32_t streams = in.At<uint32_t>(8);
    const uint32_t directory = in.At<uint32_t>(12);
    bool seen[8] = {};
    for (uint32_t i = 0; i < streams; ++i) {
        // The ull suffix makes the product 64 bits wide, so a large index cannot wrap back to an
        // earlier entry.
        const uint64_t entry = directory + 12ull * i;
        const uint32_t type = in.At<uint32_t>(entry);
        const uint32_t size = in.At<uint32_t>(entry + 4);
        const uint32_t rva = in.At<uint32_t>(entry + 8);
        // Read for its bounds check alone: a stream at 100 with size 20 probes byte 119. Streams
        // of unknown type are probed too, then passed over.
        in.At<uint8_t>(uint64_t(rva) + size - 1);
        if (type < 8)
            seen[type] = true;
        if (type == 3) {
            const uint32_t count = in.At<uint32_t>(rva);
            for (uint32_t k = 0; k < count; ++k) {
                const uint64_t at = rva + 4 + 48ull * k;
                Minidump::Thread thread;
                thread.id = in.At<uint32_t>(at);
                thread.stackStart = in.At<uint64_t>(at + 24);
                thread.stackSize = in.At<uint32_t>(at + 32);
                // Probes the last byte of the saved stack. An empty stack has no last byte, so the
                // probe then falls on its rva itself.
                in.At<uint8_t>(in.At<uint32_t>(at + 36) + uint64_t(thread.stackSize) - (thread.stackSize ? 1 : 0));
                in.Context(in.At<uint32_t>(at + 40), in.At<uint32_t>(at + 44), thread);
                dump.threads.push_back(thread);
            }
        } else if (type == 4) {
            const uint32_t count = in.At<uint32_t>(rva);
            for (uint32_t k = 0; k < count; ++k) {
                const uint64_t at = rva + 4 + 108ull * k;
                Minidump::Module module;
                module.base = in.At<uint64_t>(at);
                module.size = in.At<uint32_t>(at + 8);
                module.name = in.String(in.At<uint32_t>(at + 20));
                dump.modules.push_back(module);
            }
        } else if (type == 5) {
            const uint32_t count = in.At<uint32_t>(rva);
            for (uint32_t k = 0; k < count; ++k) {
                const uint64_t at = rva + 4 + 16ull * k;
                Minidump::Memory memory{in.At<uint64_t>(at), in.At<uint32_t>(at + 8), in.At<uint32_t>(at + 12)};
                // ReadMemory copies from the file without a check against its length, so a range
                // reaching past the end has to be refused here.
                in.At<uint8_t>(uint64_t(memory.rva) + memory.size - 1);
                dump.memory.push_back(memory);
            }
        } else if (type == 6) {
            dump.exceptionThread = in.At<uint32_t>(rva);
            dump.exceptionCode = in.At<uint32_t>(rva + 8);
            dump.exceptionAddress = in.At<uint64_t>(rva + 24);
            // Only the id and the context are filled in; the crashed thread's stack fields stay 0,
            // its stack being listed under threads.
            dump.crashed.id = dump.exceptionThread;
            in.Context(in.At<uint32_t>(rva + 160), in.At<uint32_t>(rva + 164), dump.crashed);
        } else if (type == 7) {
            dump.architecture = in.At<uint16_t>(rva);
            dump.platformId = in.At<uint32_t>(rva + 20);
            // The text is dropped; the call is there to check that the string is readable and
            // terminated.
            in.String(in.At<uint32_t>(rva + 24));
        }
    }
    // Checked after the walk because the directory may list the streams in any order.
    for (uint32_t type : {3, 4, 5, 6, 7}) {
        if (!seen[type])
            throw std::runtime_error("no stream of type " + std::to_string(type));
    }
}

} // namespace

const Minidump::Module* Minidump::ModuleAt(uint64_t address) const
{
    for (const Module& module : modules) {
        // Subtracting avoids an overflow in base + size. With base 0x1000 and size 0x200, 0x11FF
        // is inside and 0x1200 is not.
        if (address >= module.base && address - module.base < module.size)
            return &module;
    }
    return nullptr;
}

bool Minidump::ReadMemory(uint64_t address, void* out, size_t size) const
{
    for (const Memory& range : memory) {
        // The whole request must lie in one range: from a range of 0x100 bytes at 0x1000, 16 bytes
        // at 0x10F0 can be read, 17 cannot. Bytes spread over two adjoining ranges give false,
        // with out untouched.
        if (address >= range.start && address + size <= range.start + range.size) {
            std::memcpy(out, bytes.data() + range.rva + (address - range.start), size);
            return true;
        }
    }
    return false;
}

bool ReadMinidump(const std::string& bytes, Minidump& dump, std::string& error)
{
    // Clears what an earlier read left. The copy must be in place before parsing, as the reader
    // refers to it; after a failure the dump keeps whatever was read up to then.
    dump = Minidump();
    dump.bytes = bytes;
    try {
        ReadStreams(DumpBytes(dump.bytes), dump);
    } catch (const std::exception& failure) {
        error = failure.what();
        return false;
    }
    return true;
}
