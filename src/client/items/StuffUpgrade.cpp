/*
 * Reads an upgrade's own values after the common stuff ones and answers which prototype an item
 * shows once the upgrade is installed.
 */
#include "client/items/StuffUpgrade.h"

#include "client/items/NameTables.h"
#include "core/TextUtil.h"

StuffUpgrade::StuffUpgrade(const XMLElement* element, const std::string& source) : StuffPrototype(element, source)
{
    // This runs here rather than in the base constructor, because the member initialisers run
    // after the base and would overwrite the values.
    ReadKindValues(element, [this](const std::string& name, const XMLElement& child) {
        if (name == "type") {
            const int32_t type = FindName(UpgradeKindNames, child.GetText());
            m_type = type >= 0 ? type : m_type;
        } else if (name == "freeprotoid") {
            m_freeProtoId = StringToInt16(child.GetText());
        } else if (name == "forstuff") {
            ReadForStuff(child);
        }
    });
}

void StuffUpgrade::ReadForStuff(const XMLElement& element)
{
    ForStuff pair(0, 0);
    for (const XMLElement::Child& child : element.GetChildren()) {
        if (child.first == "stuffid") {
            pair.first = StringToInt16(child.second->GetText());
        } else if (child.first == "installedprotoid") {
            pair.second = StringToInt16(child.second->GetText());
        }
    }
    // 0 stands for no prototype, so a pair that lacks either id is dropped: stuffid 12 alone gives
    // (12, 0) and is not kept.
    if (pair.first != 0 && pair.second != 0) {
        m_forStuff.push_back(pair);
    }
}

int16_t StuffUpgrade::GetInstalledProtoId(int16_t stuffId) const
{
    // When several pairs name the same stuffid, the first one read wins.
    for (const ForStuff& pair : m_forStuff) {
        if (pair.first == stuffId) {
            return pair.second;
        }
    }
    return 0;
}
