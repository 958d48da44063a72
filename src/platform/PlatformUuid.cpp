/*
 * Has libuuid write a random UUID straight into the caller's array.
 */
#include "platform/PlatformUuid.h"

#include <uuid/uuid.h>

void PlatformGenerateUuid(uint8_t (&bytes)[16])
{
    uuid_generate_random(bytes);
}
