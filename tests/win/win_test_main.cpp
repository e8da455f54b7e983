#include <windows.h>

#include <gtest/gtest.h>

#include <cstring>

// "--idle" turns the test program into a stand-in for a running Tillora.exe
// (see update_files_win_test.cpp) that waits until it is ended.
int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--idle") == 0) {
        Sleep(60000);
        return 0;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
