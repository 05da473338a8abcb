/*
 * Writes and reads single registry values below three root keys, turning the callers' text into
 * the system's wide strings and back. Both kinds of write prepare their bytes and meet in set_raw,
 * which makes a missing key, while reading opens an existing key only. Each call opens the key it
 * needs, so the calls depend on no order, except that REG_flush belongs after the writes it is to
 * force to disk.
 */
#include <windows.h>

#include <cstring>
#include <cwchar>
#include <string>

#include "common/hold.h"
#include "common/wide.h"
#include "inst/reg.h"
#include "win/we.h"

static const char SRC[] = "inst";

// A value longer than this is not a text the installer wrote or can use.
enum { VALUE_BYTES_MAX = 65536 };

// A value outside the enumeration is reported and gives null, which the callers turn into 0 before
// they touch the registry.
static HKEY root_key(REG_ROOT root) {
    switch (root) {
    case REG_HKCR:
        return HKEY_CLASSES_ROOT;
    case REG_HKLM:
        return HKEY_LOCAL_MACHINE;
    case REG_HKCU:
        return HKEY_CURRENT_USER;
    }
    WE_switch_error(SRC, __LINE__);
    return nullptr;
}

int16_t REG_set_default(REG_ROOT root, const char* key, const char* text) {
    return REG_set_value(root, key, nullptr, text);
}

// Writes one value of a key made when missing.
static int16_t set_raw(REG_ROOT root, const char* key, const char* name, DWORD type, const BYTE* data, DWORD size) {
    HKEY base = root_key(root);
    if (!base) return 0;
    HOLD_KEY hk;
    DWORD disposition;
    wchar_t no_class[] = L"";
    if (RegCreateKeyExW(base, WIDE_w(key).c_str(), 0, no_class, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr,
                        hk.out(), &disposition) != ERROR_SUCCESS)
        return 0;
    std::wstring value_name = name ? WIDE_w(name) : std::wstring();
    return RegSetValueExW(hk.get(), name ? value_name.c_str() : nullptr, 0, type, data, size) == ERROR_SUCCESS ? 1 : 0;
}

int16_t REG_set_value(REG_ROOT root, const char* key, const char* name, const char* text) {
    if (WE_BROKEN(!key || !text)) return 0;
    std::wstring data = WIDE_w(text);
    // REG_SZ counts bytes, the terminating zero included.
    return set_raw(root, key, name, REG_SZ, (const BYTE*)data.c_str(), (DWORD)((data.size() + 1) * sizeof(wchar_t)));
}

int16_t REG_set_number(REG_ROOT root, const char* key, const char* name, uint32_t number) {
    if (WE_BROKEN(!key)) return 0;
    DWORD value = number;
    return set_raw(root, key, name, REG_DWORD, (const BYTE*)&value, sizeof value);
}

int16_t REG_get_value(REG_ROOT root, const char* key, const char* name, char* buffer, int32_t limit) {
    if (WE_BROKEN(!key || !buffer || limit < 0)) return 0;
    // Emptied before anything can fail: INST_target_forbidden ignores the result and looks only at
    // the buffer.
    buffer[0] = 0;
    HKEY base = root_key(root);
    if (!base) return 0;
    HOLD_KEY hk;
    if (RegOpenKeyExW(base, WIDE_w(key).c_str(), 0, KEY_QUERY_VALUE, hk.out()) != ERROR_SUCCESS) return 0;
    std::wstring value_name = name ? WIDE_w(name) : std::wstring();
    const wchar_t* wname = name ? value_name.c_str() : nullptr;
    DWORD type = 0, size = 0;
    std::wstring data;
    // The first query fetches only type and size, so a wrong kind or an oversized value is refused
    // before memory is taken.
    LONG rc = RegQueryValueExW(hk.get(), wname, nullptr, &type, nullptr, &size);
    if (rc == ERROR_SUCCESS && (type == REG_SZ || type == REG_EXPAND_SZ) && size <= VALUE_BYTES_MAX) {
        // Room for a terminator the stored data may lack.
        data.assign(size / sizeof(wchar_t) + 1, L'\0');
        // A value that has grown since the first query fails here with ERROR_MORE_DATA and counts
        // as unreadable.
        rc = RegQueryValueExW(hk.get(), wname, nullptr, &type, (BYTE*)&data[0], &size);
    } else if (rc == ERROR_SUCCESS) {
        rc = ERROR_INVALID_DATA;
    }
    hk.reset();
    if (rc != ERROR_SUCCESS) return 0;
    // Cuts the stored zero and the spare one, which would spoil the comparison below: "D32" stored
    // in 8 bytes gives 5 characters, cut to 3.
    data.resize(wcsnlen(data.c_str(), data.size()));
    if (type == REG_EXPAND_SZ) {
        // The count includes the terminating zero, and the bound is applied to characters here,
        // not bytes.
        DWORD n = ExpandEnvironmentStringsW(data.c_str(), nullptr, 0);
        if (!n || n > VALUE_BYTES_MAX) return 0;
        std::wstring expanded(n, L'\0');
        if (!ExpandEnvironmentStringsW(data.c_str(), &expanded[0], n)) return 0;
        expanded.resize(wcsnlen(expanded.c_str(), expanded.size()));
        data = expanded;
    }
    std::string text = WIDE_n(data.c_str());
    // A path the code page cannot hold, or one that does not fit, would name another place.
    if (WIDE_w(text.c_str()) != data || text.size() > (size_t)limit) return 0;
    // With a limit of 3, "C:\" fills 4 bytes with its zero; a fourth character would have been
    // refused above.
    memcpy(buffer, text.c_str(), text.size() + 1);
    return 1;
}

int16_t REG_flush(REG_ROOT root) {
    HKEY base = root_key(root);
    if (!base) return 0;
    return RegFlushKey(base) == ERROR_SUCCESS ? 1 : 0;
}
