// The table control's data model: rows and cells, the index of rows by key, the row
// comparison of every sort type, the stable sort and the keyboard search's matching.
#include "swin/ucc_tab.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "common/cz.h"
#include "common/date.h"
#include "common/mm.h"
#include "common/st.h"
#include "win/we.h"

// Keeps a table in memory as an array of separately allocated rows, each with an array of cell
// pointers, beside a hash index that finds a row by its key. The header and footer are rows too,
// but stand outside both the array and the index. Sorting reorders only the row array; placing
// then gives rows their vertical extents, on which scrolling, hit testing and rectangles rely. So
// after a change the order is count or sort, place rows, then use the view functions. Cells own
// their text and pictures, and making a cell or row twice returns the existing one.
static const char SRC[] = "..\\swin\\ucc_tab";

enum { ROWS_AT_START = 100, ROWS_STEP = 20, CELLS_AT_START = 8, CELLS_STEP = 2, COLUMNS_AT_START = 8 };

// A zeroed block of `count` elements, or null after the out-of-memory message.
template <class T> static T* zeroed(int32_t count, int line) {
    T* p = (T*)MM_calloc(count, (int32_t)sizeof(T), SRC, line);
    if (!p) WE_no_memory();
    return p;
}

// Grows an array to `capacity` elements, the new ones zeroed; 0 without memory (the old
// array stays).
template <class T> static int16_t grow(T*& array, int32_t old_capacity, int32_t capacity, int line) {
    T* bigger = zeroed<T>(capacity, line);
    if (!bigger) return 0;
    if (array) {
        // The elements are moved as raw bytes, so this serves only pointers and plain structures.
        // The old block is freed here, and pointers into it die with it.
        memcpy(bigger, array, sizeof(T) * (size_t)old_capacity);
        MM_free(array, SRC, line);
    }
    array = bigger;
    return 1;
}

// ---------------------------------------------------------------------------
// Index of rows by key: open addressing, at most half full.

static uint32_t slot_of(uint32_t key, int32_t capacity) {
    // The mask works only if the capacity is a power of two, which 256 and its doublings are. The
    // factor ends in the byte B1, so with 256 slots key 1 goes to slot 177; key 257 also lands
    // there and moves on to 178.
    return (key * 2654435761u) & (uint32_t)(capacity - 1);
}

// Does not look for a duplicate key and needs a free slot to end its loop. Callers keep both
// rules: the key was looked up before, and the index is at most half full.
static void index_put(TAB_MODEL* m, C_UCC_TABLE_ROW* r) {
    uint32_t i = slot_of(r->key, m->index_capacity);
    while (m->index[i]) i = (i + 1) & (uint32_t)(m->index_capacity - 1);
    m->index[i] = r;
}

static int16_t index_rebuild(TAB_MODEL* m, int32_t capacity) {
    // The new index is allocated before the old one goes, so a failure leaves the old one in use.
    // The capacity must be stored before the rows are put in, since index_put reads it.
    C_UCC_TABLE_ROW** fresh = zeroed<C_UCC_TABLE_ROW*>(capacity, __LINE__);
    if (!fresh) return 0;
    if (m->index) MM_free(m->index, SRC, __LINE__);
    m->index = fresh;
    m->index_capacity = capacity;
    for (int32_t i = 0; i < m->row_count; i++) index_put(m, m->rows[i]);
    return 1;
}

// ---------------------------------------------------------------------------
// Rows and cells.

static C_UCC_TABLE_ROW* new_row(uint32_t key) {
    C_UCC_TABLE_ROW* r = zeroed<C_UCC_TABLE_ROW>(1, __LINE__);
    if (!r) return nullptr;
    r->key = key;
    r->cells = zeroed<C_TABLE_ITEM*>(CELLS_AT_START, __LINE__);
    if (!r->cells) {
        MM_free(r, SRC, __LINE__);
        return nullptr;
    }
    r->cell_capacity = CELLS_AT_START;
    return r;
}

// The pointer is passed by reference and ends null. A picture is released only if the model has a
// release function; without one it is left to whoever made it.
static void free_cell(TAB_MODEL* m, C_TABLE_ITEM*& c) {
    if (!c) return;
    ST_free(c->text);
    if (c->picture && m->release_picture) m->release_picture(c->picture);
    MM_free(c, SRC, __LINE__);
    c = nullptr;
}

// The cell array and its capacity stay, so an emptied header or footer can be filled again without
// a new allocation.
static void empty_row(TAB_MODEL* m, C_UCC_TABLE_ROW* r) {
    if (!r) return;
    for (int32_t i = 0; i < r->cell_count; i++) free_cell(m, r->cells[i]);
    r->cell_count = 0;
}

static void free_row(TAB_MODEL* m, C_UCC_TABLE_ROW*& r) {
    if (!r) return;
    empty_row(m, r);
    MM_free(r->cells, SRC, __LINE__);
    MM_free(r, SRC, __LINE__);
    r = nullptr;
}

