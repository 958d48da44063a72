#pragma once

#include <cstdint>
#include <string>

// The engine's key codes. A key's code is its place in this list counted
// from 1; its second value is the Windows virtual-key code its state is read
// by (0: none, so the key never reads as held). Layout files name hot keys by
// these names; "KEY_ALT" (57) stands between "KEY_LMENU" and "KEY_SPACE",
// so the codes from 57 on are one above the keyboard scan codes. Several keys
// share a virtual key: the two Shift, Ctrl and Enter keys, and "KEY_LMENU",
// "KEY_RMENU" and "KEY_APPS", which all read the application key.
#define TALVIK_KEY_CODES(KEY)                                                                                          \
    KEY(KEY_ESCAPE, 27)                                                                                                \
    KEY(KEY_1, '1') KEY(KEY_2, '2') KEY(KEY_3, '3') KEY(KEY_4, '4') KEY(KEY_5, '5')                                    \
    KEY(KEY_6, '6') KEY(KEY_7, '7') KEY(KEY_8, '8') KEY(KEY_9, '9') KEY(KEY_0, '0')                                    \
    KEY(KEY_MINUS, 189) KEY(KEY_EQUALS, 187) KEY(KEY_BACK, 8) KEY(KEY_TAB, 9)                                          \
    KEY(KEY_Q, 'Q') KEY(KEY_W, 'W') KEY(KEY_E, 'E') KEY(KEY_R, 'R') KEY(KEY_T, 'T')                                    \
    KEY(KEY_Y, 'Y') KEY(KEY_U, 'U') KEY(KEY_I, 'I') KEY(KEY_O, 'O') KEY(KEY_P, 'P')                                    \
    KEY(KEY_LBRACKET, 219) KEY(KEY_RBRACKET, 221) KEY(KEY_RETURN, 13) KEY(KEY_LCONTROL, 17)                            \
    KEY(KEY_A, 'A') KEY(KEY_S, 'S') KEY(KEY_D, 'D') KEY(KEY_F, 'F') KEY(KEY_G, 'G')                                    \
    KEY(KEY_H, 'H') KEY(KEY_J, 'J') KEY(KEY_K, 'K') KEY(KEY_L, 'L')                                                    \
    KEY(KEY_SEMICOLON, 186) KEY(KEY_APOSTROPHE, 222) KEY(KEY_GRAVE, 192) KEY(KEY_LSHIFT, 16)                           \
    KEY(KEY_BACKSLASH, 220)                                                                                            \
    KEY(KEY_Z, 'Z') KEY(KEY_X, 'X') KEY(KEY_C, 'C') KEY(KEY_V, 'V') KEY(KEY_B, 'B')                                    \
    KEY(KEY_N, 'N') KEY(KEY_M, 'M')                                                                                    \
    KEY(KEY_COMMA, 188) KEY(KEY_PERIOD, 190) KEY(KEY_SLASH, 191) KEY(KEY_RSHIFT, 16)                                   \
    KEY(KEY_MULTIPLY, 106) KEY(KEY_LMENU, 93) KEY(KEY_ALT, 18) KEY(KEY_SPACE, 32) KEY(KEY_CAPITAL, 0)                  \
    KEY(KEY_F1, 112) KEY(KEY_F2, 113) KEY(KEY_F3, 114) KEY(KEY_F4, 115) KEY(KEY_F5, 116)                               \
    KEY(KEY_F6, 117) KEY(KEY_F7, 118) KEY(KEY_F8, 119) KEY(KEY_F9, 120) KEY(KEY_F10, 121)                              \
    KEY(KEY_NUMLOCK, 144) KEY(KEY_SCROLL, 145)                                                                         \
    KEY(KEY_NUMPAD7, 103) KEY(KEY_NUMPAD8, 104) KEY(KEY_NUMPAD9, 105) KEY(KEY_SUBTRACT, 109)                           \
    KEY(KEY_NUMPAD4, 100) KEY(KEY_NUMPAD5, 101) KEY(KEY_NUMPAD6, 102) KEY(KEY_ADD, 107)                                \
    KEY(KEY_NUMPAD1, 97) KEY(KEY_NUMPAD2, 98) KEY(KEY_NUMPAD3, 99) KEY(KEY_NUMPAD0, 96)                                \
    KEY(KEY_DECIMAL, 110) KEY(KEY_OEM_102, 0) KEY(KEY_F11, 122) KEY(KEY_F12, 123)                                      \
    KEY(KEY_F13, 0) KEY(KEY_F14, 0) KEY(KEY_F15, 0) KEY(KEY_KANA, 0) KEY(KEY_ABNT_C1, 0)                               \
    KEY(KEY_CONVERT, 0) KEY(KEY_NOCONVERT, 0) KEY(KEY_YEN, 0) KEY(KEY_ABNT_C2, 0) KEY(KEY_NUMPADEQUALS, 0)             \
    KEY(KEY_PREVTRACK, 0) KEY(KEY_AT, 0) KEY(KEY_COLON, 0) KEY(KEY_UNDERLINE, 0) KEY(KEY_KANJI, 0)                     \
    KEY(KEY_STOP, 0) KEY(KEY_AX, 0) KEY(KEY_UNLABELED, 0) KEY(KEY_NEXTTRACK, 0)                                        \
    KEY(KEY_NUMPADENTER, 13) KEY(KEY_RCONTROL, 17)                                                                     \
    KEY(KEY_MUTE, 0) KEY(KEY_CALCULATOR, 0) KEY(KEY_PLAYPAUSE, 0) KEY(KEY_MEDIASTOP, 0)                                \
    KEY(KEY_VOLUMEDOWN, 0) KEY(KEY_VOLUMEUP, 0) KEY(KEY_WEBHOME, 0) KEY(KEY_NUMPADCOMMA, 0)                            \
    KEY(KEY_DIVIDE, 111) KEY(KEY_SYSRQ, 0) KEY(KEY_RMENU, 93)                                                          \
    KEY(KEY_PAUSE, 19) KEY(KEY_HOME, 36) KEY(KEY_UP, 38) KEY(KEY_PRIOR, 0) KEY(KEY_LEFT, 37)                           \
    KEY(KEY_RIGHT, 39) KEY(KEY_END, 35) KEY(KEY_DOWN, 40) KEY(KEY_NEXT, 0)                                             \
    KEY(KEY_INSERT, 45) KEY(KEY_DELETE, 46) KEY(KEY_LWIN, 91) KEY(KEY_RWIN, 92) KEY(KEY_APPS, 93)                      \
    KEY(KEY_POWER, 0) KEY(KEY_SLEEP, 0) KEY(KEY_WAKE, 0) KEY(KEY_WEBSEARCH, 0) KEY(KEY_WEBFAVORITES, 0)                \
    KEY(KEY_WEBREFRESH, 0) KEY(KEY_WEBSTOP, 0) KEY(KEY_WEBFORWARD, 0) KEY(KEY_WEBBACK, 0)                              \
    KEY(KEY_MYCOMPUTER, 0) KEY(KEY_MAIL, 0) KEY(KEY_MEDIASELECT, 0)

// 0 is no key.
enum KeyCode : int32_t {
    KEY_NONE = 0,
#define TALVIK_KEY_CODE(name, virtualKey) name,
    TALVIK_KEY_CODES(TALVIK_KEY_CODE)
#undef TALVIK_KEY_CODE
};

// The highest key code.
constexpr int32_t kLastKeyCode = KEY_MEDIASELECT;

// The code of a key name, compared exactly ("KEY_F1"); 0 for any other text.
int32_t KeyCodeFromName(const std::string& name);
// 0 for codes without a virtual key and for values that are no key code.
int32_t KeyCodeToVirtualKey(int32_t keyCode);
// The lowest code that reads the virtual key, so a shared key reads as its
// first code (either Shift as KEY_LSHIFT); 0 for 0 and for keys without one.
int32_t KeyCodeFromVirtualKey(int32_t virtualKey);
