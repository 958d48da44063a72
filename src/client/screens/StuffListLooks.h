#pragma once

// The list looks the stuff screens (equipment, change-stuff, shop, trade)
// build their lists with: see-through cells and a 34-wide scroll bar. Set
// before each of them builds its lists, so a list never takes the looks of
// whichever screen opened before.
void UseStuffListLooks();