// Wipes the model first, so release_picture has to be set after this call, and a model in use must
// be destroyed before it is created again.
int16_t TAB_model_create(TAB_MODEL* m) {
    if (WE_BROKEN(!m)) return 0;
    *m = {};
    m->rows = zeroed<C_UCC_TABLE_ROW*>(ROWS_AT_START, __LINE__);
    m->columns = zeroed<TAB_COLUMN>(COLUMNS_AT_START, __LINE__);
    m->header = new_row(TAB_HEADER_KEY);
    m->footer = new_row(TAB_FOOTER_KEY);
    // All parts are tried before the test, so TAB_model_destroy must cope with any of them being
    // null. The row count is still 0 here, and no row is touched.
    if (!m->rows || !m->columns || !m->header || !m->footer || !index_rebuild(m, 256)) {
        TAB_model_destroy(m);
        return 0;
    }
    m->row_capacity = ROWS_AT_START;
    m->column_capacity = COLUMNS_AT_START;
    for (int32_t i = 0; i < COLUMNS_AT_START; i++) {
        m->columns[i].width = TAB_NEW_WIDTH;
        m->columns[i].real_width = TAB_NEW_WIDTH;
    }
    return 1;
}

void TAB_model_destroy(TAB_MODEL* m) {
    if (!m) return;
    TAB_clear(m, true);
    free_row(m, m->header);
    free_row(m, m->footer);
    if (m->rows) MM_free(m->rows, SRC, __LINE__);
    if (m->columns) MM_free(m->columns, SRC, __LINE__);
    if (m->index) MM_free(m->index, SRC, __LINE__);
    void (*release)(void*) = m->release_picture;
    *m = {};
    m->release_picture = release;
}

void TAB_clear(TAB_MODEL* m, bool all) {
    if (WE_BROKEN(!m)) return;
    for (int32_t i = 0; i < m->row_count; i++) free_row(m, m->rows[i]);
    m->row_count = 0;
    // Emptied together with the rows, or lookups would follow pointers to freed rows. The
    // capacities are kept for refilling.
    if (m->index) memset(m->index, 0, sizeof(*m->index) * (size_t)m->index_capacity);
    if (all) {
        empty_row(m, m->header);
        empty_row(m, m->footer);
    }
}

C_UCC_TABLE_ROW* TAB_row(TAB_MODEL* m, uint32_t key) {
    if (WE_BROKEN(!m)) return nullptr;
    if (key == TAB_HEADER_KEY) return m->header;
    if (key == TAB_FOOTER_KEY) return m->footer;
    if (!m->index) return nullptr;
    // The search may stop at the first empty slot because rows are never taken out of the index
    // singly, so no gap can open within a run of collided keys.
    for (uint32_t i = slot_of(key, m->index_capacity); m->index[i]; i = (i + 1) & (uint32_t)(m->index_capacity - 1))
        if (m->index[i]->key == key) return m->index[i];
    return nullptr;
}

C_UCC_TABLE_ROW* TAB_make_row(TAB_MODEL* m, uint32_t key) {
    C_UCC_TABLE_ROW* r = TAB_row(m, key);
    if (r || !m || !m->rows) return r;
    if (m->row_count == m->row_capacity) {
        // Grown by a part of what is there, so that large tables fill in linear time.
        int32_t more = std::max<int32_t>(ROWS_STEP, m->row_capacity / 2);
        // The capacity is raised only once the larger array exists. From 100 it goes to 150, then
        // to 225.
        if (!grow(m->rows, m->row_capacity, m->row_capacity + more, __LINE__)) return nullptr;
        m->row_capacity += more;
    }
    // Counts the row about to be added: with 256 slots the 128th row still fits, and the 129th
    // doubles the index to 512. This comes before the row is made, so a failure leaves no row
    // outside the index.
    if ((m->row_count + 1) * 2 > m->index_capacity && !index_rebuild(m, m->index_capacity * 2)) return nullptr;
    r = new_row(key);
    if (!r) return nullptr;
    m->rows[m->row_count++] = r;
    index_put(m, r);
    return r;
}

int32_t TAB_position(const TAB_MODEL* m, uint32_t key) {
    if (WE_BROKEN(!m)) return -1;
    for (int32_t i = 0; i < m->row_count; i++)
        if (m->rows[i]->key == key) return i;
    return -1;
}

C_UCC_TABLE_ROW* TAB_row_at(const TAB_MODEL* m, int32_t position) {
    if (!m || position < 0 || position >= m->row_count) return nullptr;
    return m->rows[position];
}

// Null means either a column beyond the row's cells or a gap within them, so callers must test the
// result even for a column below cell_count.
C_TABLE_ITEM* TAB_cell(const C_UCC_TABLE_ROW* r, int32_t column) {
    if (!r || column < 0 || column >= r->cell_count) return nullptr;
    return r->cells[column];
}

