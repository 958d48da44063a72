#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "client/items/ItemFixtures.h"
#include "client/items/ShopCategory.h"
#include "support/LogCapture.h"

namespace {

class ShopCategoryHint : public ItemTextTest {};

} // namespace

TEST_F(ShopCategoryHint, AsksForTheKeyOfTheNumberInTwoDigitsAtLeast)
{
    for (const auto& [number, key] : std::vector<std::pair<int32_t, std::string>>{
             {7, "Screen.Shop.hintcategory07"}, {12, "Screen.Shop.hintcategory12"}, {123, "Screen.Shop.hintcategory123"}}) {
        ShopCategory category;
        category.number = number;
        LogCapture log;
        EXPECT_EQ(category.GetHint(), "");
        EXPECT_TRUE(log.Has(LogLevel::Warning, "Local resources not found: " + key)) << number;
    }
}
