// The bitmap control.
#include "swin2/ucc_bmp.h"

#include <cstring>

#include "common/fe.h"
#include "common/file.h"
#include "common/hold.h"
#include "common/mm.h"
#include "common/st.h"
#include "swin/ucc.h"
#include "swin/wgd.h"
#include "win/we.h"

// Shows a .BMP picture stretched to a window, keeping its proportions on request. The set-image
// message stores the name, drops the old bitmap and loads the file into memory, where its layout
// is checked before GDI makes a device bitmap of it. When loading fails or no name is given, the
// default picture takes its place and is_default records that. Painting only reads the held
// bitmap, so set_image and the aspect message invalidate the window after a change.
static const char SRC[] = "..\\swin2\\ucc_bmp";

C_UCC_BMP* UCC_BMP_of(HWND w) { return UCC_object<C_UCC_BMP>(w); }

// The file's bytes as far as its header says it reaches, when that is within the file.
static uint8_t* read_file(FILE_OBJ* f, uint32_t* size) {
    int32_t real = FILE_size(f); // leaves the file at its end
    uint8_t header[UCC_BMP_FILE_HEADER];
    if (real < UCC_BMP_FILE_HEADER || !FILE_seek(f, 0) || !FILE_read(f, header, UCC_BMP_FILE_HEADER)) return nullptr;
    if ((header[0] | header[1] << 8) != UCC_BMP_TYPE) return nullptr;
    // The length is little-endian in bytes 2 to 5: 0x36 0x10 0 0 gives 4150. The last byte is
    // widened to unsigned first, because a value of 128 or more shifted by 24 would not fit an
    // int.
    uint32_t declared = header[2] | header[3] << 8 | header[4] << 16 | (uint32_t)header[5] << 24;
    // A header that claims more than the file holds is damaged: nothing is allocated for it.
    if (declared <= UCC_BMP_FILE_HEADER || declared > (uint32_t)real) return nullptr;
    // The cast cannot overflow, as declared is at most real, which is a positive int32_t.
    uint8_t* data = (uint8_t*)MM_alloc((int32_t)declared, SRC, __LINE__);
    if (!data) return nullptr;
    // The first 14 bytes have already been read, so they are copied and reading goes on behind
    // them: 4136 more bytes for a file of 4150.
    memcpy(data, header, UCC_BMP_FILE_HEADER);
    if (!FILE_read(f, data + UCC_BMP_FILE_HEADER, (int32_t)(declared - UCC_BMP_FILE_HEADER))) {
        MM_free(data, SRC, __LINE__);
        return nullptr;
    }
    *size = declared;
    return data;
}

HBITMAP UCC_BMP_load(const char* name) {
    if (WE_BROKEN(!name)) return nullptr;
    if (!FE_exists(name)) {
        WE_message_f("Chybí soubor : %s", name);
        return nullptr;
    }
    FILE_OBJ* f = nullptr;
    if (!FILE_new(f, name)) return nullptr;
    uint8_t* data = nullptr;
    uint32_t size = 0;
    if (FILE_open(f, FILE_BIN_READ)) {
        data = read_file(f, &size);
        FILE_close(f, 0);
    }
    FILE_delete(f);
    if (!data) return nullptr;
    HBITMAP bitmap = nullptr;
    UCC_BMP_LAYOUT layout;
    // CreateDIBitmap gets bare pointers and no length, so the layout must pass the check before
    // any offset is used.
    if (UCC_BMP_check(data, size, &layout)) {
        WINDOW_DC screen(nullptr);
        const BITMAPINFO* info = (const BITMAPINFO*)(data + layout.info_offset);
        bitmap = CreateDIBitmap(screen.get(), &info->bmiHeader, CBM_INIT, data + layout.bits_offset, info,
                                DIB_RGB_COLORS);
    }
    // The pixels have been copied into the device bitmap by now; freeing the data earlier would
    // leave info and the pixel pointer dangling.
    MM_free(data, SRC, __LINE__);
    return bitmap;
}

// The program's picture 434 when it has one; otherwise a small grey frame with a cross.
static HBITMAP default_picture() {
    HINSTANCE instance = WGD_app ? WGD_app->instance : GetModuleHandleW(nullptr);
    HBITMAP b = LoadBitmapW(instance, MAKEINTRESOURCEW(UCC_BMP_DEFAULT));
    if (b) return b;
    WINDOW_DC screen(nullptr);
    MEMORY_DC dc(screen.get());
    b = CreateCompatibleBitmap(screen.get(), 16, 16);
    if (!b || !dc) return b;
    SELECT_SCOPE selected(dc.get(), b);
    RECT r = {0, 0, 16, 16};
    FillRect(dc.get(), &r, GetSysColorBrush(COLOR_BTNFACE));
    FrameRect(dc.get(), &r, GetSysColorBrush(COLOR_BTNSHADOW));
    SELECT_SCOPE pen(dc.get(), GetStockObject(BLACK_PEN));
    // LineTo leaves out its end point, so the strokes run from 3,3 to 12,12 and from 12,3 to 3,12,
    // a symmetric cross.
    MoveToEx(dc.get(), 3, 3, nullptr);
    LineTo(dc.get(), 13, 13);
    MoveToEx(dc.get(), 12, 3, nullptr);
    LineTo(dc.get(), 2, 13);
    return b;
}