C_TABLE_ITEM* TAB_make_cell(TAB_MODEL* m, C_UCC_TABLE_ROW* r, int32_t column) {
    if (WE_BROKEN(!m || !r || column < 0 || column > 0xFFFF)) return nullptr;
    C_TABLE_ITEM* c = TAB_cell(r, column);
    if (c) return c;
    if (column >= r->cell_capacity) {
        // With 8 places, column 8 gives room for 10 and column 20 gives room for 21.
        int32_t capacity = std::max(column + 1, r->cell_capacity + CELLS_STEP);
        if (!grow(r->cells, r->cell_capacity, capacity, __LINE__)) return nullptr;
        r->cell_capacity = capacity;
    }
    // The column record is made before the cell, so that every cell in the model has one, and a
    // failure here adds no cell.
    if (!TAB_make_column(m, column)) return nullptr;
    c = zeroed<C_TABLE_ITEM>(1, __LINE__);
    if (!c) return nullptr;
    c->enabled = 1;
    c->palette_index = -1;
    r->cells[column] = c;
    // The count is one past the highest cell made. In a new row, making column 3 sets it to 4
    // while cells 0 to 2 stay null.
    if (column >= r->cell_count) r->cell_count = column + 1;
    return c;
}

// The result points into the column array, which a later call may replace while growing; do not
// hold it across the making of cells or columns.
TAB_COLUMN* TAB_make_column(TAB_MODEL* m, int32_t column) {
    if (WE_BROKEN(!m || !m->columns || column < 0 || column > 0xFFFF)) return nullptr;
    if (column >= m->column_capacity) {
        int32_t capacity = std::max(column + 1, m->column_capacity + 2);
        if (!grow(m->columns, m->column_capacity, capacity, __LINE__)) return nullptr;
        // The new columns arrive zeroed and need the default width, just as the first ones do at
        // creation.
        for (int32_t i = m->column_capacity; i < capacity; i++) {
            m->columns[i].width = TAB_NEW_WIDTH;
            m->columns[i].real_width = TAB_NEW_WIDTH;
        }
        m->column_capacity = capacity;
    }
    return &m->columns[column];
}

int16_t TAB_set_text(TAB_MODEL* m, uint32_t key, int32_t column, const char* text) {
    C_UCC_TABLE_ROW* r = TAB_make_row(m, key);
    C_TABLE_ITEM* c = r ? TAB_make_cell(m, r, column) : nullptr;
    if (!c) return 0;
    char* copy = nullptr;
    // The copy is made before the old text is freed: a failure keeps the old text, and the caller
    // may pass the cell's own text. Null text is stored as one space.
    if (!ST_dup(text ? text : " ", &copy)) return 0;
    ST_free(c->text);
    c->text = copy;
    return 1;
}

// The header and footer count only while they are shown. The result is also kept in used_columns,
// which sorting, fitting and the view functions take as their limit, so it must be refreshed when
// cells are added or removed.
int32_t TAB_count_columns(TAB_MODEL* m) {
    if (WE_BROKEN(!m)) return 0;
    int32_t n = 0;
    for (int32_t i = 0; i < m->row_count; i++) n = std::max(n, m->rows[i]->cell_count);
    if (m->show_header && m->header) n = std::max(n, m->header->cell_count);
    if (m->show_footer && m->footer) n = std::max(n, m->footer->cell_count);
    m->used_columns = n;
    return n;
}

// ---------------------------------------------------------------------------
// Sorting.

namespace {
struct SORT_KEY {
    int32_t column;
    int16_t type;
};
// The key columns in priority order; a reserved type is left out.
struct SORT_PLAN {
    SORT_KEY keys[64];
    int32_t count;
};
} // namespace

static void plan_keys(const TAB_MODEL* m, SORT_PLAN* plan, bool report) {
    // One pass over the columns, then the few keys in order: columns reach 65,535, so no
    // scan of every column for every priority. A priority held by several columns is the
    // first one's.
    plan->count = 0;
    int32_t used = std::min(m->used_columns, m->column_capacity);
    std::vector<std::pair<int32_t, int32_t>> keys; // priority, column
    for (int32_t c = 0; c < used; c++) {
        int32_t p = m->columns[c].sort_priority;
        // A priority of 0, or one above the number of columns in use, makes no key.
        if (p >= 1 && p <= used) keys.push_back({p, c});
    }
    std::sort(keys.begin(), keys.end());
    for (size_t i = 0; i < keys.size() && plan->count < 64; i++) {
        // With priorities 2, 1, 2 in columns 0 to 2, the sorted pairs are (1,1), (2,0), (2,2) and
        // the plan is column 1, then column 0. A reserved column that comes first still shuts out
        // the others with its priority.
        if (i > 0 && keys[i].first == keys[i - 1].first) continue;
        int32_t c = keys[i].second;
        if (m->columns[c].sort_type == TAB_SORT_RESERVED) {
            if (report) WE_internal_error(SRC, __LINE__);
        } else {
            plan->keys[plan->count++] = {c, m->columns[c].sort_type};
        }
    }
}

static long integer_of(const char* text) {
    return strtol(text, nullptr, 10); // out-of-range values stop at the long's limits
}

typedef int16_t (*DATE_READER)(DATE_stamp*, const char*);
// Indexed by the sort type less TAB_SORT_NAME_DATE_TIME, so the order here must match the order of
// those types, and the types must stay consecutive.
static const DATE_READER DATE_READERS[] = {DATE_read_name_date_time, DATE_read_date_time, DATE_read_name_date,
                                           DATE_read_date, DATE_read_time};

static int sign(long long v) { return v < 0 ? -1 : v > 0 ? 1 : 0; }

