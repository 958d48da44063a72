#pragma once

#include <string>

#include "client/combat/CombatUnit.h"
#include "core/IntrusivePtr.h"
#include "gui/Screen.h"
#include "scene/SceneNode.h"

// The battle's screen as the session sees it. The screen itself belongs to
// the screens above; the session makes one per battle through the maker the
// program installs (CombatSession::SetGameScreenMaker) and tells it what
// changed.
class CombatView : public Screen {
public:
    // The players, their colours and whose turn it is, drawn again.
    virtual void RefreshPlayerList() = 0;
    // The unit panel shows the unit, or nothing for none.
    virtual void SetCurrentUnit(const IntrusivePtr<CombatUnit>& unit) = 0;
    virtual void AddLogMessage(const std::string& text) = 0;
    // Asks before the battle is left, as the quit button does.
    virtual void AskQuit() = 0;

    // Damage and map item updates: a newcomer's hint label with the text, not
    // yet placed.
    virtual IntrusivePtr<SceneNode> CreateHintLabel(const std::string& text) = 0;
    // Clicks and action requests: the unit's action points show what the
    // cost would spend (moveFirst: a move's, from the move points first).
    virtual void PreviewActionPoints(const IntrusivePtr<CombatUnit>& /*unit*/, bool /*moveFirst*/,
                                     int32_t /*cost*/)
    {
    }
};
