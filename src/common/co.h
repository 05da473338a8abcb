// The system configuration record: one typed field per key of the system configuration,
// its built-in defaults, and the pass that brings the record and the configuration store
// into agreement.
#pragma once
#include <cstdint>

struct C_WCO;

enum { CO_PATH_MAX = 1024, CO_EXT_MAX = 4 };

// A pair of reals (x, y) and a boundary (x1, y1, x2, y2).
struct CO_PAIR {
    float x, y;
};
struct CO_RECT {
    float x1, y1, x2, y2;
};

// Field names are the key names; the key "real_default_edit_boundary" of CO_pp is held in
// pp_real_default_edit_boundary, apart from the CO_edit key of the same name.
// Paths and names hold CO_PATH_MAX characters, file extensions CO_EXT_MAX.
struct CO_SYSTEM {
    // CO_common
    char initial_directory[CO_PATH_MAX + 1];
    char default_design_name[CO_PATH_MAX + 1];
    char default_design_extension[CO_EXT_MAX + 1];
    char default_design_V3_extension[CO_EXT_MAX + 1];
    char default_text_extension[CO_EXT_MAX + 1];
    int16_t small_check_design_integrity; // yes/no
    int16_t check_design_file_integrity;  // yes/no
    int16_t check_file_overwrite;         // yes/no
    char default_macro_extension[CO_EXT_MAX + 1];
    int16_t macro_end_character; // key code
    char system_path[CO_PATH_MAX + 1];
    char system_default_design_name[CO_PATH_MAX + 1];
    int16_t check_file_owerwrite; // yes/no
    int16_t bg_dash_multiple;
    int16_t bg_dash_dot_multiple;
    char default_pp_output_directory[CO_PATH_MAX + 1];
    char autosave_subpath[CO_PATH_MAX + 1];
    char autosave_subname[CO_PATH_MAX + 1];
    int16_t save_timeout;
    int16_t autopanning;       // yes/no
    int16_t cursor_type;       // cursor shape
    int16_t trace_cursor_type; // cursor shape
    int16_t move_trace_cursor; // yes/no
    int16_t percent_msg_window_size;
    int16_t percent_tbar_divider_position;
    int16_t scroll_with_redraw;       // yes/no
    int16_t scroll_with_pour_polygon; // yes/no
    int16_t no_bak_version;
    int16_t grid_dots_distance;
    int16_t sound_on;    // yes/no
    int16_t output_code; // code page
    int16_t cursor_delta;
    int16_t draw_close_polygon_segment; // yes/no
    int16_t show_temporary_character;   // key code
    int16_t show_distance_character;    // key code
    int16_t enable_context_menu;        // yes/no
    int32_t context_menu_timeout;
    int16_t dynamic_info_enable;              // yes/no
    int16_t dynamic_info_enable_ldoubleclick; // yes/no
    int16_t dynamic_info_only_idle;           // yes/no
    int32_t dynamic_info_first_timeout;
    int32_t dynamic_info_next_timeout;
    int16_t rename_noname_at_close_window; // yes/no
    int16_t rename_noname_at_save_design;  // yes/no

    // CO_printer_output
    char default_prn_output_file[CO_PATH_MAX + 1];
    char default_pcf_file_name[CO_PATH_MAX + 1];
    char default_pcf_extension[CO_EXT_MAX + 1];
    unsigned char default_pcf_black_color; // colour index
    unsigned char default_pcf_first_color; // colour index
    float real_printer_minimal_width;
    int16_t printer_disable_dot_line;  // yes/no
    int16_t printer_disable_dash_line; // yes/no
    int16_t printer_dash_multiple;
    int16_t printer_disable_dash_dot_line; // yes/no
    int16_t printer_dash_dot_multiple;

    // CO_simulator
    char default_model_library_path[CO_PATH_MAX + 1];
    char default_model_library_extension[CO_EXT_MAX + 1];