static int compare_cells(int16_t type, const C_TABLE_ITEM* a, const C_TABLE_ITEM* b) {
    switch (type) {
    case TAB_SORT_COLOUR:
        return a->colour < b->colour ? -1 : a->colour > b->colour;
    case TAB_SORT_CHECKED:
        // The operands are swapped so that checked cells come first: a checked against an
        // unchecked one gives 0 - 1 = -1. Pictures work the same way, cells that have one going
        // before those without.
        return sign((long long)(b->check != 0) - (a->check != 0));
    case TAB_SORT_PICTURE:
        return sign((long long)(b->picture != nullptr) - (a->picture != nullptr));
    }
    if (!a->text || !b->text) return 0;
    switch (type) {
    case TAB_SORT_CZ:
        return sign(ST_compare_cz(a->text, b->text));
    case TAB_SORT_CZ_AMP:
        return sign(ST_compare_cz_amp(a->text, b->text));
    case TAB_SORT_NUMBERED:
        return sign(ST_compare_numbered(a->text, b->text));
    case TAB_SORT_INTEGER: {
        long x = integer_of(a->text), y = integer_of(b->text);
        // Compared rather than subtracted, because the difference of two longs near opposite
        // limits would overflow.
        return x < y ? -1 : x > y;
    }
    case TAB_SORT_NAME_DATE_TIME:
    case TAB_SORT_DATE_TIME:
    case TAB_SORT_NAME_DATE:
    case TAB_SORT_DATE:
    case TAB_SORT_TIME: {
        DATE_READER read = DATE_READERS[type - TAB_SORT_NAME_DATE_TIME];
        DATE_stamp x = {}, y = {};
        read(&x, a->text);
        read(&y, b->text);
        return DATE_stamp_compare(&x, &y);
    }
    }
    return 0;
}

static int compare_planned(const SORT_PLAN& plan, const C_UCC_TABLE_ROW* a, const C_UCC_TABLE_ROW* b) {
    for (int32_t i = 0; i < plan.count; i++) {
        const C_TABLE_ITEM* x = TAB_cell(a, plan.keys[i].column);
        const C_TABLE_ITEM* y = TAB_cell(b, plan.keys[i].column);
        if (!x || !y) continue;
        int r = compare_cells(plan.keys[i].type, x, y);
        if (r) return r;
    }
    return 0;
}

// Uses the used_columns of the last count and does not count again. The plan is built anew at each
// call, so this suits single comparisons; TAB_sort builds it once.
int TAB_compare_rows(const TAB_MODEL* m, const C_UCC_TABLE_ROW* a, const C_UCC_TABLE_ROW* b) {
    if (WE_BROKEN(!m || !a || !b)) return 0;
    SORT_PLAN plan;
    plan_keys(m, &plan, false);
    return compare_planned(plan, a, b);
}

namespace {
// One row's value in one key column, read once before sorting: numbers and dates are not
// read again for every comparison.
struct SORT_VALUE {
    const C_TABLE_ITEM* cell;
    long number;
    DATE_stamp stamp;
};
} // namespace

static bool is_date(int16_t type) { return type >= TAB_SORT_NAME_DATE_TIME && type <= TAB_SORT_TIME; }

// Expects a zeroed value: fields that the type does not use, or that have no text to be read from,
// stay zero. The cell is kept because the remaining types are compared straight from it.
static void read_value(int16_t type, const C_TABLE_ITEM* cell, SORT_VALUE* v) {
    v->cell = cell;
    if (!cell || !cell->text) return;
    if (type == TAB_SORT_INTEGER) v->number = integer_of(cell->text);
    if (is_date(type)) DATE_READERS[type - TAB_SORT_NAME_DATE_TIME](&v->stamp, cell->text);
}

// The same order as compare_cells, on values read beforehand.
static int compare_values(int16_t type, const SORT_VALUE& a, const SORT_VALUE& b) {
    if (!a.cell || !b.cell) return 0;
    if (type != TAB_SORT_INTEGER && !is_date(type)) return compare_cells(type, a.cell, b.cell);
    if (!a.cell->text || !b.cell->text) return 0;
    if (type == TAB_SORT_INTEGER) return a.number < b.number ? -1 : a.number > b.number;
    return DATE_stamp_compare(&a.stamp, &b.stamp);
}

