#pragma once

#include <utility>
#include <vector>

#include "client/items/StuffPrototype.h"

// An upgrade for a weapon slot (UpgradeKindNames): it may carry a weapon
// built in (a sword, say), and may make the item it is installed into show
// another prototype.
class StuffUpgrade : public StuffPrototype {
public:
    // (stuffid, installedprotoid): an item of prototype stuffid with this
    // upgrade installed shows prototype installedprotoid.
    using ForStuff = std::pair<int16_t, int16_t>;

    StuffUpgrade(const XMLElement* element, const std::string& source);

    int32_t GetKind() const override { return StuffUpgradeKind; }
    std::string GetHintIcon() const override { return "#{s_upgrade}"; }

    // The prototype an item of the given prototype shows with the upgrade
    // installed; 0 for none.
    int16_t GetInstalledProtoId(int16_t stuffId) const;

    // -1: none.
    int32_t GetType() const { return m_type; }
    // The prototype the upgrade carries built in; 0 for none.
    int16_t GetFreeProtoId() const { return m_freeProtoId; }
    const std::vector<ForStuff>& GetForStuff() const { return m_forStuff; }

private:
    void ReadForStuff(const XMLElement& element);

    int32_t m_type = -1;
    int16_t m_freeProtoId = 0;
    std::vector<ForStuff> m_forStuff;
};
