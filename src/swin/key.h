// Key codes: the program's 16-bit names of the keystrokes it distinguishes, and the
// translations from virtual keys and typed characters into them.
#pragma once
#include <cstdint>
#ifdef _WIN32
#include <windows.h>
#endif

// The keys of the first rows come in up to four variants: plain, Shift, Alt, Ctrl.
enum {
    KB_NONE = 0,
    KB_CTRL_BREAK = 1,
    KB_ENTER = 2,
    KB_S_ENTER = 3,
    KB_C_ENTER = 5,
    KB_ESC = 6,
    KB_S_ESC = 7,
    KB_SPACE = 10,
    KB_S_SPACE = 11,
    KB_C_SPACE = 13,
    KB_BACKSPACE = 14,
    KB_S_BACKSPACE = 15,
    KB_A_BACKSPACE = 16,
    KB_C_BACKSPACE = 17,
    KB_TAB = 18,
    KB_S_TAB = 19,
    KB_C_TAB = 21,
    KB_PGUP = 22,
    KB_S_PGUP = 23,
    KB_A_PGUP = 24,
    KB_C_PGUP = 25,
    KB_PGDN = 26,
    KB_S_PGDN = 27,
    KB_A_PGDN = 28,
    KB_C_PGDN = 29,
    KB_END = 30,
    KB_S_END = 31,
    KB_A_END = 32,
    KB_C_END = 33,
    KB_HOME = 34,
    KB_S_HOME = 35,
    KB_A_HOME = 36,
    KB_C_HOME = 37,
    KB_LEFT = 38,
    KB_S_LEFT = 39,
    KB_A_LEFT = 40,
    KB_C_LEFT = 41,
    KB_RIGHT = 42,
    KB_S_RIGHT = 43,
    KB_A_RIGHT = 44,
    KB_C_RIGHT = 45,
    KB_UP = 46,
    KB_S_UP = 47,
    KB_A_UP = 48,
    KB_C_UP = 49,
    KB_DOWN = 50,
    KB_S_DOWN = 51,
    KB_A_DOWN = 52,
    KB_C_DOWN = 53,
    KB_INSERT = 54,
    KB_S_INSERT = 55,
    KB_A_INSERT = 56,
    KB_C_INSERT = 57,
    KB_DELETE = 58,
    KB_S_DELETE = 59,
    KB_A_DELETE = 60,
    KB_C_DELETE = 61,
    KB_GRAVE = 62, // the key left of 1
    KB_S_GRAVE = 63,
    KB_A_GRAVE = 64,
    KB_C_GRAVE = 65,
    KB_F1 = 66, // F n: KB_F1 + 4 * (n - 1), plus a variant offset
    KB_F2 = 70,
    KB_F3 = 74,
    KB_F4 = 78,
    KB_F5 = 82,
    KB_F6 = 86,
    KB_F7 = 90,
    KB_F8 = 94,
    KB_F9 = 98,
    KB_F10 = 102,
    KB_F11 = 106,
    KB_F12 = 110,
    KB_DIGIT_0 = 114,     // digit d: + 3 * d; + 1 Alt, + 2 Ctrl
    KB_LETTER_A = 144,    // capital letter n (A = 0): + 3 * n; + 1 Alt, + 2 Ctrl
    KB_SMALL_A = 222,     // small letter n: + n
    KB_CZ_FIRST = 248,    // the typed Czech letters, 248 to 277
    KB_PUNCT_FIRST = 278, // the typed punctuation, 278 to 310
    KB_PAUSE = 311,
    KB_S_PAUSE = 312,
    KB_A_PAUSE = 313,
    KB_APPS = 314,
    KB_S_APPS = 315,
    KB_A_APPS = 316,
    KB_C_APPS = 317,
    KB_C_BACKSLASH = 318, // Ctrl and Alt with punctuation keys, 318 to 337
    KB_C_NUMPAD_0 = 338,  // Ctrl and Alt with keypad keys, 338 to 367
    KB_MAX = 367
};

// Offsets of the variants in the rows of four.
enum { KB_SHIFT_OFS = 1, KB_ALT_OFS = 2, KB_CTRL_OFS = 3 };

