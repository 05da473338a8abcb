/*
 * Runs INST_command_line on sample argument lists and checks which of two global request flags it
 * sets: $f in either case for the function list, $m for the memory check.
 */
#include <gtest/gtest.h>

#include "inst/startup.h"

TEST(Startup, CommandLineSwitches) {
    struct CASE {
        std::vector<const char*> args;
        int16_t list, check;
    } cases[] = {
        {{"kinstall.exe"}, 0, 0},
        {{"kinstall.exe", "$f"}, 1, 0},
        {{"kinstall.exe", "$F", "$M"}, 1, 1},
        {{"kinstall.exe", "$m"}, 0, 1},
        {{"kinstall.exe", "-f", "/m", "$x", "$", "README.TXT"}, 0, 0},
        {{"$f", "x"}, 0, 0}, // the program path is never a switch
        {{"kinstall.exe", "$fm"}, 1, 0},
    };
    for (const CASE& c : cases) {
        // The flags are globals, so a 1 from the previous case would carry over.
        INST_function_list_request = INST_memory_check_request = 0;
        EXPECT_EQ(1, INST_command_line((int)c.args.size(), c.args.data()));
        EXPECT_EQ(c.list, INST_function_list_request) << c.args.back();
        EXPECT_EQ(c.check, INST_memory_check_request) << c.args.back();
    }
    INST_function_list_request = INST_memory_check_request = 0;
}
