/*
 * Keeps the program's settings record: fills it with built-in defaults and then lets a settings
 * store override them. The ITEMS table ties each stored key to a field by byte offset and kind,
 * and a single pass over it serves the whole record. For each key the loader tries get, which
 * writes the stored value into the field; where that fails, put sends the field's present value
 * back, so a store with gaps comes out filled. Defaults must therefore be in the record before
 * loading, and a section must be selected before its keys.
 */
#include "common/co.h"

#include <cstddef>
#include <cstring>

#include "common/st.h"
#include "swin/wco.h"
#include "win/we.h"

// Passed with the line number to WE_switch_error, so that a kind without a case can be traced to
// get or put.
static const char SRC[] = "..\\common\\co";

namespace {

// Values of the enumerated defaults (colour indexes, draw modes, units, cursors, key codes).
enum { CO_BLACK = 0, CO_LIGHT_GREY = 7, CO_LIGHT_GREEN = 10, CO_LIGHT_MAGENTA = 13, CO_YELLOW = 14, CO_WHITE = 15 };
// Values for the fields whose names end in _priority, which are stored in one byte.
enum { CO_REPLACE = 0, CO_OR = 2, CO_XOR = 3 };
// The default of all three unit fields: schematic, layout and edit.
enum { CO_MM = 0 };
enum { CO_NORMAL_CURSOR = 0, CO_LINE_CURSOR = 1 };
// BREAK is 311, more than a byte can hold, which is why key fields are int16_t while colours and
// draw modes fit in an unsigned char.
enum { CO_KEY_Q = 238, CO_KEY_W = 244, CO_KEY_BREAK = 311 };

// Takes the array by reference so that N comes from the field itself; a plain pointer would not
// compile. The limit of N - 1 keeps the last byte for the terminating zero.
template <size_t N> void set(char (&field)[N], const char* text) {
    ST_copy(field, text, N - 1);
}

// Overwrites the whole record, so anything loaded before is lost. A new setting needs its default
// here and an entry in ITEMS; with the default alone it would keep that value and not reach the
// store.
void fill_defaults(CO_SYSTEM& r) {
    // Must come first, since it would wipe defaults set earlier. It also gives a known value of
    // zero to fields that have no line below and to the unused tails of the texts.
    memset(&r, 0, sizeof r);

    // CO_common
    set(r.initial_directory, ".");
    set(r.default_design_name, "DESIGN");
    set(r.default_design_extension, "D32");
    set(r.default_design_V3_extension, "DES");
    set(r.default_text_extension, "TXT");
    // Yes/no settings are int16_t holding 1 or 0, as CO_YES_NO expects, not bool, whose size would
    // fail the check in item.
    r.small_check_design_integrity = 1;
    r.check_design_file_integrity = 1;
    r.check_file_overwrite = 1;
    set(r.default_macro_extension, "WMC");
    r.macro_end_character = CO_KEY_BREAK;
    set(r.system_path, "\\VXL5\\");
    set(r.system_default_design_name, "DEFAULT");
    // A different field from check_file_overwrite above, with its own key in ITEMS and the
    // opposite default. Changing one has no effect on the other.
    r.check_file_owerwrite = 0;
    // The printer has its own pair of these multiples further down, also 3 and 8. They are
    // separate settings and must be changed separately if they are to stay alike.
    r.bg_dash_multiple = 3;
    r.bg_dash_dot_multiple = 8;
    set(r.default_pp_output_directory, "");
    set(r.autosave_subpath, "AUTOSAVE");
    set(r.autosave_subname, "-AUTOSAVE");
    // The memset has already made this 0. Removing a line that sets zero changes nothing, but
    // removing one with another value turns that default into 0.
    r.save_timeout = 0;
    r.autopanning = 0;
    r.cursor_type = CO_NORMAL_CURSOR;
    r.trace_cursor_type = CO_LINE_CURSOR;
    r.move_trace_cursor = 1;
    r.percent_msg_window_size = 10;
    r.percent_tbar_divider_position = 500;
    r.scroll_with_redraw = 1;
    r.scroll_with_pour_polygon = 0;
    r.no_bak_version = 5;
    r.grid_dots_distance = 5;
    r.sound_on = 1;
    r.output_code = 0;
    r.cursor_delta = 5;
    r.draw_close_polygon_segment = 1;
    r.show_temporary_character = CO_KEY_Q;
    r.show_distance_character = CO_KEY_W;
    r.enable_context_menu = 1;
    r.context_menu_timeout = 160;
    r.dynamic_info_enable = 1;
    r.dynamic_info_enable_ldoubleclick = 1;
    r.dynamic_info_only_idle = 1;
    // The two dynamic-info timeouts and context_menu_timeout are 32-bit fields of kind CO_INT,
    // while save_timeout is a 16-bit CO_SHORT and cannot go above 32767.
    r.dynamic_info_first_timeout = 2000;
    r.dynamic_info_next_timeout = 4000;
    r.rename_noname_at_close_window = 1;
    r.rename_noname_at_save_design = 1;

    // CO_printer_output
    set(r.default_prn_output_file, "*.T");
    set(r.default_pcf_file_name, "LASER300.PCF");
    set(r.default_pcf_extension, "PCF");
    r.default_pcf_black_color = CO_LIGHT_GREY;
    r.default_pcf_first_color = CO_YELLOW;
    r.real_printer_minimal_width = 0.2f;
    r.printer_disable_dot_line = 0;
    r.printer_disable_dash_line = 0;
    r.printer_dash_multiple = 3;
    r.printer_disable_dash_dot_line = 0;
    r.printer_dash_dot_multiple = 8;

    // CO_simulator
    set(r.default_model_library_path, "c:\\");
    set(r.default_model_library_extension, "MOD");

    // CO_colors
    r.draw_priority = CO_OR;
    r.bad_atom_color = CO_LIGHT_GREY;
    // In spite of the name this is a draw mode, not a rank: ITEMS reads it as CO_DRAW_MODE. The
    // other _priority fields of this section work the same way, so comparing two of them by size
    // means nothing.
    r.bad_atom_priority = CO_OR;
    r.flexi_color = CO_LIGHT_GREEN;
    r.flexi_priority = CO_XOR;
    r.select_color = CO_WHITE;
    r.select_priority = CO_REPLACE;
    r.erase_color = CO_BLACK;
    r.erase_priority = CO_REPLACE;
    r.schematic_hilight_color = CO_LIGHT_MAGENTA;
    r.schematic_hilight_priority = CO_REPLACE;
    r.layout_hilight_color = CO_YELLOW;
    r.layout_hilight_priority = CO_REPLACE;
    r.trace_color = CO_YELLOW;
    r.trace_priority = CO_REPLACE;
    r.dot_grid_color = CO_WHITE;
    r.dot_grid_priority = CO_XOR;
    r.line_grid_color = CO_WHITE;
    r.line_grid_priority = CO_XOR;

    // CO_schematic
    r.schematic_units = CO_MM;
    r.schematic_resolution_mantisa = 1;
    // Negative, so the field has to be signed. Layout and edit use -2 here with the same mantissa
    // of 1.
    r.schematic_resolution_exponent = -1;
    r.real_default_schematic_boundary = {0.0f, 0.0f, 170.0f, 120.0f};
    r.real_default_symbolic_boundary = {0.0f, 0.0f, 170.0f, 120.0f};
    r.schematic_primary_grid_on = 1;
    r.real_schematic_primary_grid_factor = {3.0f, 3.0f};
    r.real_schematic_primary_grid_offset = {0.0f, 0.0f};
    r.schematic_secondary_grid_on = 1;
    // Ten primary steps: 10 * 3.0 = 30.0. Nothing computes one from the other, so a change to the
    // primary grid has to be carried over here by hand.
    r.real_schematic_secondary_grid_factor = {30.0f, 30.0f};
    r.real_schematic_secondary_grid_offset = {0.0f, 0.0f};
    set(r.schema_default_library_path, "c:\\vxl\\lib");
    set(r.schema_default_library_extension, "S32");
    set(r.schema_default_library_V3_extension, "SDL");
    r.schema_junction_square = 0;
    r.real_schema_junction_radius = 1.0f;
    r.real_schema_join_radius = 1.5f;
    r.real_schema_port_name_size = 1.8f;
    r.real_schema_port_width = 0.3f;
    r.real_schema_add_x_port_name = 0.3f;
    r.real_schema_add_y_port_name = 0.33f;
    r.real_schema_add_non_port_name = 0.66f;
    r.real_schema_port_power_radius = 1.0f;
    r.real_symbol_default_port_size = 2.0f;
    r.real_symbol_default_port_thick = 0.0f;
    r.real_schema_size = 2.0f;
    r.real_schema_thick = 0.0f;
    r.real_schema_netname_cross = 1.0f;
    r.real_schema_hot_point_radius = 1.0f;
    r.real_schema_bus_width = 1.0f;
    r.real_schema_busbit_text_size = 1.8f;
    r.real_schema_reference_text_size = 2.0f;
    r.real_schema_name_text_size = 1.8f;
    r.real_schema_socle_text_size = 1.8f;
    r.real_schema_value_text_size = 1.8f;
    r.real_schema_model_text_size = 1.8f;
    r.real_schema_pin_text_size = 1.8f;
    r.real_schema_short_circuit_width = 3.0f;
    r.real_schema_short_circuit_hight = 6.0f;
    r.real_schema_mark_width = 3.0f;
    r.real_schema_mark_hight = 6.0f;
    r.real_schema_dot_step_size = 0.5f;
    r.real_schema_pour_polygon_clearance = 0.4f;
    r.real_schema_fill_distance = 1.0f;
    r.real_schema_minimal_area = 1.0f;
    r.schema_obmp_pixel_size_x = 800;
    r.schema_obmp_pixel_size_y = 600;
    // With the next line this is an upright A4 page, 210 by 297 mm. The two sizes are doubles,
    // read as CO_DOUBLE, unlike the float fields around them.
    r.schema_obmp_mm_size_x = 210.0;
    r.schema_obmp_mm_size_y = 297.0;
    r.schema_obmp_dpi_resolution = 300;
    r.schema_obmp_color = 0;
    r.schema_obmp_background = CO_WHITE;
    r.real_schema_obmp_minimal_width = 0.0f;
    r.schema_oemf_color_metafile = 1;
    r.schema_oemf_transparent = 0;
    r.schema_oemf_background = CO_WHITE;
    r.schema_oemf_foreground = CO_BLACK;
    r.real_schema_oemf_minimal_width = 0.0f;
    r.schema_update_block_by_reference = 1;
    r.schema_autochange_reference = 1;

    // CO_layout
    r.layout_units = CO_MM;
    r.layout_resolution_mantisa = 1;
    r.layout_resolution_exponent = -2;
    r.real_default_layout_boundary = {0.0f, 0.0f, 170.0f, 120.0f};
    r.real_default_socle_boundary = {0.0f, 0.0f, 80.0f, 60.0f};
    r.layout_primary_grid_on = 1;
    r.real_layout_primary_grid_factor = {1.25f, 1.25f};
    r.real_layout_primary_grid_offset = {0.0f, 0.0f};
    r.layout_secondary_grid_on = 1;
    // Eight primary steps: 8 * 1.25 = 10.0. The edit section further down uses the same pair of
    // grids in fields of its own.
    r.real_layout_secondary_grid_factor = {10.0f, 10.0f};
    r.real_layout_secondary_grid_offset = {0.0f, 0.0f};
    set(r.layout_default_library_path, "c:\\vxl\\lib");
    set(r.layout_default_library_extension, "L32");
    set(r.layout_default_library_V3_extension, "LDL");
    r.real_layout_join_radius = 1.5f;
    r.real_layout_size = 2.0f;
    r.real_layout_thick = 0.0f;
    r.real_layout_netname_cross = 2.0f;
    r.real_layout_hot_point_radius = 0.5f;
    r.real_layout_pin_text_size = 1.2f;
    r.real_layout_reference_text_size = 2.0f;
    r.real_layout_name_text_size = 1.8f;
    r.real_layout_socle_text_size = 1.8f;
    r.real_layout_value_text_size = 1.8f;
    r.real_layout_model_text_size = 1.8f;
    r.real_layout_mark_width = 3.0f;
    r.real_layout_mark_hight = 6.0f;
    r.real_layout_short_circuit_width = 2.5f;
    r.real_layout_dot_step_size = 0.5f;
    r.real_layout_maximal_clearance = 2.0f;
    r.real_layout_clearance = 0.3f;
    r.real_layout_pour_polygon_clearance = 0.4f;
    r.real_layout_fill_distance = 1.0f;
    r.real_layout_minimal_area = 1.0f;
    r.real_thermopoint_left = 1.5f;
    r.real_thermopoint_right = 1.5f;
    r.real_thermopoint_up = 1.5f;
    r.real_thermopoint_down = 1.5f;
    r.real_thermopoint_radius = 1.5f;
    r.real_place_point_radius = 1.2f;
    r.real_drsm_point_radius = 0.5f;
    r.independent_layout_socle = 0;
    r.layout_obmp_pixel_size_x = 800;
    r.layout_obmp_pixel_size_y = 600;
    r.layout_obmp_mm_size_x = 210.0;
    r.layout_obmp_mm_size_y = 297.0;
    r.layout_obmp_dpi_resolution = 300;
    r.layout_obmp_color = 0;
    r.layout_obmp_background = CO_WHITE;
    r.real_layout_obmp_minimal_width = 0.0f;
    r.layout_oemf_color_metafile = 1;
    r.layout_oemf_transparent = 0;
    r.layout_oemf_background = CO_WHITE;
    r.layout_oemf_foreground = CO_BLACK;
    r.real_layout_oemf_minimal_width = 0.0f;
    r.layout_autochange_reference = 1;

    // CO_edit
    r.edit_units = CO_MM;
    r.edit_resolution_mantisa = 1;
    r.edit_resolution_exponent = -2;
    r.real_default_edit_boundary = {0.0f, 0.0f, 170.0f, 120.0f};
    r.edit_primary_grid_on = 1;
    r.real_edit_primary_grid_factor = {1.25f, 1.25f};
    r.real_edit_primary_grid_offset = {0.0f, 0.0f};
    r.edit_secondary_grid_on = 1;
    r.real_edit_secondary_grid_factor = {10.0f, 10.0f};
    r.real_edit_secondary_grid_offset = {0.0f, 0.0f};
    set(r.edit_default_library_path, "c:\\VXL\\LIB\\");
    set(r.edit_default_library_extension, "LDL");
    // This field and the next two are whole numbers in spite of the real_ prefix: ITEMS reads them
    // as CO_INT, so a fraction such as 1.5 cannot be kept. The three after them are floats.
    r.real_edit_thick = 0;
    r.real_edit_hot_point_radius = 2;
    r.real_edit_title_text_size = 2;
    r.real_edit_pour_polygon_clearance = 0.4f;
    r.real_edit_fill_distance = 1.0f;
    r.real_edit_minimal_area = 1.0f;

    // CO_pp
    r.pp_real_default_edit_boundary = {0.0f, 0.0f, 600.0f, 400.0f};

    set(r.system_drive, "c:");
    set(r.program_drive, "c:");
    set(r.program_dir, "\\");
    set(r.work_directory, ".");
    set(r.system_directory, "c:\\VXL5");
    // The version numbers have no entry in ITEMS, and neither do the drive and directory texts
    // just above. Loading does not touch them, so they keep these values unless other code sets
    // them.
    r.version_major = 5;
    r.version_minor = 3;
    r.version_build = 16;
}

// Lets the global record be initialised from a function result. The local starts out with
// undefined contents, which is harmless because fill_defaults clears it before setting any field.
CO_SYSTEM make_defaults() {
    CO_SYSTEM r;
    fill_defaults(r);
    return r;
}

// The kind decides two things: which WCO get and put functions handle the value, and how many
// bytes the field must have. A new kind needs a case in kind_size, in get and in put. Several
// kinds share the int16_t size and differ only in the functions used, so the right one must be
// chosen by the meaning of the setting.
enum CO_KIND : uint8_t {
    CO_SECTION, // selects the section named by the entry
    CO_TEXT,
    CO_INT,
    CO_SHORT,
    CO_REAL,
    CO_DOUBLE,
    CO_2REAL,
    CO_4REAL,
    CO_YES_NO,
    CO_COLOUR,
    CO_DRAW_MODE,
    CO_UNIT,
    CO_CURSOR,
    CO_CODE_PAGE,
    CO_KEY
};

// One row of the table. The name points to a string literal, so nothing owns or frees it.
struct CO_ITEM {
    const char* name; // key, or section for CO_SECTION
    CO_KIND kind;
    // Both are 0 for a section, which has no field. For a text the size is that of the whole
    // array, terminating zero included.
    uint32_t offset, size; // of the field in CO_SYSTEM
};

// Storage size that a kind requires, used by item while compiling. The casts in get and put rely
// on it: a field of another size would make them read or write past its end or leave part of it
// unset.
constexpr size_t kind_size(CO_KIND kind) {
    switch (kind) {
    case CO_INT:
        return sizeof(int32_t);
    case CO_REAL:
        return sizeof(float);
    case CO_DOUBLE:
        return sizeof(double);
    case CO_2REAL:
        // Two floats stored together and passed to the store as one value under one key; CO_4REAL
        // does the same with the four numbers of a rectangle.
        return sizeof(CO_PAIR);
    case CO_4REAL:
        return sizeof(CO_RECT);
    case CO_COLOUR:
    case CO_DRAW_MODE:
        // One byte is enough for the colour indexes and draw modes used as defaults, the highest
        // of which is 15.
        return sizeof(unsigned char);
    case CO_SHORT:
    case CO_YES_NO:
    case CO_UNIT:
    case CO_CURSOR:
    case CO_CODE_PAGE:
    case CO_KEY:
        return sizeof(int16_t);
    default:
        // Reached by CO_TEXT, whose length varies and is checked in item, and by CO_SECTION. A new
        // kind without a case also gets 0, and as no field has size 0, its first use in ITEMS
        // stops the build.
        return 0;
    }
}

// A table entry whose field type does not fit its kind stops the build.
constexpr CO_ITEM item(const char* key, CO_KIND kind, size_t offset, size_t size) {
    // ITEMS is constexpr, so reaching the throw is a compile error and not a run-time exception.
    // For example, save_timeout declared as CO_INT would compare 4 with its 2 bytes and fail. Only
    // sizes are compared: CO_INT and CO_REAL both take 4 bytes, so mixing those two up passes. A
    // text needs more than one byte, for at least one character and the terminating zero.
    return (kind == CO_TEXT ? size > 1 : kind_size(kind) == size) ? CO_ITEM{key, kind, (uint32_t)offset, (uint32_t)size}
                                                                  : throw "field type does not fit the kind";
}

// Does not go through item, whose size check has no meaning without a field. A section may come up
// more than once: CO_common is selected three times in the table, and the keys after each
// selection belong to it.
constexpr CO_ITEM section(const char* name) {
    return CO_ITEM{name, CO_SECTION, 0, 0};
}

// For a key that differs from the field's name. The CO_pp section needs it: its key
// real_default_edit_boundary is also a key of CO_edit, and as the record cannot hold two fields of
// one name, the CO_pp field has a pp_ prefix.
#define ITEM_AS(key, field, kind) item(key, kind, offsetof(CO_SYSTEM, field), sizeof(CO_SYSTEM::field))
// The key is the field's name turned into text, so renaming a field also renames its stored key,
// and values saved under the old one are no longer found. Spellings such as mantisa, hight and
// owerwrite are therefore part of the stored format.
#define ITEM(field, kind) ITEM_AS(#field, field, kind)

// The pass's order: sections are selected as they come, keys follow the record.
constexpr CO_ITEM ITEMS[] = {
    section("CO_common"),
    ITEM(initial_directory, CO_TEXT),
    ITEM(default_design_name, CO_TEXT),
    ITEM(default_design_extension, CO_TEXT),
    ITEM(default_design_V3_extension, CO_TEXT),
    ITEM(default_text_extension, CO_TEXT),
    ITEM(small_check_design_integrity, CO_YES_NO),
    ITEM(check_design_file_integrity, CO_YES_NO),
    ITEM(check_file_overwrite, CO_YES_NO),
    ITEM(default_macro_extension, CO_TEXT),
    ITEM(macro_end_character, CO_KEY),
    ITEM(system_path, CO_TEXT),
    ITEM(system_default_design_name, CO_TEXT),
    ITEM(check_file_owerwrite, CO_YES_NO),
    ITEM(bg_dash_multiple, CO_SHORT),
    ITEM(bg_dash_dot_multiple, CO_SHORT),
    ITEM(default_pp_output_directory, CO_TEXT),
    section("CO_printer_output"),
    ITEM(default_prn_output_file, CO_TEXT),
    ITEM(default_pcf_file_name, CO_TEXT),
    ITEM(default_pcf_extension, CO_TEXT),
    ITEM(default_pcf_black_color, CO_COLOUR),
    ITEM(default_pcf_first_color, CO_COLOUR),
    ITEM(real_printer_minimal_width, CO_REAL),
    ITEM(printer_disable_dot_line, CO_YES_NO),
    ITEM(printer_disable_dash_line, CO_YES_NO),
    ITEM(printer_dash_multiple, CO_SHORT),
    ITEM(printer_disable_dash_dot_line, CO_YES_NO),
    ITEM(printer_dash_dot_multiple, CO_SHORT),
    section("CO_simulator"),
    ITEM(default_model_library_path, CO_TEXT),
    ITEM(default_model_library_extension, CO_TEXT),
    section("CO_common"),
    ITEM(autosave_subpath, CO_TEXT),
    ITEM(autosave_subname, CO_TEXT),
    ITEM(save_timeout, CO_SHORT),
    ITEM(autopanning, CO_YES_NO),
    ITEM(cursor_type, CO_CURSOR),
    ITEM(trace_cursor_type, CO_CURSOR),
    ITEM(move_trace_cursor, CO_YES_NO),
    ITEM(percent_msg_window_size, CO_SHORT),
    ITEM(percent_tbar_divider_position, CO_SHORT),
    ITEM(scroll_with_redraw, CO_YES_NO),
    ITEM(scroll_with_pour_polygon, CO_YES_NO),
    section("CO_colors"),
    ITEM(draw_priority, CO_DRAW_MODE),
    ITEM(bad_atom_color, CO_COLOUR),
    ITEM(bad_atom_priority, CO_DRAW_MODE),
    ITEM(flexi_color, CO_COLOUR),
    ITEM(flexi_priority, CO_DRAW_MODE),
    ITEM(select_color, CO_COLOUR),
    ITEM(select_priority, CO_DRAW_MODE),
    ITEM(erase_color, CO_COLOUR),
    ITEM(erase_priority, CO_DRAW_MODE),
    ITEM(schematic_hilight_color, CO_COLOUR),
    ITEM(schematic_hilight_priority, CO_DRAW_MODE),
    ITEM(layout_hilight_color, CO_COLOUR),
    ITEM(layout_hilight_priority, CO_DRAW_MODE),
    ITEM(trace_color, CO_COLOUR),
    ITEM(trace_priority, CO_DRAW_MODE),
    ITEM(dot_grid_color, CO_COLOUR),
    ITEM(dot_grid_priority, CO_DRAW_MODE),
    ITEM(line_grid_color, CO_COLOUR),
    ITEM(line_grid_priority, CO_DRAW_MODE),
    section("CO_common"),
    ITEM(no_bak_version, CO_SHORT),
    ITEM(grid_dots_distance, CO_SHORT),
    ITEM(sound_on, CO_YES_NO),
    ITEM(output_code, CO_CODE_PAGE),
    ITEM(cursor_delta, CO_SHORT),
    ITEM(draw_close_polygon_segment, CO_YES_NO),
    ITEM(show_temporary_character, CO_KEY),
    ITEM(show_distance_character, CO_KEY),
    ITEM(enable_context_menu, CO_YES_NO),
    ITEM(context_menu_timeout, CO_INT),
    ITEM(dynamic_info_enable, CO_YES_NO),
    ITEM(dynamic_info_enable_ldoubleclick, CO_YES_NO),
    ITEM(dynamic_info_only_idle, CO_YES_NO),
    ITEM(dynamic_info_first_timeout, CO_INT),
    ITEM(dynamic_info_next_timeout, CO_INT),
    ITEM(rename_noname_at_close_window, CO_YES_NO),
    ITEM(rename_noname_at_save_design, CO_YES_NO),
    section("CO_schematic"),
    ITEM(schematic_units, CO_UNIT),
    ITEM(schematic_resolution_mantisa, CO_SHORT),
    ITEM(schematic_resolution_exponent, CO_SHORT),
    ITEM(real_default_schematic_boundary, CO_4REAL),
    ITEM(real_default_symbolic_boundary, CO_4REAL),
    ITEM(schematic_primary_grid_on, CO_YES_NO),
    ITEM(real_schematic_primary_grid_factor, CO_2REAL),
    ITEM(real_schematic_primary_grid_offset, CO_2REAL),
    ITEM(schematic_secondary_grid_on, CO_YES_NO),
    ITEM(real_schematic_secondary_grid_factor, CO_2REAL),
    ITEM(real_schematic_secondary_grid_offset, CO_2REAL),
    ITEM(schema_default_library_path, CO_TEXT),
    ITEM(schema_default_library_extension, CO_TEXT),
    ITEM(schema_default_library_V3_extension, CO_TEXT),
    ITEM(schema_junction_square, CO_YES_NO),
    ITEM(real_schema_junction_radius, CO_REAL),
    ITEM(real_schema_join_radius, CO_REAL),
    ITEM(real_schema_port_name_size, CO_REAL),
    ITEM(real_schema_port_width, CO_REAL),
    ITEM(real_schema_add_x_port_name, CO_REAL),
    ITEM(real_schema_add_y_port_name, CO_REAL),
    ITEM(real_schema_add_non_port_name, CO_REAL),
    ITEM(real_schema_port_power_radius, CO_REAL),
    ITEM(real_symbol_default_port_size, CO_REAL),
    ITEM(real_symbol_default_port_thick, CO_REAL),
    ITEM(real_schema_size, CO_REAL),
    ITEM(real_schema_thick, CO_REAL),
    ITEM(real_schema_netname_cross, CO_REAL),
    ITEM(real_schema_hot_point_radius, CO_REAL),
    ITEM(real_schema_bus_width, CO_REAL),
    ITEM(real_schema_busbit_text_size, CO_REAL),
    ITEM(real_schema_reference_text_size, CO_REAL),
    ITEM(real_schema_name_text_size, CO_REAL),
    ITEM(real_schema_socle_text_size, CO_REAL),
    ITEM(real_schema_value_text_size, CO_REAL),
    ITEM(real_schema_model_text_size, CO_REAL),
    ITEM(real_schema_pin_text_size, CO_REAL),
    ITEM(real_schema_short_circuit_width, CO_REAL),
    ITEM(real_schema_short_circuit_hight, CO_REAL),
    ITEM(real_schema_mark_width, CO_REAL),
    ITEM(real_schema_mark_hight, CO_REAL),
    ITEM(real_schema_dot_step_size, CO_REAL),
    ITEM(real_schema_pour_polygon_clearance, CO_REAL),
    ITEM(real_schema_fill_distance, CO_REAL),
    ITEM(real_schema_minimal_area, CO_REAL),
    ITEM(schema_obmp_pixel_size_x, CO_INT),
    ITEM(schema_obmp_pixel_size_y, CO_INT),
    ITEM(schema_obmp_mm_size_x, CO_DOUBLE),
    ITEM(schema_obmp_mm_size_y, CO_DOUBLE),
    ITEM(schema_obmp_dpi_resolution, CO_INT),
    ITEM(schema_obmp_color, CO_YES_NO),
    ITEM(schema_obmp_background, CO_COLOUR),
    ITEM(real_schema_obmp_minimal_width, CO_REAL),
    ITEM(schema_oemf_color_metafile, CO_YES_NO),
    ITEM(schema_oemf_transparent, CO_YES_NO),
    ITEM(schema_oemf_background, CO_COLOUR),
    ITEM(schema_oemf_foreground, CO_COLOUR),
    ITEM(real_schema_oemf_minimal_width, CO_REAL),
    ITEM(schema_update_block_by_reference, CO_YES_NO),
    ITEM(schema_autochange_reference, CO_YES_NO),
    section("CO_layout"),
    ITEM(layout_units, CO_UNIT),
    ITEM(layout_resolution_mantisa, CO_SHORT),
    ITEM(layout_resolution_exponent, CO_SHORT),
    ITEM(real_default_layout_boundary, CO_4REAL),
    ITEM(real_default_socle_boundary, CO_4REAL),
    ITEM(layout_primary_grid_on, CO_YES_NO),
    ITEM(real_layout_primary_grid_factor, CO_2REAL),
    ITEM(real_layout_primary_grid_offset, CO_2REAL),
    ITEM(layout_secondary_grid_on, CO_YES_NO),
    ITEM(real_layout_secondary_grid_factor, CO_2REAL),
    ITEM(real_layout_secondary_grid_offset, CO_2REAL),
    ITEM(layout_default_library_path, CO_TEXT),
    ITEM(layout_default_library_extension, CO_TEXT),
    ITEM(layout_default_library_V3_extension, CO_TEXT),
    ITEM(real_layout_join_radius, CO_REAL),
    ITEM(real_layout_size, CO_REAL),
    ITEM(real_layout_thick, CO_REAL),
    ITEM(real_layout_netname_cross, CO_REAL),
    ITEM(real_layout_hot_point_radius, CO_REAL),
    ITEM(real_layout_pin_text_size, CO_REAL),
    ITEM(real_layout_reference_text_size, CO_REAL),
    ITEM(real_layout_name_text_size, CO_REAL),
    ITEM(real_layout_socle_text_size, CO_REAL),
    ITEM(real_layout_value_text_size, CO_REAL),
    ITEM(real_layout_model_text_size, CO_REAL),
    ITEM(real_layout_mark_width, CO_REAL),
    ITEM(real_layout_mark_hight, CO_REAL),
    ITEM(real_layout_short_circuit_width, CO_REAL),
    ITEM(real_layout_dot_step_size, CO_REAL),
    ITEM(real_layout_maximal_clearance, CO_REAL),
    ITEM(real_layout_clearance, CO_REAL),
    ITEM(real_layout_pour_polygon_clearance, CO_REAL),
    ITEM(real_layout_fill_distance, CO_REAL),
    ITEM(real_layout_minimal_area, CO_REAL),
    ITEM(real_thermopoint_left, CO_REAL),
    ITEM(real_thermopoint_right, CO_REAL),
    ITEM(real_thermopoint_up, CO_REAL),
    ITEM(real_thermopoint_down, CO_REAL),
    ITEM(real_thermopoint_radius, CO_REAL),
    ITEM(real_place_point_radius, CO_REAL),
    ITEM(real_drsm_point_radius, CO_REAL),
    ITEM(independent_layout_socle, CO_YES_NO),
    ITEM(layout_obmp_pixel_size_x, CO_INT),
    ITEM(layout_obmp_pixel_size_y, CO_INT),
    ITEM(layout_obmp_mm_size_x, CO_DOUBLE),
    ITEM(layout_obmp_mm_size_y, CO_DOUBLE),
    ITEM(layout_obmp_dpi_resolution, CO_INT),
    ITEM(layout_obmp_color, CO_YES_NO),
    ITEM(layout_obmp_background, CO_COLOUR),
    ITEM(real_layout_obmp_minimal_width, CO_REAL),
    ITEM(layout_oemf_color_metafile, CO_YES_NO),
    ITEM(layout_oemf_transparent, CO_YES_NO),
    ITEM(layout_oemf_background, CO_COLOUR),
    ITEM(layout_oemf_foreground, CO_COLOUR),
    ITEM(real_layout_oemf_minimal_width, CO_REAL),
    ITEM(layout_autochange_reference, CO_YES_NO),
    section("CO_edit"),
    ITEM(edit_units, CO_UNIT),
    ITEM(edit_resolution_mantisa, CO_SHORT),
    ITEM(edit_resolution_exponent, CO_SHORT),
    ITEM(real_default_edit_boundary, CO_4REAL),
    ITEM(edit_primary_grid_on, CO_YES_NO),
    ITEM(real_edit_primary_grid_factor, CO_2REAL),
    ITEM(real_edit_primary_grid_offset, CO_2REAL),
    ITEM(edit_secondary_grid_on, CO_YES_NO),
    ITEM(real_edit_secondary_grid_factor, CO_2REAL),
    ITEM(real_edit_secondary_grid_offset, CO_2REAL),
    ITEM(edit_default_library_path, CO_TEXT),
    ITEM(edit_default_library_extension, CO_TEXT),
    ITEM(real_edit_thick, CO_INT),
    ITEM(real_edit_hot_point_radius, CO_INT),
    ITEM(real_edit_title_text_size, CO_INT),
    ITEM(real_edit_pour_polygon_clearance, CO_REAL),
    ITEM(real_edit_fill_distance, CO_REAL),
    ITEM(real_edit_minimal_area, CO_REAL),
    section("CO_pp"),
    ITEM_AS("real_default_edit_boundary", pp_real_default_edit_boundary, CO_4REAL),
};

#undef ITEM
#undef ITEM_AS

// Reads one key from the section selected last into the field, choosing the WCO function by kind.
// The untyped pointer is cast without a check here; item has matched the sizes while compiling.
// The loader takes a result of 0 as a failure and answers it with put.
int16_t get(C_WCO* store, const CO_ITEM& it, void* field) {
    switch (it.kind) {
    case CO_TEXT:
        // One less than the array, the same limit that set uses for the defaults, so the
        // terminating zero has room.
        return WCO_get_text(store, it.name, (char*)field, (int32_t)it.size - 1);
    case CO_INT:
        return WCO_get_int(store, it.name, (int32_t*)field);
    case CO_SHORT:
        return WCO_get_short(store, it.name, (int16_t*)field);
    case CO_REAL:
        return WCO_get_real(store, it.name, (float*)field);
    case CO_DOUBLE:
        return WCO_get_double(store, it.name, (double*)field);
    case CO_2REAL: {
        CO_PAIR* p = (CO_PAIR*)field;
        // The store fills the two numbers through separate pointers, so the order of the
        // arguments, not the layout of CO_PAIR, decides which number goes where. put must pass
        // them in the same order.
        return WCO_get_2real(store, it.name, &p->x, &p->y);
    }
    case CO_4REAL: {
        CO_RECT* r = (CO_RECT*)field;
        return WCO_get_4real(store, it.name, &r->x1, &r->y1, &r->x2, &r->y2);
    }
    case CO_YES_NO:
        return WCO_get_yes_no(store, it.name, (int16_t*)field);
    case CO_COLOUR:
        return WCO_get_colour(store, it.name, (unsigned char*)field);
    case CO_DRAW_MODE:
        return WCO_get_draw_mode(store, it.name, (unsigned char*)field);
    case CO_UNIT:
        return WCO_get_unit(store, it.name, (int16_t*)field);
    case CO_CURSOR:
        return WCO_get_cursor(store, it.name, (int16_t*)field);
    case CO_CODE_PAGE:
        return WCO_get_code_page(store, it.name, (int16_t*)field);
    case CO_KEY:
        return WCO_get_key(store, it.name, (int16_t*)field);
    // Sections do not get here, because the loader handles them first. A kind added without a case
    // is reported and counts as a failed read; put then fails in the same way, and the load
    // returns 0.
    default:
        WE_switch_error(SRC, __LINE__);
        return 0;
    }
}

// The mirror of get: each kind must use the put function of the same family, or a default written
// now could not be read back by the next load. It leaves the record unchanged, as the const
// pointer shows.
int16_t put(C_WCO* store, const CO_ITEM& it, const void* field) {
    switch (it.kind) {
    case CO_TEXT:
        // No size is passed, so the text has to end within its field.
        return WCO_put_text(store, it.name, (const char*)field);
    case CO_INT:
        return WCO_put_int(store, it.name, *(const int32_t*)field);
    case CO_SHORT:
        return WCO_put_short(store, it.name, *(const int16_t*)field);
    case CO_REAL:
        return WCO_put_real(store, it.name, *(const float*)field);
    case CO_DOUBLE:
        return WCO_put_double(store, it.name, *(const double*)field);
    case CO_2REAL: {
        const CO_PAIR* p = (const CO_PAIR*)field;
        return WCO_put_2real(store, it.name, p->x, p->y);
    }
    case CO_4REAL: {
        const CO_RECT* r = (const CO_RECT*)field;
        // Same order of corners as in get: x1, y1, x2, y2. Swapping two here would store a
        // rectangle that comes back changed.
        return WCO_put_4real(store, it.name, r->x1, r->y1, r->x2, r->y2);
    }
    case CO_YES_NO:
        return WCO_put_yes_no(store, it.name, *(const int16_t*)field);
    case CO_COLOUR:
        return WCO_put_colour(store, it.name, *(const unsigned char*)field);
    case CO_DRAW_MODE:
        return WCO_put_draw_mode(store, it.name, *(const unsigned char*)field);
    case CO_UNIT:
        return WCO_put_unit(store, it.name, *(const int16_t*)field);
    case CO_CURSOR:
        return WCO_put_cursor(store, it.name, *(const int16_t*)field);
    case CO_CODE_PAGE:
        return WCO_put_code_page(store, it.name, *(const int16_t*)field);
    case CO_KEY:
        return WCO_put_key(store, it.name, *(const int16_t*)field);
    default:
        WE_switch_error(SRC, __LINE__);
        return 0;
    }
}

} // namespace