// Codes by key: F n (1 to 12), digit d (0 to 9), capital letter 'A' to 'Z'.
constexpr uint16_t KB_f(int n) {
    return (uint16_t)(KB_F1 + 4 * (n - 1));
}
constexpr uint16_t KB_digit(int d) {
    return (uint16_t)(KB_DIGIT_0 + 3 * d);
}
constexpr uint16_t KB_alt_digit(int d) {
    return (uint16_t)(KB_DIGIT_0 + 3 * d + 1);
}
constexpr uint16_t KB_ctrl_digit(int d) {
    return (uint16_t)(KB_DIGIT_0 + 3 * d + 2);
}
constexpr uint16_t KB_letter(char c) {
    return (uint16_t)(KB_LETTER_A + 3 * (c - 'A'));
}
constexpr uint16_t KB_alt_letter(char c) {
    return (uint16_t)(KB_LETTER_A + 3 * (c - 'A') + 1);
}
constexpr uint16_t KB_ctrl_letter(char c) {
    return (uint16_t)(KB_LETTER_A + 3 * (c - 'A') + 2);
}

// The Windows virtual-key numbers the translation knows, under names of our own so that
// this header can stand beside <windows.h>.
enum {
    KEY_VK_CANCEL = 0x03,
    KEY_VK_BACK = 0x08,
    KEY_VK_TAB = 0x09,
    KEY_VK_RETURN = 0x0D,
    KEY_VK_PAUSE = 0x13,
    KEY_VK_ESCAPE = 0x1B,
    KEY_VK_SPACE = 0x20,
    KEY_VK_PRIOR = 0x21,
    KEY_VK_NEXT = 0x22,
    KEY_VK_END = 0x23,
    KEY_VK_HOME = 0x24,
    KEY_VK_LEFT = 0x25,
    KEY_VK_UP = 0x26,
    KEY_VK_RIGHT = 0x27,
    KEY_VK_DOWN = 0x28,
    KEY_VK_INSERT = 0x2D,
    KEY_VK_DELETE = 0x2E,
    KEY_VK_0 = 0x30, // '0' to '9'
    KEY_VK_A = 0x41, // 'A' to 'Z'
    KEY_VK_APPS = 0x5D,
    KEY_VK_NUMPAD0 = 0x60, // to 0x69
    KEY_VK_MULTIPLY = 0x6A,
    KEY_VK_ADD = 0x6B,
    KEY_VK_SUBTRACT = 0x6D,
    KEY_VK_DECIMAL = 0x6E,
    KEY_VK_DIVIDE = 0x6F,
    KEY_VK_F1 = 0x70,       // to F12 = 0x7B
    KEY_VK_OEM_1 = 186,     // ;
    KEY_VK_OEM_PLUS = 187,  // =
    KEY_VK_OEM_COMMA = 188, // ,
    KEY_VK_OEM_MINUS = 189, // -
    KEY_VK_OEM_PERIOD = 190,
    KEY_VK_OEM_2 = 191, // /
    KEY_VK_OEM_3 = 192, // the key left of 1
    KEY_VK_OEM_4 = 219, // [
    KEY_VK_OEM_5 = 220, // backslash
    KEY_VK_OEM_6 = 221, // ]
    KEY_VK_OEM_7 = 222  // apostrophe
};

// Each translation gives 0 for a key or character without a code.
// A virtual key with the Shift, Alt and Ctrl states (nonzero: held); a key with more than
// one of them held has no code, except Ctrl+Break.
uint16_t KEY_from_virtual(int32_t vk, int16_t shift, int16_t alt, int16_t ctrl);
// The CP1250 character of a typed character message (WM_CHAR, WM_SYSCHAR, WM_MENUCHAR:
// its UTF-16 unit in the low word), 0 when the code page has none.
char KEY_typed_char(uintptr_t unit);
// A CP1250 character reduced to its base ASCII letter and upper-cased: the form in which
// typed characters meet mnemonics.
char KEY_fold(char c);
// A typed CP1250 character (WM_CHAR).
uint16_t KEY_from_char(char c);
// Alt with an upper-cased character (WM_SYSCHAR, menu mnemonics): digits and capital letters.
uint16_t KEY_from_alt_char(char c);
// The code of a small letter's capital form; every other code unchanged.
uint16_t KEY_capital(uint16_t code);

#ifdef _WIN32
// The modifier keys held as the message being handled was sent.
struct KEY_MODIFIERS {
    bool shift, ctrl, alt;
    int count() const { return (int)shift + (int)ctrl + (int)alt; }
};
inline KEY_MODIFIERS KEY_modifiers_held() {
    auto held = [](int vk) { return (GetKeyState(vk) & 0x8000) != 0; };
    return {held(VK_SHIFT), held(VK_CONTROL), held(VK_MENU)};
}
#endif
