#include "swin/key.h"

#include <cstring>

#include "common/cz.h"
#include "common/wide.h"

// Variant indexes of a row: plain, Shift, Alt, Ctrl.
enum { PLAIN, SHIFT, ALT, CTRL };

struct VK_ROW {
    int32_t vk;
    uint16_t code[4];
};

// Keys with their own codes per variant. Alt+Enter, Alt+Space and Alt+Tab act as the
// plain key, Ctrl+Esc as Esc and Ctrl+Pause as Pause.
static const VK_ROW ROWS[] = {
    {KEY_VK_RETURN, {KB_ENTER, KB_S_ENTER, KB_ENTER, KB_C_ENTER}},
    {KEY_VK_ESCAPE, {KB_ESC, KB_S_ESC, 0, KB_ESC}},
    {KEY_VK_SPACE, {KB_SPACE, KB_S_SPACE, KB_SPACE, KB_C_SPACE}},
    {KEY_VK_BACK, {KB_BACKSPACE, KB_S_BACKSPACE, KB_A_BACKSPACE, KB_C_BACKSPACE}},
    {KEY_VK_TAB, {KB_TAB, KB_S_TAB, KB_TAB, KB_C_TAB}},
    {KEY_VK_PAUSE, {KB_PAUSE, KB_S_PAUSE, KB_A_PAUSE, KB_PAUSE}},
    {KEY_VK_PRIOR, {KB_PGUP, KB_S_PGUP, KB_A_PGUP, KB_C_PGUP}},
    {KEY_VK_NEXT, {KB_PGDN, KB_S_PGDN, KB_A_PGDN, KB_C_PGDN}},
    {KEY_VK_END, {KB_END, KB_S_END, KB_A_END, KB_C_END}},
    {KEY_VK_HOME, {KB_HOME, KB_S_HOME, KB_A_HOME, KB_C_HOME}},
    {KEY_VK_LEFT, {KB_LEFT, KB_S_LEFT, KB_A_LEFT, KB_C_LEFT}},
    {KEY_VK_RIGHT, {KB_RIGHT, KB_S_RIGHT, KB_A_RIGHT, KB_C_RIGHT}},
    {KEY_VK_UP, {KB_UP, KB_S_UP, KB_A_UP, KB_C_UP}},
    {KEY_VK_DOWN, {KB_DOWN, KB_S_DOWN, KB_A_DOWN, KB_C_DOWN}},
    {KEY_VK_INSERT, {KB_INSERT, KB_S_INSERT, KB_A_INSERT, KB_C_INSERT}},
    {KEY_VK_DELETE, {KB_DELETE, KB_S_DELETE, KB_A_DELETE, KB_C_DELETE}},
    {KEY_VK_OEM_3, {KB_GRAVE, KB_S_GRAVE, KB_A_GRAVE, KB_C_GRAVE}},
    {KEY_VK_APPS, {KB_APPS, KB_S_APPS, KB_A_APPS, KB_C_APPS}},
};

// Punctuation keys in the order of their Ctrl/Alt code pairs from 318 on.
static const int32_t PUNCT_VK[] = {KEY_VK_OEM_5, KEY_VK_OEM_PLUS, KEY_VK_OEM_MINUS, KEY_VK_OEM_4,      KEY_VK_OEM_6,
                                   KEY_VK_OEM_1, KEY_VK_OEM_7,    KEY_VK_OEM_COMMA, KEY_VK_OEM_PERIOD, KEY_VK_OEM_2};

// Keypad operator keys in the order of their Ctrl/Alt code pairs after the digits.
static const int32_t KEYPAD_VK[] = {KEY_VK_MULTIPLY, KEY_VK_ADD, KEY_VK_DIVIDE, KEY_VK_SUBTRACT, KEY_VK_DECIMAL};

// The typed Czech letters and punctuation in code order (literals are CP1250).
static const char CZECH[] = "áéíóúýÁÉÍÓÚÝčďěňřšťůžČĎĚŇŘŠŤŮŽ";
static const char PUNCT[] = "!@#$%^&*()[]{}-+/\\=_|\"'`:;,.?<>~§";
static_assert(sizeof CZECH == 31 && sizeof PUNCT == 34, "one byte per character");