// The defaults are set before main begins, so the record is usable even if no store is loaded.
// Global objects of other source files may be constructed earlier, and those would still see it
// zeroed.
CO_SYSTEM CO_system = make_defaults();

// Gives other code access to the defaults for any record, not just CO_system. It discards loaded
// values, so a load has to come after it.
void CO_reset_defaults(CO_SYSTEM& record) {
    fill_defaults(record);
}

// Brings record and store into line in one pass. If the store lacks context_menu_timeout, get
// returns 0, the field stays 160 and put writes 160, which counts as success; if the store has
// 300, the field becomes 300 and nothing is written. The record must be filled beforehand, since
// its contents are what missing keys receive.
int16_t CO_load_system(C_WCO* store, CO_SYSTEM& record) {
    // A null store gives 0 before the record is touched, so the defaults stay in force.
    if (WE_BROKEN(!store)) return 0;
    // A byte pointer, because the offsets in ITEMS count bytes from the start of the record.
    unsigned char* base = (unsigned char*)&record;
    int16_t result = 1;
    for (const CO_ITEM& it : ITEMS) {
        // A section that cannot be selected ends the pass at once. Fields read before it keep
        // their loaded values and later ones the values they came with, so after a 0 the record
        // may be a mixture of both.
        if (it.kind == CO_SECTION) {
            // Without its section the keys would land in the previous one.
            if (!WCO_select(store, it.name)) return 0;
            // A section's offset of 0 is only a filler; going on would treat the start of the
            // record as its field.
            continue;
        }
        // A failed get leaves the field as it was, so its value is what goes back.
        if (!get(store, it, base + it.offset) && !put(store, it, base + it.offset)) result = 0;
    }
    // 0 here means that at least one key could be neither read nor written. Such a key does not
    // stop the pass, so the keys after it have still been handled.
    return result;
}
