#pragma once

// The Windows virtual-key code of an SDL scancode, 0 for keys without one.
// Both sides of Shift, Ctrl and Alt read as the shared code (16, 17, 18).
int VirtualKeyFromScancode(int scancode);