static void replace(C_UCC_BMP* c, HBITMAP b, int16_t is_default) {
    c->bitmap.reset(b);
    c->is_default = is_default;
}

static int16_t set_image(C_UCC_BMP* c, const char* name) {
    ST_copy(c->file_name, name ? name : "", UCC_BMP_NAME_MAX);
    // The old picture goes before the new one is loaded, so the two are not held at the same time.
    replace(c, nullptr, 0);
    HBITMAP b = c->file_name[0] ? UCC_BMP_load(c->file_name) : nullptr;
    if (!b) {
        replace(c, default_picture(), 1);
        InvalidateRect(c->window, nullptr, TRUE);
        return 0;
    }
    replace(c, b, 0);
    InvalidateRect(c->window, nullptr, TRUE);
    return 1;
}

// Scales the picture until one side meets the client area. A 100 by 50 picture in a 100 by 200
// client compares 20000 with 5000, so the width decides and the result is 100 by 50. A 100 by 100
// picture in a 200 by 100 client compares 10000 with 20000, so the height decides and the result
// is 100 by 100. A zero side gives the client size back, which also keeps the divisions from a
// zero divisor.
SIZE UCC_BMP_fit(SIZE client, SIZE picture, int16_t keep_aspect) {
    if (!keep_aspect || !client.cx || !client.cy || !picture.cx || !picture.cy) return client;
    // Heights over widths compared without division: client.cy/client.cx > picture.cy/picture.cx.
    if ((int64_t)client.cy * picture.cx > (int64_t)picture.cy * client.cx)
        return SIZE{client.cx, (LONG)((int64_t)client.cx * picture.cy / picture.cx)};
    return SIZE{(LONG)((int64_t)client.cy * picture.cx / picture.cy), client.cy};
}

static void paint(C_UCC_BMP* c) {
    PAINT_SCOPE p(c->window);
    if (!c->bitmap) return;
    BITMAP b;
    if (!GetObjectW(c->bitmap.get(), sizeof b, &b)) return;
    RECT r;
    GetClientRect(c->window, &r);
    SIZE to = UCC_BMP_fit(SIZE{r.right, r.bottom}, SIZE{b.bmWidth, b.bmHeight}, c->keep_aspect);
    MEMORY_DC source(p.get());
    SELECT_SCOPE selected(source.get(), c->bitmap.get());
    SetStretchBltMode(p.get(), HALFTONE);
    // Setting the HALFTONE mode calls for the brush origin to be set again, or the brush pattern
    // may be misaligned.
    SetBrushOrgEx(p.get(), 0, 0, nullptr);
    // MERGECOPY combines the source with the current brush by AND; a fresh device context has a
    // white brush, which leaves the picture unchanged.
    StretchBlt(p.get(), 0, 0, to.cx, to.cy, source.get(), 0, 0, b.bmWidth, b.bmHeight, MERGECOPY);
}

static int16_t create(C_UCC_BMP* c) {
    replace(c, default_picture(), 1);
    return 1;
}

static void destroy(C_UCC_BMP* c) {
    replace(c, nullptr, 0);
}

static LRESULT handle(C_UCC_BMP* c, UINT message, WPARAM wparam, LPARAM lparam) {
    HWND w = c->window;
    switch (message) {
    case WM_PAINT:
        paint(c);
        return 0;
    case WM_GETDLGCODE:
        return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case UCC_BMP_SET_IMAGE:
        return set_image(c, (const char*)lparam);
    case UCC_BMP_CLEAR_IMAGE:
        // The 0 that set_image returns for a null name means that the default picture is shown,
        // which is the wanted outcome here, so 1 is returned.
        set_image(c, nullptr);
        return 1;
    case UCC_BMP_KEEP_ASPECT:
        if (c->keep_aspect != (int16_t)wparam) {
            c->keep_aspect = (int16_t)wparam;
            // The erase flag matters: a picture that keeps its proportions may cover less than
            // before, and paint does not touch the rest.
            InvalidateRect(w, nullptr, TRUE);
        }
        return 1;
    }
    return DefWindowProcW(w, message, wparam, lparam);
}

static const UCC_KIND<C_UCC_BMP> KIND = {SRC, create, destroy, handle};

LRESULT CALLBACK UCC_BMP_proc(HWND w, UINT message, WPARAM wparam, LPARAM lparam) {
    return UCC_procedure<C_UCC_BMP, KIND>(w, message, wparam, lparam);
}
