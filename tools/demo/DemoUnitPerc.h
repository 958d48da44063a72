#pragma once

#include "core/IntrusivePtr.h"

class DemoWorld;
class Screen;

// The skills screen on a level-9 squad: the first unit holds two steps of a
// perk line and an implant perk, carries a second implant, may give back two
// skill points, and has one point raised in this edit.
IntrusivePtr<Screen> OpenDemoUnitPerc(DemoWorld& world);
// That skills screen with its last perk clicked: the perk's information
// panel open beside the list.
IntrusivePtr<Screen> OpenDemoUnitPercPerkInfo(DemoWorld& world);
// The perk choice of that squad's first unit: an implant first, then perks
// by category, those it cannot take yet in grey.
IntrusivePtr<Screen> OpenDemoPercAdd(DemoWorld& world);
// The perk choice opened over the skills screen, as the add-perk button
// opens it: the choice hides the screen under it.
IntrusivePtr<Screen> OpenDemoPercAddOverSkills(DemoWorld& world);
// Both with the Grenadier's panel open, the longest perk text of the sample:
// as a click on his icon in the skills screen's perk list, and on his row
// in the perk choice.
IntrusivePtr<Screen> OpenDemoUnitPercGrenadier(DemoWorld& world);
IntrusivePtr<Screen> OpenDemoPercAddGrenadier(DemoWorld& world);
// The pointer on the Grenadier's row, his hint up: in the skills screen of
// a first unit that has the perk, and in the perk choice.
IntrusivePtr<Screen> OpenDemoUnitPercGrenadierHint(DemoWorld& world);
IntrusivePtr<Screen> OpenDemoPercAddGrenadierHint(DemoWorld& world);
