/*
 * Keeps the objects placed on the battle map, with their pictures and hints. MapObjectList creates
 * them and hands out shared handles, so an object taken from the list outlives its removal there.
 * An object looks up its prototype once, when constructed, and gets its picture later, through
 * SetCell.
 */
#include "client/units/MapObject.h"

#include <algorithm>

#include "client/items/ItemHints.h"
#include "client/items/StuffItem.h"
#include "client/items/StuffRepository.h"
#include "client/items/TrapPrototype.h"
#include "gui/LanguageManager.h"

MapObject::MapObject(uint16_t prototypeId, uint64_t id, const Point16& cell, int16_t team, int16_t kind,
                     int64_t value)
    : m_team(team),
      m_kind(kind),
      m_id(id),
      m_value(value),
      m_prototypeId(prototypeId),
      m_prototype(StuffRepository::Instance()->FindStuffPrototype(int16_t(prototypeId))),
      m_cell(cell)
{
}

const TrapPrototype* MapObject::GetTrap() const
{
    // Anything but a trap could be placed by a later server: it has no
    // placed picture and fires nothing.
    if (!m_prototype || m_prototype->GetKind() != StuffTrap)
        return nullptr;
    // The kind test above is what makes this downcast valid.
    return static_cast<const TrapPrototype*>(m_prototype.Get());
}

void MapObject::SetCell(const Point16& cell, int16_t ownTeam, const MapObjectPictures& pictures)
{
    m_cell = cell;
    const TrapPrototype* trap = GetTrap();
    // Calling an empty std::function would throw, so it is tested too; a later call with a maker
    // can still create the picture. Once made, the picture is kept, so the enemy look is settled
    // by the ownTeam of that call.
    if (!m_picture && trap && pictures)
        m_picture = pictures(trap->GetPlacedVisual(), m_team != ownTeam);
    if (m_picture)
        m_picture->Update(cell);
}

std::string MapObject::BuildHint(const StatBlock* block, int16_t level, int16_t ownTeam) const
{
    const LanguageManager& languages = *LanguageManager::Instance();
    if (m_team != ownTeam)
        return languages.GetLocalText("hint.object_enemy");
    StuffItem item;
    item.SetPrototype(m_prototypeId);
    return BuildStuffHint(item, block, nullptr, level, nullptr, false, false) +
           languages.GetLocalText("hint.object_friendly");
}

// The value comes before the kind here but after it in the constructor; both are integers, so a
// swap would compile. Ids are not checked for duplicates: Find and Remove reach the earliest one.
IntrusivePtr<MapObject> MapObjectList::Add(uint16_t prototypeId, uint64_t id, const Point16& cell, int16_t team,
                                           int64_t value, int16_t kind)
{
    IntrusivePtr<MapObject> object(new MapObject(prototypeId, id, cell, team, kind, value));
    m_objects.push_back(object);
    return object;
}

MapObjects::const_iterator MapObjectList::Locate(uint64_t id) const
{
    return std::find_if(m_objects.begin(), m_objects.end(),
                        [id](const IntrusivePtr<MapObject>& object) { return object->GetId() == id; });
}

IntrusivePtr<MapObject> MapObjectList::Find(uint64_t id) const
{
    MapObjects::const_iterator found = Locate(id);
    return found == m_objects.end() ? nullptr : *found;
}

bool MapObjectList::Remove(uint64_t id)
{
    MapObjects::const_iterator found = Locate(id);
    if (found == m_objects.end())
        return false;
    m_objects.erase(found);
    return true;
}

// The result is a separate vector of handles, so a caller can remove objects from the list while
// walking it.
MapObjects MapObjectList::GetAtCellExceptTeam(const Point16& cell, int16_t team) const
{
    MapObjects found;
    for (const IntrusivePtr<MapObject>& object : m_objects)
        if (object->GetCell() == cell && object->GetTeam() != team)
            found.push_back(object);
    return found;
}

MapObjects MapObjectList::GetWithWeapon() const
{
    MapObjects found;
    // GetTrap gives null for other kinds, so it is tested before the weapon is asked for.
    for (const IntrusivePtr<MapObject>& object : m_objects)
        if (object->GetTrap() && object->GetTrap()->GetWeapon())
            found.push_back(object);
    return found;
}
