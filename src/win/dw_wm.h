// The message dialogs: one-button boxes, the yes/no kinds, a notice, and the prompts for a
// line of text or a choice from a list. Each takes pointers to its caller's texts and
// buffers, which stay valid for the whole run; a null owner means the current top window.
// Results: 1 OK or yes, 2 cancel (Esc, the close box), 3 abort, 6 all, 7 no.
#pragma once
#ifdef _WIN32
#include <cstdint>

#include "swin/dialog.h"

// The static field `id` of an open dialog grows to its wrapped text, the dialog with it and
// the controls below it move down, within the work area.
void DW_grow_to_text(HWND dialog, int32_t id);

class C_DT_TOOLS;
class C_DT_EDIT;
class C_DT_LIST;
class C_DT_KEY;
class C_DT_TABLE;

// What the message dialogs share: the caller's title and text, and the control wrappers
// made when the window opens.
class C_DW_WM : public C_DIALOG {
public:
    ~C_DW_WM() override;
    // The caption, the text and the buttons' texts.
    int16_t init_dialog() override;

    // A button's id and its text.
    struct BUTTON {
        int32_t id;
        const char* text;
    };

protected:
    // `buttons` ends with id 0.
    C_DW_WM(HWND owner, int32_t template_id, const char* title, const char* text, const BUTTON* buttons);
    // The caption (when there is a title) and the text into static 100.
    void show_title_and_text();
    void set_static(int32_t id, const char* text);
    void set_button(int32_t id, const char* text);
    void set_buttons();
    C_DT_TOOLS* keep(C_DT_TOOLS* wrapper);

    const char* title;
    const char* text;
    const BUTTON* buttons;

private:
    enum { WRAPPERS = 6 };
    C_DT_TOOLS* wrappers[WRAPPERS] = {};
};

class C_DW_WM_YES : public C_DW_WM {
public:
    C_DW_WM_YES(HWND owner, const char* title, const char* text);

protected:
    const DIALOG_MAP_ROW* message_map() const override;
};

class C_DW_WM_YES_NO : public C_DW_WM {
public:
    C_DW_WM_YES_NO(HWND owner, const char* title, const char* text);

protected:
    const DIALOG_MAP_ROW* message_map() const override;
};

class C_DW_WM_YES_NO_ALL : public C_DW_WM {
public:
    C_DW_WM_YES_NO_ALL(HWND owner, const char* title, const char* text);

protected:
    const DIALOG_MAP_ROW* message_map() const override;
};

class C_DW_WM_YES_NO_CANCEL : public C_DW_WM {
public:
    C_DW_WM_YES_NO_CANCEL(HWND owner, const char* title, const char* text);

protected:
    const DIALOG_MAP_ROW* message_map() const override;
};

// The notice: always captioned "Oznámení".
class C_DW_WM_ANY_KEY : public C_DW_WM {
public:
    C_DW_WM_ANY_KEY(HWND owner, const char* text);

protected:
    const DIALOG_MAP_ROW* message_map() const override;
};

class C_DW_WM_ERROR : public C_DW_WM {
public:
    C_DW_WM_ERROR(HWND owner, const char* title, const char* text);
};

// A line of text into the caller's buffer of max_length + 1 bytes. O.K. on a blank field
// puts the default text (when there is one) into the field and keeps the dialog open.
class C_DW_WM_STRING : public C_DW_WM {
public:
    C_DW_WM_STRING(HWND owner, const char* title, const char* prompt, const char* default_text, char* buffer,
                   int32_t max_length);
    int16_t init_dialog() override;
    void accept();

protected:
    C_DW_WM_STRING(HWND owner, int32_t template_id, const char* title, const char* prompt,
                   const char* default_text, char* buffer, int32_t max_length);
    const DIALOG_MAP_ROW* message_map() const override;

    const char* default_text;
    char* buffer;
    int32_t max_length;
    bool prompted; // the template has a caption and a prompt field
    C_DT_EDIT* edit = nullptr;
};

// The same with an abort button (result 3).
class C_DW_WM_STRING_ABORT : public C_DW_WM_STRING {
public:
    C_DW_WM_STRING_ABORT(HWND owner, const char* title, const char* prompt, const char* default_text,
                         char* buffer, int32_t max_length);

protected:
    const DIALOG_MAP_ROW* message_map() const override;
};

// The line alone, in a box without a caption.
class C_DW_WM_MINI_STRING : public C_DW_WM_STRING {
public:
    C_DW_WM_MINI_STRING(HWND owner, const char* default_text, char* buffer, int32_t max_length);
};

// A choice from a list, in a box without a caption. Null entries of the array are not
// shown; the selection in and out counts the shown items.
class C_DW_WM_MINI_LIST : public C_DW_WM {
public:
    C_DW_WM_MINI_LIST(HWND owner, const char* const* items, int16_t count, int16_t* selection);
    int16_t init_dialog() override;
    void choose();

protected:
    const DIALOG_MAP_ROW* message_map() const override;

    const char* const* items;
    int16_t count;
    int16_t* selection;
    C_DT_LIST* list = nullptr;
};

// A key chosen by pressing it: the prompt with the current key's name, the key control
// showing it. O.K. or Enter in the control keeps the shown key in `key` (result 1).
class C_DW_WM_KB_CHAR : public C_DW_WM {
public:
    C_DW_WM_KB_CHAR(HWND owner, const char* title, const char* prompt, uint16_t key);
    int16_t init_dialog() override;
    void take_key();

    uint16_t key;

protected:
    const DIALOG_MAP_ROW* message_map() const override;

    C_DT_KEY* key_control = nullptr;
};

// A colour of the 16-colour scheme, in a box without a caption: each colour's name beside
// its swatch, the current one selected. O.K., Enter or a double click writes the chosen
// index (result 1).
class C_DW_WM_MINI_COLOR : public C_DW_WM {
public:
    C_DW_WM_MINI_COLOR(HWND owner, unsigned char* colour);
    int16_t init_dialog() override;
    void choose();

protected:
    const DIALOG_MAP_ROW* message_map() const override;

    unsigned char* colour;
    C_DT_TABLE* table = nullptr;
};
#endif
