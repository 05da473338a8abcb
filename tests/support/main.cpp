#include <gtest/gtest.h>

void install_script_listener();

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    install_script_listener();
    return RUN_ALL_TESTS();
}
