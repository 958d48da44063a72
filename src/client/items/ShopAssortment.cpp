/*
 * Decodes the price list into a local array of parts and publishes it with its version only when
 * everything was read, so the two stay in step.
 */
#include "client/items/ShopAssortment.h"

#include <algorithm>

#include "net/RecordReader.h"

bool ShopAssortment::Read(BaseFile& file)
{
    RecordReader reader(file, "ShopAssortment");
    int32_t nextVersion = 0;
    int16_t count = 0;
    reader.Read(nextVersion);
    reader.Read(count);
    // A count of 5 reads 3 parts and -1 reads none, which keeps kind inside next.
    const int32_t readCount = std::clamp<int32_t>(count, 0, PartCount);
    IntrusivePtr<ShopPart> next[PartCount];
    if (reader.CheckCount(readCount, ShopPart::kMinWireSize)) {
        for (int32_t kind = 0; kind < readCount; ++kind) {
            next[kind] = new ShopPart();
            reader.Nested([&](BaseFile& record) { return next[kind]->Read(record); });
        }
    }
    if (!reader.IsOk())
        return false;
    version = nextVersion;
    // Null slots are copied too, so a part from an earlier list does not linger.
    std::copy(std::begin(next), std::end(next), std::begin(parts));
    return true;
}

IntrusivePtr<ShopPart> ShopAssortment::GetPart(int32_t kind) const
{
    return kind >= 0 && kind < PartCount ? parts[kind] : IntrusivePtr<ShopPart>();
}