    // CO_colors
    unsigned char draw_priority;              // draw mode
    unsigned char bad_atom_color;             // colour index
    unsigned char bad_atom_priority;          // draw mode
    unsigned char flexi_color;                // colour index
    unsigned char flexi_priority;             // draw mode
    unsigned char select_color;               // colour index
    unsigned char select_priority;            // draw mode
    unsigned char erase_color;                // colour index
    unsigned char erase_priority;             // draw mode
    unsigned char schematic_hilight_color;    // colour index
    unsigned char schematic_hilight_priority; // draw mode
    unsigned char layout_hilight_color;       // colour index
    unsigned char layout_hilight_priority;    // draw mode
    unsigned char trace_color;                // colour index
    unsigned char trace_priority;             // draw mode
    unsigned char dot_grid_color;             // colour index
    unsigned char dot_grid_priority;          // draw mode
    unsigned char line_grid_color;            // colour index
    unsigned char line_grid_priority;         // draw mode

    // CO_schematic
    int16_t schematic_units; // length unit
    int16_t schematic_resolution_mantisa;
    int16_t schematic_resolution_exponent;
    CO_RECT real_default_schematic_boundary;
    CO_RECT real_default_symbolic_boundary;
    int16_t schematic_primary_grid_on; // yes/no
    CO_PAIR real_schematic_primary_grid_factor;
    CO_PAIR real_schematic_primary_grid_offset;
    int16_t schematic_secondary_grid_on; // yes/no
    CO_PAIR real_schematic_secondary_grid_factor;
    CO_PAIR real_schematic_secondary_grid_offset;
    char schema_default_library_path[CO_PATH_MAX + 1];
    char schema_default_library_extension[CO_EXT_MAX + 1];
    char schema_default_library_V3_extension[CO_EXT_MAX + 1];
    int16_t schema_junction_square; // yes/no
    float real_schema_junction_radius;
    float real_schema_join_radius;
    float real_schema_port_name_size;
    float real_schema_port_width;
    float real_schema_add_x_port_name;
    float real_schema_add_y_port_name;
    float real_schema_add_non_port_name;
    float real_schema_port_power_radius;
    float real_symbol_default_port_size;
    float real_symbol_default_port_thick;
    float real_schema_size;
    float real_schema_thick;
    float real_schema_netname_cross;
    float real_schema_hot_point_radius;
    float real_schema_bus_width;
    float real_schema_busbit_text_size;
    float real_schema_reference_text_size;
    float real_schema_name_text_size;
    float real_schema_socle_text_size;
    float real_schema_value_text_size;
    float real_schema_model_text_size;
    float real_schema_pin_text_size;
    float real_schema_short_circuit_width;
    float real_schema_short_circuit_hight;
    float real_schema_mark_width;
    float real_schema_mark_hight;
    float real_schema_dot_step_size;
    float real_schema_pour_polygon_clearance;
    float real_schema_fill_distance;
    float real_schema_minimal_area;
    int32_t schema_obmp_pixel_size_x;
    int32_t schema_obmp_pixel_size_y;
    double schema_obmp_mm_size_x;
    double schema_obmp_mm_size_y;
    int32_t schema_obmp_dpi_resolution;
    int16_t schema_obmp_color;            // yes/no
    unsigned char schema_obmp_background; // colour index
    float real_schema_obmp_minimal_width;
    int16_t schema_oemf_color_metafile;   // yes/no
    int16_t schema_oemf_transparent;      // yes/no
    unsigned char schema_oemf_background; // colour index
    unsigned char schema_oemf_foreground; // colour index
    float real_schema_oemf_minimal_width;
    int16_t schema_update_block_by_reference; // yes/no
    int16_t schema_autochange_reference;      // yes/no

