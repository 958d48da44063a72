#pragma once

// The list looks the stuff screens (equipment, change-stuff, shop, trade)
// build their lists with: no panel behind the cells, which keep their own
// colours, and a 34-wide scroll bar. Set before each of them builds its
// lists; the values stay for the lists built after them.
void UseStuffListLooks();