int16_t TAB_sort(TAB_MODEL* m) {
    if (WE_BROKEN(!m)) return 0;
    TAB_count_columns(m);
    SORT_PLAN plan;
    plan_keys(m, &plan, !m->reserved_reported);
    m->reserved_reported = 1; // a relayout does not repeat it
    // With no key column the result is 0 and the order stays. With a key but fewer than two rows
    // it is 1, with nothing to do.
    if (!plan.count || m->row_count < 2) return plan.count ? 1 : 0;
    int32_t n = m->row_count, keys = plan.count;
    // One block holds every row's key values side by side: with 3 keys, key 1 of row 4 is at 4 * 3
    // + 1 = 13.
    SORT_VALUE* values = zeroed<SORT_VALUE>(n * keys, __LINE__);
    int32_t* order = zeroed<int32_t>(n, __LINE__);
    C_UCC_TABLE_ROW** rows = zeroed<C_UCC_TABLE_ROW*>(n, __LINE__);
    if (values && order && rows) {
        for (int32_t i = 0; i < n; i++) {
            order[i] = i;
            rows[i] = m->rows[i];
            for (int32_t k = 0; k < keys; k++)
                read_value(plan.keys[k].type, TAB_cell(m->rows[i], plan.keys[k].column), &values[i * keys + k]);
        }
        // Works on original row numbers, not on current places, so the values need not move while
        // the order array is sorted. The first key that differs decides.
        auto before = [&](int32_t a, int32_t b) {
            for (int32_t k = 0; k < keys; k++) {
                int r = compare_values(plan.keys[k].type, values[a * keys + k], values[b * keys + k]);
                if (r) return r < 0;
            }
            return false;
        };
        // Every relayout sorts: a table already in order costs one pass. Stable: rows equal
        // in every key keep their order.
        if (!std::is_sorted(order, order + n, before)) std::stable_sort(order, order + n, before);
        // Reads from the copy, as the array is overwritten in place: an order of 2, 0, 1 puts the
        // old third row first. The key index holds row pointers, not positions, and needs no
        // update, but the rows' top and bottom are stale until TAB_place_rows runs.
        for (int32_t i = 0; i < n; i++) m->rows[i] = rows[order[i]];
    }
    if (values) MM_free(values, SRC, __LINE__);
    if (order) MM_free(order, SRC, __LINE__);
    if (rows) MM_free(rows, SRC, __LINE__);
    return 1;
}