    // CO_layout
    int16_t layout_units; // length unit
    int16_t layout_resolution_mantisa;
    int16_t layout_resolution_exponent;
    CO_RECT real_default_layout_boundary;
    CO_RECT real_default_socle_boundary;
    int16_t layout_primary_grid_on; // yes/no
    CO_PAIR real_layout_primary_grid_factor;
    CO_PAIR real_layout_primary_grid_offset;
    int16_t layout_secondary_grid_on; // yes/no
    CO_PAIR real_layout_secondary_grid_factor;
    CO_PAIR real_layout_secondary_grid_offset;
    char layout_default_library_path[CO_PATH_MAX + 1];
    char layout_default_library_extension[CO_EXT_MAX + 1];
    char layout_default_library_V3_extension[CO_EXT_MAX + 1];
    float real_layout_join_radius;
    float real_layout_size;
    float real_layout_thick;
    float real_layout_netname_cross;
    float real_layout_hot_point_radius;
    float real_layout_pin_text_size;
    float real_layout_reference_text_size;
    float real_layout_name_text_size;
    float real_layout_socle_text_size;
    float real_layout_value_text_size;
    float real_layout_model_text_size;
    float real_layout_mark_width;
    float real_layout_mark_hight;
    float real_layout_short_circuit_width;
    float real_layout_dot_step_size;
    float real_layout_maximal_clearance;
    float real_layout_clearance;
    float real_layout_pour_polygon_clearance;
    float real_layout_fill_distance;
    float real_layout_minimal_area;
    float real_thermopoint_left;
    float real_thermopoint_right;
    float real_thermopoint_up;
    float real_thermopoint_down;
    float real_thermopoint_radius;
    float real_place_point_radius;
    float real_drsm_point_radius;
    int16_t independent_layout_socle; // yes/no
    int32_t layout_obmp_pixel_size_x;
    int32_t layout_obmp_pixel_size_y;
    double layout_obmp_mm_size_x;
    double layout_obmp_mm_size_y;
    int32_t layout_obmp_dpi_resolution;
    int16_t layout_obmp_color;            // yes/no
    unsigned char layout_obmp_background; // colour index
    float real_layout_obmp_minimal_width;
    int16_t layout_oemf_color_metafile;   // yes/no
    int16_t layout_oemf_transparent;      // yes/no
    unsigned char layout_oemf_background; // colour index
    unsigned char layout_oemf_foreground; // colour index
    float real_layout_oemf_minimal_width;
    int16_t layout_autochange_reference; // yes/no

    // CO_edit
    int16_t edit_units; // length unit
    int16_t edit_resolution_mantisa;
    int16_t edit_resolution_exponent;
    CO_RECT real_default_edit_boundary;
    int16_t edit_primary_grid_on; // yes/no
    CO_PAIR real_edit_primary_grid_factor;
    CO_PAIR real_edit_primary_grid_offset;
    int16_t edit_secondary_grid_on; // yes/no
    CO_PAIR real_edit_secondary_grid_factor;
    CO_PAIR real_edit_secondary_grid_offset;
    char edit_default_library_path[CO_PATH_MAX + 1];
    char edit_default_library_extension[CO_EXT_MAX + 1];
    // integers despite their names
    int32_t real_edit_thick;
    int32_t real_edit_hot_point_radius;
    int32_t real_edit_title_text_size;
    float real_edit_pour_polygon_clearance;
    float real_edit_fill_distance;
    float real_edit_minimal_area;

    // CO_pp
    CO_RECT pp_real_default_edit_boundary;

    // Working fields, no configuration keys: set at start and by the installation.
    char system_drive[3];                   // drive of system_path, "c:"
    char program_drive[3];                  // drive of program_dir, "c:"
    char program_dir[CO_PATH_MAX + 1];      // the program's directory, ending in a backslash
    char work_directory[CO_PATH_MAX + 1];   // working copy of initial_directory
    char system_directory[CO_PATH_MAX + 1]; // system_drive + system_path, no final backslash
    int16_t version_major, version_minor, version_build;
};

// The process-wide record; holds the built-in defaults until CO_load_system runs.
extern CO_SYSTEM CO_system;

// Puts the built-in defaults back into the record (all fields, working ones included).
void CO_reset_defaults(CO_SYSTEM& record = CO_system);

// Walks every key of the record in its fixed order: reads the store's value into the field,
// and where the key is missing or malformed writes the field's value into the store.
// 1; 0 when the store is null or could not take a section or value (reported there).
int16_t CO_load_system(C_WCO* store, CO_SYSTEM& record = CO_system);
