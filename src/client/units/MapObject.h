#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "client/items/StuffPrototype.h"
#include "core/IntrusivePtr.h"
#include "core/Vector.h"

struct StatBlock;
class TrapPrototype;

// The picture of a map object on the battle map, which the battle makes.
class MapObjectPicture : public RefCounted {
public:
    // Shows the picture on the cell, or hides it for a cell with x = -1.
    virtual void Update(const Point16& cell) = 0;
};

// Makes the picture of an object from its trap's placed-visual node file;
// an enemy's object shows differently from one's own.
using MapObjectPictures = std::function<IntrusivePtr<MapObjectPicture>(const std::string& visual, bool enemy)>;

// A thing a player placed on the battle map, such as a planted trap.
class MapObject : public RefCounted {
public:
    // No picture until the first SetCell.
    MapObject(uint16_t prototypeId, uint64_t id, const Point16& cell, int16_t team, int16_t kind, int64_t value);

    const Point16& GetCell() const { return m_cell; }
    // Stores the cell and shows the picture there (hidden for x = -1). The
    // first call makes the picture, for a trap only: other kinds and
    // unknown prototypes have none.
    void SetCell(const Point16& cell, int16_t ownTeam, const MapObjectPictures& pictures);

    // For one's own object the item hint of its prototype for the viewing
    // unit's values (or none) and the own level, then the friendly note; an
    // enemy's object does not tell what it is.
    std::string BuildHint(const StatBlock* block, int16_t level, int16_t ownTeam) const;

    // The prototype when it is a trap, else null.
    const TrapPrototype* GetTrap() const;

    uint64_t GetId() const { return m_id; }
    int16_t GetTeam() const { return m_team; }
    int16_t GetKind() const { return m_kind; }
    int64_t GetValue() const { return m_value; }
    uint16_t GetPrototypeId() const { return m_prototypeId; }
    const IntrusivePtr<StuffPrototype>& GetPrototype() const { return m_prototype; }
    const IntrusivePtr<MapObjectPicture>& GetPicture() const { return m_picture; }

private:
    IntrusivePtr<MapObjectPicture> m_picture;
    int16_t m_team;
    int16_t m_kind;
    uint64_t m_id;
    int64_t m_value;
    uint16_t m_prototypeId;
    IntrusivePtr<StuffPrototype> m_prototype;
    Point16 m_cell;
};

using MapObjects = std::vector<IntrusivePtr<MapObject>>;

// The objects of a battle, in the order they were added.
class MapObjectList : public RefCounted {
public:
    // Appends and returns a new object; value is its 64-bit value.
    IntrusivePtr<MapObject> Add(uint16_t prototypeId, uint64_t id, const Point16& cell, int16_t team, int64_t value,
                                int16_t kind);
    // The first object with that id, or null.
    IntrusivePtr<MapObject> Find(uint64_t id) const;
    // Removes the first object with that id; its picture goes with its last
    // handle. False when there is none.
    bool Remove(uint64_t id);
    // The objects on the cell of teams other than the given one.
    MapObjects GetAtCellExceptTeam(const Point16& cell, int16_t team) const;
    // The objects whose trap fires a weapon.
    MapObjects GetWithWeapon() const;
    MapObjects GetAll() const { return m_objects; }

private:
    MapObjects::const_iterator Locate(uint64_t id) const;

    MapObjects m_objects;
};
