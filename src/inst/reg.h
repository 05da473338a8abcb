// Text values in the registry; key paths and texts are CP1250.
#pragma once
#include <cstdint>

enum REG_ROOT { REG_HKCR = 1, REG_HKLM = 2, REG_HKCU = 3 };

int16_t REG_set_default(REG_ROOT root, const char* key, const char* text);
int16_t REG_set_value(REG_ROOT root, const char* key, const char* name, const char* text);
// A DWORD value, the key made when missing.
int16_t REG_set_number(REG_ROOT root, const char* key, const char* name, uint32_t number);
// Reads a text value (null name: the default value) into a buffer of limit + 1 bytes;
// 0 when the key or the value is missing.
int16_t REG_get_value(REG_ROOT root, const char* key, const char* name, char* buffer, int32_t limit);
int16_t REG_flush(REG_ROOT root);

// 1 for an extension the suite may own: 1 to 4 letters (Czech ones too) and digits, and none of the
// system's program, script, shell or installer types.
int16_t INST_extension_usable(const char* ext);
