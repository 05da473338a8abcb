/*
 * Turns a typed path into one fixed spelling that can be compared and joined as plain text, or
 * into a result code that the message functions put into words. IPATH_normalise judges how the
 * path begins, then walks its components with a stack and rebuilds the text from those left.
 * Success concerns the spelling alone and does not promise that the place exists.
 */
#include "inst/ipath.h"

#include <cstring>
#include <vector>

#include "common/st.h"
#include "inst/ifl.h"

static bool blank(char c) {
    return c == ' ' || c == '\t';
}

int16_t IPATH_normalise(const char* typed, char* out, char* bad) {
    out[0] = 0;
    if (bad) bad[0] = 0;
    if (!typed) return IPATH_EMPTY;
    // A text longer than any path is refused before it is looked at.
    size_t length = strnlen(typed, IFL_PATH_MAX + 1);
    // The bounded count stops one character past the limit, which is enough to refuse the text
    // without reading the rest of it.
    if (length > IFL_PATH_MAX) return IPATH_TOO_LONG;
    std::string p(typed, length);
    for (char& c : p)
        if (c == '/') c = '\\';
    size_t first = 0;
    while (first < p.size() && blank(p[first]))
        first++;
    p.erase(0, first);
    while (!p.empty() && blank(p.back()))
        p.pop_back();
    if (p.empty()) return IPATH_EMPTY;
    // This comes before the drive test, which would otherwise report these paths as lacking a
    // drive. Slashes are already converted, so "//server/x" lands here too.
    if (p.size() >= 2 && p[0] == '\\' && p[1] == '\\')
        return p.size() >= 4 && (p[2] == '?' || p[2] == '.') && p[3] == '\\' ? IPATH_DEVICE : IPATH_NETWORK;
    char letter = p[0];
    if (letter >= 'a' && letter <= 'z') letter = (char)(letter - 'a' + 'A');
    if (p.size() < 2 || p[1] != ':' || letter < 'A' || letter > 'Z') return IPATH_NO_DRIVE;
    if (p.size() < 3 || p[2] != '\\') return IPATH_DRIVE_RELATIVE;

    std::vector<std::string> parts;
    // A closing backslash leaves one last empty part at p.size(), which is dropped below.
    // "C:/a/../b" pushes "a", pops it, pushes "b" and ends as "C:\b\" with its backslash.
    for (size_t at = 3; at <= p.size();) {
        size_t end = p.find('\\', at);
        if (end == std::string::npos) end = p.size();
        std::string part = p.substr(at, end - at);
        at = end + 1;
        size_t begin = part.find_first_not_of(" \t");
        if (begin == std::string::npos) continue; // empty, or blanks alone
        part = part.substr(begin, part.find_last_not_of(" \t") - begin + 1);
        if (part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        // "." and ".." had to be handled before this trimming, which would empty them. A part such
        // as "..." does become empty and is refused; `bad` gets the untrimmed part, as the user
        // typed it.
        std::string kept = part;
        while (!kept.empty() && (kept.back() == '.' || kept.back() == ' '))
            kept.pop_back();
        if (kept.empty() || kept.size() > IFL_PATH_MAX || !IFL_name_usable(kept.c_str(), 0)) {
            if (bad) ST_copy(bad, part.c_str(), IFL_PATH_MAX);
            return IPATH_BAD_NAME;
        }
        parts.push_back(kept);
    }
    std::string normal = std::string(1, letter) + ":\\";
    for (const std::string& part : parts)
        normal += part + "\\";
    // Checked again because the closing backslash can add a character: a path typed at exactly the
    // limit without one no longer fits `out`.
    if (normal.size() > IFL_PATH_MAX) return IPATH_TOO_LONG;
    memcpy(out, normal.c_str(), normal.size() + 1);
    return IPATH_OK;
}

std::string IPATH_reason(int16_t result, const char* bad) {
    switch (result) {
    case IPATH_EMPTY:
        return "není zadána";
    case IPATH_TOO_LONG:
        return "je delší než " + std::to_string((int)IFL_PATH_MAX) + " znaků";
    case IPATH_NO_DRIVE:
        return "musí začínat písmenem disku a dvojtečkou (např. C:\\Korvan\\)";
    case IPATH_DRIVE_RELATIVE:
        return "za dvojtečkou musí následovat \\ (cesta od kořenového adresáře disku)";
    case IPATH_DEVICE:
        return "cesty tvaru \\\\?\\ a \\\\.\\ nejsou přípustné, zadejte cestu s písmenem disku";
    case IPATH_NETWORK:
        return "síťová cesta není přípustná, zadejte cestu s písmenem disku";
    case IPATH_BAD_NAME:
        return "jméno \"" + IPATH_shorten(bad ? bad : "", 60) +
               "\" nemůže být jménem adresáře (zakázané znaky nebo jméno zařízení)";
    }
    return "";
}

std::string IPATH_refusal(const char* what, const char* typed, int16_t result, const char* bad) {
    return std::string(what) + " " + IPATH_shorten(typed ? typed : "", 120) + " není přípustná: " + IPATH_reason(result, bad) + ".";
}

std::string IPATH_shorten(const std::string& text, size_t max) {
    if (text.size() <= max || max < 5) return text.substr(0, max);
    // With max 10 the head gets 3 characters and the tail 4, so "C:\Korvan\EXE" becomes
    // "C:\...\EXE".
    size_t head = (max - 3) / 2, tail = max - 3 - head;
    return text.substr(0, head) + "..." + text.substr(text.size() - tail);
}

bool IPATH_same(const char* a, const char* b) {
    if (!a || !b) return false;
    // Only letter case is levelled, so both texts must be normal forms already: "C:\A" and "C:\A\"
    // count as different.
    char ua[IFL_PATH_MAX + 1], ub[IFL_PATH_MAX + 1];
    ST_copy(ua, a, IFL_PATH_MAX);
    ST_copy(ub, b, IFL_PATH_MAX);
    ST_upper(ua);
    ST_upper(ub);
    return strcmp(ua, ub) == 0;
}
