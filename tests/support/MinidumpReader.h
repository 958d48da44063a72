#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the tests check of a minidump, read back with every offset and size
// checked against the file.
struct Minidump {
    struct Thread {
        uint32_t id = 0;
        uint64_t stackStart = 0;
        uint32_t stackSize = 0;
        uint32_t contextFlags = 0;
        uint64_t stackPointer = 0;
        uint64_t instructionPointer = 0;
    };
    struct Module {
        uint64_t base = 0;
        uint32_t size = 0;
        std::string name;
    };
    struct Memory {
        uint64_t start = 0;
        uint32_t size = 0;
        uint32_t rva = 0;
    };

    uint16_t architecture = 0;
    uint32_t platformId = 0;
    uint32_t exceptionThread = 0;
    uint32_t exceptionCode = 0;
    uint64_t exceptionAddress = 0;
    Thread crashed; // the exception's thread and context
    std::vector<Thread> threads;
    std::vector<Module> modules;
    std::vector<Memory> memory;
    std::string bytes;

    // The module holding address, or null.
    const Module* ModuleAt(uint64_t address) const;
    // The dumped bytes at address, or false when the memory list lacks them.
    bool ReadMemory(uint64_t address, void* out, size_t size) const;
};

// False with a text in error when the bytes are no well-formed minidump.
bool ReadMinidump(const std::string& bytes, Minidump& dump, std::string& error);
