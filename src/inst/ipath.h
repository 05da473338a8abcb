// Source and target paths as the user types them, brought to the one form that every
// path and record of an installation is built from, or refused with the reason in words.
#pragma once
#include <cstdint>
#include <string>

enum IPATH_RESULT {
    IPATH_OK,
    IPATH_EMPTY,
    IPATH_TOO_LONG,       // more than IFL_PATH_MAX characters, as typed or in the normal form
    IPATH_NO_DRIVE,       // does not begin with a drive letter and a colon
    IPATH_DRIVE_RELATIVE, // "C:KR\": relative to the drive's current directory
    IPATH_DEVICE,         // "\\?\..." or "\\.\...": the system's device namespace
    IPATH_NETWORK,        // "\\server\share\..."
    IPATH_BAD_NAME,       // a component Windows cannot hold as a directory name (see IFL_name_usable)
};

// Longest paths Windows handles without the long-path prefix: a file's full path, and a
// directory's (which must leave room for a file name of 8.3 characters).
enum { IPATH_FILE_MAX = 259, IPATH_DIR_MAX = 247 };

// The normal form of a typed path: "X:\" with the drive letter in upper case, the
// components joined by single backslashes, a backslash at the end. A forward slash counts
// as a backslash; empty and "." components are dropped, ".." goes one up (never above the
// root); blanks around a component and dots and blanks at its end are dropped, as Windows
// drops them. `out` holds IFL_PATH_MAX + 1 bytes; `bad` (the same size, optional) gets the
// component refused with IPATH_BAD_NAME. Gives an IPATH_RESULT; `out` is empty unless OK.
int16_t IPATH_normalise(const char* typed, char* out, char* bad = nullptr);

// The reason of a refusal, in words that follow "... není přípustná: ".
std::string IPATH_reason(int16_t result, const char* bad);

// The refusal's whole message: `what` ("Cílová cesta", "Zdrojová cesta"), the typed text
// (shortened in the middle when long) and the reason.
std::string IPATH_refusal(const char* what, const char* typed, int16_t result, const char* bad);

// A text of at most `max` characters: a longer one keeps its beginning and its end with
// "..." between them, so that a path keeps its drive and its file name.
std::string IPATH_shorten(const std::string& text, size_t max);

// Two normal forms that name the same place by their spelling (any case).
bool IPATH_same(const char* a, const char* b);