// Finds the cursor by its mark in the cells, so the position is right even after a sort has moved
// the row. It is -1 when no cell has the mark.
int32_t TAB_cursor_position(const TAB_MODEL* m) {
    if (WE_BROKEN(!m)) return -1;
    for (int32_t i = 0; i < m->row_count; i++) {
        const C_UCC_TABLE_ROW* r = m->rows[i];
        for (int32_t c = 0; c < r->cell_count; c++)
            if (r->cells[c] && r->cells[c]->cursor) return i;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Keyboard search.

static void fold(char* text, bool case_sensitive, bool czech_sensitive) {
    if (!case_sensitive) ST_upper(text);
    if (!czech_sensitive) CZ_to_ascii(text);
}

// The output needs room for TAB_SEARCH_MAX characters and the terminator, as the buffer in
// TAB_search has. Longer text is cut before trimming, so only its start takes part in the search.
void TAB_search_form(const char* text, bool accel_mode, bool case_sensitive, bool czech_sensitive, char* out) {
    if (WE_BROKEN(!text || !out)) return;
    ST_copy(out, text, TAB_SEARCH_MAX);
    ST_trim(out);
    if (accel_mode) ST_remove_char(out, '&');
    fold(out, case_sensitive, czech_sensitive);
}

// Finds the first row whose text begins with the search text. With accel_mode and no case
// sensitivity, "no" becomes "NO" and matches "&North", which is compared as "NORTH". An empty
// search matches the first row that has text in the column.
int32_t TAB_search(const TAB_MODEL* m, int32_t column, const char* search, bool accel_mode, bool case_sensitive,
                   bool czech_sensitive) {
    if (WE_BROKEN(!m || !search)) return -1;
    char sought[TAB_SEARCH_MAX + 1];
    ST_copy(sought, search, TAB_SEARCH_MAX);
    fold(sought, case_sensitive, czech_sensitive);
    size_t n = strlen(sought);
    char text[TAB_SEARCH_MAX + 1];
    for (int32_t i = 0; i < m->row_count; i++) {
        const C_TABLE_ITEM* c = TAB_cell(m->rows[i], column);
        if (!c || !c->text) continue;
        TAB_search_form(c->text, accel_mode, case_sensitive, czech_sensitive, text);
        if (strncmp(text, sought, n) == 0) return i;
    }
    return -1;
}

// ---------------------------------------------------------------------------
// Geometry.

bool TAB_shows_picture(int16_t type) {
    return type == TAB_PICTURE || type == TAB_PATTERN || type == TAB_PICTURE_TEXT || type == TAB_PATTERN_TEXT;
}

// A picture adds 2 to its own height: 30 high with a line height of 16 gives a row of 32. A
// picture counts only if the cell's type shows it.
int32_t TAB_row_height(const C_UCC_TABLE_ROW* r, int32_t line_height) {
    int32_t h = line_height;
    if (!r) return h;
    for (int32_t i = 0; i < r->cell_count; i++) {
        const C_TABLE_ITEM* c = r->cells[i];
        if (c && TAB_shows_picture(c->type) && c->picture) h = std::max(h, c->picture_height + 2);
    }
    return h;
}

// Each row starts where the one before it ends: heights 16 and 32 give 0 to 16 and 16 to 48, and
// the result is 48. The binary searches of the view depend on these rising values, so this must
// run after every change of order or height.
int32_t TAB_place_rows(TAB_MODEL* m, int32_t line_height) {
    if (WE_BROKEN(!m)) return 0;
    int32_t y = 0;
    for (int32_t i = 0; i < m->row_count; i++) {
        C_UCC_TABLE_ROW* r = m->rows[i];
        r->height = TAB_row_height(r, line_height);
        r->top = y;
        y += r->height;
        r->bottom = y;
    }
    // These two get only a height, as TAB_row_rect places them from the view and not among the
    // data rows.
    for (C_UCC_TABLE_ROW* r : {m->header, m->footer})
        if (r) r->height = TAB_row_height(r, line_height);
    return y;
}

// Shares the width in proportion to real_width, which is left unchanged so that repeated fitting
// does not add up rounding losses. The last column takes what the others leave: for width 202 and
// two columns of 100, room is 201, the first gets 100 and the last 201 - 100 - 1 = 100.
void TAB_fit_columns(TAB_MODEL* m, int32_t width) {
    if (WE_BROKEN(!m)) return;
    int32_t n = std::min(m->used_columns, m->column_capacity);
    if (n <= 0) return;
    double sum = 0;
    for (int32_t i = 0; i < n; i++) sum += m->columns[i].real_width;
    if (sum < 1e-6) sum = 1;
    int32_t room = width - 1, given = 0;
    for (int32_t i = 0; i + 1 < n; i++) {
        m->columns[i].width = (int32_t)(room * m->columns[i].real_width / sum);
        given += m->columns[i].width;
    }
    m->columns[n - 1].width = room - given - 1;
}

void TAB_set_colour(C_TABLE_ITEM* c, uint32_t colour, int32_t palette_index) {
    c->colour = colour;
    c->palette_index = palette_index;
}
// The cell takes the picture over: it goes to release_picture when it is replaced or the cell is
// freed.
void TAB_set_picture(const TAB_MODEL* m, C_TABLE_ITEM* c, void* picture, int32_t width, int32_t height) {
    if (c->picture && m->release_picture) m->release_picture(c->picture);
    c->picture = picture;
    c->picture_width = width;
    c->picture_height = height;
}
// Takes the pointer itself, not a copy. The cell later frees it with ST_free, so it must come from
// the matching allocation.
void TAB_take_text(C_TABLE_ITEM* c, char* text) {
    ST_free(c->text);
    c->text = text;
}
// Ownership passes to the caller. The cell's pointer is cleared so that freeing the cell does not
// free the text a second time.
char* TAB_give_text(C_TABLE_ITEM* c) {
    char* text = c->text;
    c->text = nullptr;
    return text;
}
void TAB_set_width(TAB_COLUMN* c, int64_t width) {
    // Limited while still 64 bits wide, so that a huge value becomes TAB_MAX_WIDTH instead of
    // wrapping when narrowed. The real width follows and becomes the column's share in later
    // fitting.
    c->width = (int32_t)std::max<int64_t>(0, std::min<int64_t>(width, TAB_MAX_WIDTH));
    c->real_width = c->width;
}
void TAB_set_check(C_TABLE_ITEM* c, bool checked) { c->check = checked ? 1 : 0; }
void TAB_set_type(C_TABLE_ITEM* c, int16_t type) { c->type = type; }
void TAB_set_enabled(C_TABLE_ITEM* c, bool enabled) { c->enabled = enabled ? 1 : 0; }
void TAB_use_background(C_TABLE_ITEM* c, bool use) { c->use_background = use ? 1 : 0; }
// Stores only the colour; TAB_use_background switches it on. The text colour below differs, as
// setting it also turns it on.
void TAB_set_background(C_TABLE_ITEM* c, uint32_t colour) { c->background = colour; }
void TAB_set_text_colour(C_TABLE_ITEM* c, uint32_t colour) {
    c->text_colour = colour;
    c->use_text_colour = 1;
}

// ---------------------------------------------------------------------------
// Cursor and selection.

static uint8_t C_TABLE_ITEM::*mark_field(TAB_MARK mark) {
    return mark == TAB_MARK_CURSOR ? &C_TABLE_ITEM::cursor
           : mark == TAB_MARK_SELECTED ? &C_TABLE_ITEM::selected
                                       : &C_TABLE_ITEM::emphasized;
}

void TAB_mark_row(C_UCC_TABLE_ROW* r, TAB_MARK mark, bool on) {
    uint8_t C_TABLE_ITEM::*field = mark_field(mark);
    for (int32_t i = 0; r && i < r->cell_count; i++)
        if (r->cells[i]) r->cells[i]->*field = on ? 1 : 0;
}

C_TABLE_ITEM* TAB_first_cell(const C_UCC_TABLE_ROW* r) {
    for (int32_t i = 0; r && i < r->cell_count; i++)
        if (r->cells[i]) return r->cells[i];
    return nullptr;
}

// In row mode a gap at the column falls back to the row's first cell, which stands for the whole
// row.
C_TABLE_ITEM* TAB_cursor_cell(const TAB_MODEL* m, TAB_CURSOR_MODE mode, int32_t position, int32_t column) {
    const C_UCC_TABLE_ROW* r = TAB_row_at(m, position);
    C_TABLE_ITEM* c = TAB_cell(r, column);
    return c || !mode.row_mode ? c : TAB_first_cell(r);
}

// The cursor's cell (in row_mode its row) loses or takes the cursor and, unless
// multi_select, the selection.
static void mark_cursor(C_UCC_TABLE_ROW* r, TAB_CURSOR_MODE mode, int32_t column, bool on) {
    if (mode.row_mode) {
        TAB_mark_row(r, TAB_MARK_CURSOR, on);
        if (!mode.multi_select) TAB_mark_row(r, TAB_MARK_SELECTED, on);
    } else if (C_TABLE_ITEM* c = TAB_cell(r, column)) {
        c->cursor = on ? 1 : 0;
        if (!mode.multi_select) c->selected = on ? 1 : 0;
    }
}

bool TAB_move_cursor(TAB_MODEL* m, TAB_CURSOR_MODE mode, int32_t from, int32_t from_column, int32_t to,
                     int32_t to_column) {
    if (WE_BROKEN(!m)) return false;
    C_UCC_TABLE_ROW* target = TAB_row_at(m, to);
    // Checked before anything is unmarked, so a refused move leaves the old cursor where it was.
    if (!target || !(mode.row_mode ? TAB_first_cell(target) : TAB_cell(target, to_column))) return false;
    // The old place is cleared before the new one is marked, so a move onto the same cell ends
    // with it marked. A position outside the table, such as -1, means there is no old cursor.
    if (C_UCC_TABLE_ROW* old = TAB_row_at(m, from)) {
        mark_cursor(old, mode, from_column, false);
        if (mode.emphasize) TAB_mark_row(old, TAB_MARK_EMPHASIZED, false);
    }
    mark_cursor(target, mode, to_column, true);
    if (mode.emphasize) TAB_mark_row(target, TAB_MARK_EMPHASIZED, true);
    return true;
}

bool TAB_toggle_selection(TAB_MODEL* m, bool row_mode, int32_t position, int32_t column) {
    if (WE_BROKEN(!m)) return false;
    C_UCC_TABLE_ROW* r = TAB_row_at(m, position);
    C_TABLE_ITEM* c = row_mode ? TAB_first_cell(r) : TAB_cell(r, column);
    if (!c) return false;
    // In row mode the first cell decides for all: if it is selected the whole row is cleared, even
    // where its other cells differ.
    bool on = !c->selected;
    if (row_mode) TAB_mark_row(r, TAB_MARK_SELECTED, on);
    else c->selected = on ? 1 : 0;
    return true;
}

bool TAB_extend_selection(TAB_MODEL* m, int32_t here, int32_t next) {
    if (WE_BROKEN(!m)) return false;
    C_UCC_TABLE_ROW* h = TAB_row_at(m, here);
    C_UCC_TABLE_ROW* n = TAB_row_at(m, next);
    if (!h || !n) return false;
    for (int32_t i = 0; i < h->cell_count; i++) {
        if (!h->cells[i]) continue;
        const C_TABLE_ITEM* c = TAB_cell(n, i);
        // Going from row 3 to an unselected row 4 selects both; going back from 4 to the selected
        // row 3 clears 4 again. This must read the next row before that row is marked below.
        h->cells[i]->selected = c && c->selected ? 0 : 1;
    }
    TAB_mark_row(n, TAB_MARK_SELECTED, true);
    return true;
}

// Either array may be null, so a first call can count and a second fill arrays of that size. In
// row mode each row counts once and columns is not written.
int32_t TAB_selection(const TAB_MODEL* m, bool row_mode, int32_t* keys, int32_t* columns) {
    if (WE_BROKEN(!m)) return 0;
    int32_t n = 0;
    for (int32_t i = 0; i < m->row_count; i++) {
        const C_UCC_TABLE_ROW* r = m->rows[i];
        if (row_mode) {
            const C_TABLE_ITEM* c = TAB_first_cell(r);
            if (!c || !c->selected) continue;
            if (keys) keys[n] = (int32_t)r->key;
            n++;
            continue;
        }
        for (int32_t k = 0; k < r->cell_count; k++) {
            if (!r->cells[k] || !r->cells[k]->selected) continue;
            if (keys) keys[n] = (int32_t)r->key;
            if (columns) columns[n] = k;
            n++;
        }
    }
    return n;
}

// ---------------------------------------------------------------------------
// The view.

int32_t TAB_data_height(const TAB_VIEW& v) {
    return std::max<int32_t>(0, v.height - v.header_height - v.footer_height);
}

// Gives the row that contains y, or row_count when y is past the last one. With rows at 0 to 16
// and 16 to 48, y = 16 gives row 1, because a bottom edge belongs to the next row.
int32_t TAB_row_below(const TAB_MODEL* m, int32_t y) {
    int32_t lo = 0, hi = m->row_count;
    while (lo < hi) {
        int32_t mid = lo + (hi - lo) / 2;
        if (m->rows[mid]->bottom <= y) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

// Gives the first row that starts at or after y, unlike TAB_row_below: with rows at 0 and 16, y =
// 10 gives row 1.
int32_t TAB_row_from(const TAB_MODEL* m, int32_t y) {
    int32_t lo = 0, hi = m->row_count;
    while (lo < hi) {
        int32_t mid = lo + (hi - lo) / 2;
        if (m->rows[mid]->top < y) lo = mid + 1;
        else hi = mid;
    }
    return lo;
}

int32_t TAB_max_scroll_y(const TAB_MODEL* m, const TAB_VIEW& v) {
    int32_t over = v.content_height - TAB_data_height(v);
    if (over <= 0 || m->row_count <= 0) return 0;
    // Rounds up to a row's top so that the last row can be seen whole. Ten rows of 20 in a data
    // height of 90 are 110 too tall, so the limit is row 6 at 120. When no row starts that far
    // down, the last row's top is the limit.
    int32_t p = std::min(TAB_row_from(m, over), m->row_count - 1);
    return m->rows[p]->top;
}

void TAB_clamp_scroll(const TAB_MODEL* m, TAB_VIEW* v) {
    // Content narrower than the view makes the limit negative; the outer max turns that into 0.
    v->scroll_x = std::max(0, std::min(v->scroll_x, v->content_width - v->width));
    v->scroll_y = std::max(0, std::min(v->scroll_y, TAB_max_scroll_y(m, *v)));
    int32_t p = TAB_row_below(m, v->scroll_y);
    // Moves back to the top of the row at the scroll position, so that the view starts on a whole
    // row: with rows of 20, 50 becomes 40.
    if (p < m->row_count) v->scroll_y = m->rows[p]->top;
}

// A row taller than the data area can never pass, so do not scroll in a loop until this is true.
bool TAB_fully_visible(const TAB_MODEL* m, const TAB_VIEW& v, int32_t position) {
    const C_UCC_TABLE_ROW* r = TAB_row_at(m, position);
    return r && r->top >= v.scroll_y && r->bottom <= v.scroll_y + TAB_data_height(v);
}

// The result is in view coordinates and is not clipped: a row scrolled up may lie under the header
// or above the view. An unknown position gives a rectangle of no height.
TAB_RECT TAB_row_rect(const TAB_MODEL* m, const TAB_VIEW& v, int32_t position) {
    TAB_RECT r = {0, 0, v.width, 0};
    if (position == TAB_HEADER_POSITION) {
        r.bottom = v.header_height;
    } else if (position == TAB_FOOTER_POSITION) {
        r.top = v.height - v.footer_height;
        r.bottom = v.height;
    } else if (const C_UCC_TABLE_ROW* row = TAB_row_at(m, position)) {
        r.top = v.header_height + row->top - v.scroll_y;
        r.bottom = r.top + row->height;
    }
    return r;
}

// A column out of range gives the whole row's rectangle. The columns' left and right are used as
// they stand, already in view coordinates, so they must have been laid out for the current scroll.
TAB_RECT TAB_cell_rect(const TAB_MODEL* m, const TAB_VIEW& v, int32_t position, int32_t column) {
    TAB_RECT r = TAB_row_rect(m, v, position);
    if (column >= 0 && column < m->used_columns) {
        r.left = m->columns[column].left;
        r.right = m->columns[column].right;
    }
    return r;
}

// A column only partly inside the view counts as visible. Both results are -1 when there is none.
void TAB_visible_columns(const TAB_MODEL* m, const TAB_VIEW& v, int32_t* first, int32_t* last) {
    *first = *last = -1;
    for (int32_t i = 0; i < m->used_columns; i++) {
        if (m->columns[i].right > 0 && m->columns[i].left < v.width) {
            if (*first < 0) *first = i;
            *last = i;
        }
    }
}

TAB_HIT TAB_hit(const TAB_MODEL* m, const TAB_VIEW& v, int32_t x, int32_t y) {
    TAB_HIT h = {TAB_AREA_NONE, -1, -1};
    // The column is found before the bounds test, so a point above or below the view still reports
    // its column, with no area.
    for (int32_t i = 0; i < m->used_columns; i++)
        if (x >= m->columns[i].left && x < m->columns[i].right) h.column = i;
    if (x < 0 || y < 0 || x >= v.width || y >= v.height) return h;
    if (m->show_header && y < v.header_height) {
        h.area = TAB_AREA_HEADER;
    } else if (m->show_footer && y >= v.height - v.footer_height) {
        h.area = TAB_AREA_FOOTER;
    } else {
        h.area = TAB_AREA_DATA;
        // Turns the view's y into a content y: with a header of 20 and a scroll of 40, y = 25
        // looks up 45. Below the last row the area is still the data area, but the row stays -1.
        int32_t p = TAB_row_below(m, y - v.header_height + v.scroll_y);
        if (p < m->row_count) h.row = p;
    }
    return h;
}

bool TAB_pattern_pixel(const TAB_PATTERN_RECORD* p, int32_t x, int32_t y) {
    if (!p || p->rows <= 0 || p->bytes_per_row <= 0 || p->bytes_per_row > 32 || x < 0 || y < 0) return false;
    // The pattern repeats in both directions. The leftmost pixel is the highest bit, and a clear
    // bit is the one that counts as set: with 2 bytes per row, x = 17 falls in byte 0, bit 6.
    unsigned char byte = p->bits[y % p->rows][(x / 8) % p->bytes_per_row];
    return !((byte >> (7 - x % 8)) & 1);
}
