// Drives the table control's data model with arbitrary operations: cells set by key (far
// columns included), sort types and priorities, sorting, keyboard search, column counts,
// row placing, column fitting and clearing. After every step the index finds every row at
// its display position; a sort keeps the same rows and sorting again changes nothing; the
// geometry adds up.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "fuzz_support.h"
#include "swin/ucc_tab.h"

namespace {

struct INPUT {
    const uint8_t* data;
    size_t size, at;
    bool more() const { return at < size; }
    uint8_t byte() { return at < size ? data[at++] : 0; }
    uint16_t word() { return (uint16_t)(byte() | byte() << 8); }
    std::string text() {
        size_t n = byte() % 24;
        std::string s;
        while (n-- && more()) {
            char c = (char)byte();
            if (c) s += c;
        }
        return s;
    }
};

// A data key, now and then the header's or the footer's.
uint32_t key_of(INPUT& in) {
    uint8_t b = in.byte();
    return b == 0xFF ? TAB_HEADER_KEY : b == 0xFE ? TAB_FOOTER_KEY : b % 48;
}

// Mostly near columns; one row in eight reaches the far end of what a message can name.
int32_t column_of(INPUT& in, uint32_t key) {
    uint16_t w = in.word();
    return key < 6 && (w & 0x8000) ? 0xFFFF - (w & 3) : w % 24;
}

std::vector<uint32_t> keys(const TAB_MODEL& m) {
    std::vector<uint32_t> k;
    for (int32_t i = 0; i < m.row_count; i++) k.push_back(m.rows[i]->key);
    return k;
}

void check_index(TAB_MODEL& m) {
    for (int32_t i = 0; i < m.row_count; i++) {
        C_UCC_TABLE_ROW* r = m.rows[i];
        FUZZ_CHECK(TAB_row(&m, r->key) == r && TAB_position(&m, r->key) == i && TAB_row_at(&m, i) == r);
        FUZZ_CHECK(r->cell_count >= 0 && r->cell_count <= r->cell_capacity);
    }
    FUZZ_CHECK(TAB_row_at(&m, m.row_count) == nullptr && TAB_row_at(&m, -1) == nullptr);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool ready = (FUZZ_setup("tab_fuzz"), true);
    (void)ready;
    if (size > 2000) return 0;
    FUZZ_reports().clear();
    FUZZ_reports().internal_allowed = true; // a reserved sort type is reported as one
    TAB_MODEL m;
    FUZZ_CHECK(TAB_model_create(&m) == 1);
    INPUT in = {data, size, 0};
    while (in.more()) {
        switch (in.byte() % 8) {
        case 0: {
            uint32_t key = key_of(in);
            int32_t column = column_of(in, key);
            std::string text = in.text();
            FUZZ_CHECK(TAB_set_text(&m, key, column, text.empty() ? nullptr : text.c_str()) == 1);
            C_TABLE_ITEM* c = TAB_cell(TAB_row(&m, key), column);
            FUZZ_CHECK(c && c->text && strcmp(c->text, text.empty() ? " " : text.c_str()) == 0);
            break;
        }
        case 1: {
            uint32_t key = in.byte() % 8; // a row that may reach the far columns
            TAB_COLUMN* c = TAB_make_column(&m, column_of(in, key));
            FUZZ_CHECK(c);
            c->sort_type = (int16_t)(in.byte() % 15);
            c->sort_priority = in.byte() % 6;
            m.reserved_reported = 0;
            break;
        }
        case 2: {
            std::vector<uint32_t> before = keys(m);
            TAB_sort(&m);
            std::vector<uint32_t> once = keys(m);
            FUZZ_CHECK(std::multiset<uint32_t>(before.begin(), before.end()) ==
                       std::multiset<uint32_t>(once.begin(), once.end()));
            TAB_sort(&m);
            FUZZ_CHECK(keys(m) == once);
            break;
        }
        case 3: {
            int32_t column = in.byte() % 24;
            std::string search = in.text();
            uint8_t flags = in.byte();
            int32_t p = TAB_search(&m, column, search.c_str(), flags & 1, flags & 2, flags & 4);
            FUZZ_CHECK(p >= -1 && p < m.row_count);
            if (p >= 0) FUZZ_CHECK(TAB_cell(m.rows[p], column) != nullptr);
            break;
        }
        case 4: {
            m.show_header = in.byte() & 1;
            m.show_footer = in.byte() & 1;
            int32_t n = TAB_count_columns(&m), most = 0;
            for (int32_t i = 0; i < m.row_count; i++) most = std::max(most, m.rows[i]->cell_count);
            if (m.show_header) most = std::max(most, m.header->cell_count);
            if (m.show_footer) most = std::max(most, m.footer->cell_count);
            FUZZ_CHECK(n == most && m.used_columns == n);
            break;
        }
        case 5: {
            int32_t line = in.byte() % 40 + 1, y = 0;
            int32_t total = TAB_place_rows(&m, line);
            for (int32_t i = 0; i < m.row_count; i++) {
                const C_UCC_TABLE_ROW* r = m.rows[i];
                FUZZ_CHECK(r->top == y && r->height >= line && r->bottom == r->top + r->height);
                y = r->bottom;
            }
            FUZZ_CHECK(total == y);
            break;
        }
        case 6: {
            TAB_count_columns(&m);
            if (m.used_columns <= 0 || m.used_columns > 64) break; // fitting is for columns a window shows
            TAB_make_column(&m, m.used_columns - 1);
            for (int32_t i = 0; i < m.used_columns; i++) m.columns[i].real_width = in.byte();
            int32_t width = in.word() % 4000 + 2;
            TAB_fit_columns(&m, width);
            int64_t sum = 0;
            for (int32_t i = 0; i < m.used_columns; i++) sum += m.columns[i].width;
            FUZZ_CHECK(sum == width - 2);
            break;
        }
        case 7:
            TAB_clear(&m, in.byte() & 1);
            FUZZ_CHECK(m.row_count == 0);
            break;
        }
        check_index(m);
    }
    TAB_model_destroy(&m);
    FUZZ_CHECK(FUZZ_reports().errors == 0);
    return 0;
}
