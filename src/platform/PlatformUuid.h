#pragma once

#include <cstdint>

// A new random UUID, its 16 bytes in RFC 4122 order (all fields big-endian).
void PlatformGenerateUuid(uint8_t (&bytes)[16]);