// A Ctrl/Alt pair: even code with Ctrl, odd with Alt, nothing otherwise.
static uint16_t ctrl_alt_pair(uint16_t ctrl_code, int variant) {
    if (variant == CTRL) return ctrl_code;
    if (variant == ALT) return (uint16_t)(ctrl_code + 1);
    return 0;
}

uint16_t KEY_from_virtual(int32_t vk, int16_t shift, int16_t alt, int16_t ctrl) {
    if (vk == KEY_VK_CANCEL) return KB_CTRL_BREAK;
    int held = (shift != 0) + (alt != 0) + (ctrl != 0);
    if (held > 1) return 0;
    int variant = shift ? SHIFT : alt ? ALT : ctrl ? CTRL : PLAIN;

    for (const VK_ROW& row : ROWS)
        if (row.vk == vk) return row.code[variant];
    if (vk >= KEY_VK_F1 && vk < KEY_VK_F1 + 12) return (uint16_t)(KB_f(vk - KEY_VK_F1 + 1) + variant);
    // Plain and Shift digits and letters arrive as characters, Alt ones as system characters.
    if (vk >= KEY_VK_0 && vk <= KEY_VK_0 + 9) return variant == CTRL ? KB_ctrl_digit(vk - KEY_VK_0) : 0;
    if (vk >= KEY_VK_A && vk < KEY_VK_A + 26) return variant == CTRL ? KB_ctrl_letter((char)('A' + vk - KEY_VK_A)) : 0;
    for (int i = 0; i < (int)(sizeof PUNCT_VK / sizeof PUNCT_VK[0]); i++)
        if (PUNCT_VK[i] == vk) return ctrl_alt_pair((uint16_t)(KB_C_BACKSLASH + 2 * i), variant);
    if (vk >= KEY_VK_NUMPAD0 && vk <= KEY_VK_NUMPAD0 + 9)
        return ctrl_alt_pair((uint16_t)(KB_C_NUMPAD_0 + 2 * (vk - KEY_VK_NUMPAD0)), variant);
    for (int i = 0; i < (int)(sizeof KEYPAD_VK / sizeof KEYPAD_VK[0]); i++)
        if (KEYPAD_VK[i] == vk) return ctrl_alt_pair((uint16_t)(KB_C_NUMPAD_0 + 20 + 2 * i), variant);
    return 0;
}

uint16_t KEY_from_char(char c) {
    if (c >= '0' && c <= '9') return KB_digit(c - '0');
    if (c >= 'A' && c <= 'Z') return KB_letter(c);
    if (c >= 'a' && c <= 'z') return (uint16_t)(KB_SMALL_A + (c - 'a'));
    if (c == 0) return 0;
    if (const char* p = strchr(CZECH, c)) return (uint16_t)(KB_CZ_FIRST + (p - CZECH));
    if (const char* p = strchr(PUNCT, c)) return (uint16_t)(KB_PUNCT_FIRST + (p - PUNCT));
    return 0;
}

uint16_t KEY_from_alt_char(char c) {
    if (c >= '0' && c <= '9') return KB_alt_digit(c - '0');
    if (c >= 'A' && c <= 'Z') return KB_alt_letter(c);
    return 0;
}

uint16_t KEY_capital(uint16_t code) {
    if (code >= KB_SMALL_A && code < KB_SMALL_A + 26) return KB_letter((char)('A' + code - KB_SMALL_A));
    // á to ý become Á to Ý, č to ž become Č to Ž.
    if (code >= KB_CZ_FIRST && code <= KB_CZ_FIRST + 5) return (uint16_t)(code + 6);
    if (code >= KB_CZ_FIRST + 12 && code <= KB_CZ_FIRST + 20) return (uint16_t)(code + 9);
    return code;
}

char KEY_typed_char(uintptr_t unit) {
    int b = WIDE_byte((uint32_t)(unit & 0xFFFF));
    return b < 0 ? 0 : (char)b;
}

char KEY_fold(char c) {
    CZ_char_to_ascii(&c);
    CZ_char_upper(&c);
    return c;
}
