// The Windows tests' main: an application object (settings, paths), and a child's part
// for the test of programs run in place: `--echo-args FILE ARG...` writes each ARG on a
// line of FILE and ends with status 7.
#include <QCoreApplication>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

int main(int argc, char **argv)
{
    if (argc >= 3 && std::strcmp(argv[1], "--echo-args") == 0) {
        std::ofstream out(std::filesystem::u8path(argv[2]), std::ios::binary);
        for (int i = 3; i < argc; ++i)
            out << argv[i] << "\n";
        return 7;
    }
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
