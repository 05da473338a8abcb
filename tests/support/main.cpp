/*
 * Parses the test flags, sets the programs' text hooks and installs the script listener before
 * tests run.
 */
#include <gtest/gtest.h>

#include "menu/menu_msg.h"
#include "win/pfu.h"

void install_script_listener();

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    PFU_menu_text = MSG_menu_text; // as the programs give them
    PFU_help_text = MSG_help_text;
    install_script_listener();
    return RUN_ALL_TESTS();
}
