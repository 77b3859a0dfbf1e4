// Where the program finds its files: beside itself first, then in the installed data
// folder share/zent4 beside its bin folder; every user of a file name goes through it.
#include "platform/tray.h"
#include "platform/ui.h"

#include <QGuiApplication>
#include <QIcon>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace {

// Each test gets its own tree under the gtest temporary folder, named after the test. In that tree
// usr/bin stands for the program's folder and usr/share/zent4 for the data folder beside it, and
// set_program_dir points every lookup at that bin.
class ProgramFiles : public ::testing::Test {
protected:
    fs::path top, bin, data;
    void SetUp() override
    {
        top = fs::path(::testing::TempDir()) /
              ("zent4_files_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clearing the tree first removes what an earlier run of the same test left behind, so
        // which files exist is decided by this test alone.
        fs::remove_all(top);
        bin = top / "usr" / "bin";
        data = top / "usr" / "share" / "zent4";
        fs::create_directories(bin);
        fs::create_directories(data);
        ui::set_program_dir(bin.string().c_str());
    }
    void TearDown() override
    {
        // The program folder is unset before the tree is removed, so no lookup still points into a
        // deleted folder.
        ui::set_program_dir(nullptr);
        fs::remove_all(top);
    }
    // Writing one byte is enough to make the file exist.
    static void touch(const fs::path &p) { std::ofstream(p) << "x"; }
    // The answer for `name`, and what the lookup wrote on standard error.
    static std::string find(const char *name, std::string *log)
    {
        ::testing::internal::CaptureStderr();
        // The stderr capture brackets this call only, so the log holds just what the lookup wrote.
        std::string answer = ui::find_program_file(name);
        *log = ::testing::internal::GetCapturedStderr();
        return answer;
    }
};

// A file in both places goes to bin. When it is in neither place, the answer falls back to the bin
// path, and the log names each place tried before saying so.
TEST_F(ProgramFiles, BesideTheProgramFirstThenTheDataFolder)
{
    struct Case {
        const char *name;
        bool beside, inData;
        bool answerBeside;
        const char *log;
    } const cases[] = {
        {"both.ini", true, true, true, "both.ini: found in BIN\n"},
        {"beside.ini", true, false, true, "beside.ini: found in BIN\n"},
        {"data.ini", false, true, false, "data.ini: not in BIN; found in DATA\n"},
        {"none.ini", false, false, true, "none.ini: not in BIN; not in DATA; using BIN/none.ini\n"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        if (c.beside)
            touch(bin / c.name);
        if (c.inData)
            touch(data / c.name);
        std::string log;
        std::string answer = find(c.name, &log);
        EXPECT_EQ(fs::path(answer), (c.answerBeside ? bin : data) / c.name);
        std::string expected = c.log;
        // BIN and DATA are placeholders for the real folders. Every occurrence is replaced,
        // because the none.ini line holds BIN twice.
        for (auto [key, dir] : {std::pair{"BIN", bin}, std::pair{"DATA", data}})
            for (size_t at; (at = expected.find(key)) != std::string::npos;)
                expected.replace(at, std::string(key).size(), dir.string());
        // Every logged line carries the "test_program_files: " prefix ahead of the lookup's own
        // words.
        EXPECT_EQ(log, "test_program_files: " + expected);
    }
}

// The lookup logs only when its answer for a name differs from the previous one. The second call
// finds the same data-folder file and stays silent. Once a copy appears beside the program, the
// answer moves to bin and is logged again.
TEST_F(ProgramFiles, WritesEachLookupOnceUntilTheAnswerChanges)
{
    touch(data / "once.ini");
    std::string log;
    find("once.ini", &log);
    EXPECT_NE(log, "");
    find("once.ini", &log);
    EXPECT_EQ(log, "");
    touch(bin / "once.ini");
    EXPECT_EQ(fs::path(find("once.ini", &log)), bin / "once.ini");
    EXPECT_NE(log.find("found in " + bin.string()), std::string::npos);
}

// The resource file, the tray's images and the window icon, installed in the data folder
// only, are all found there; gone from both places, each reports its failure.
TEST_F(ProgramFiles, ResourceFileTrayImageAndWindowIconComeFromTheDataFolder)
{
    // ZENT4_BUILT_FILES names the folder holding the built files. Copying them into the data
    // folder only makes every one of them reachable solely through the fallback.
    const fs::path built = ZENT4_BUILT_FILES;
    for (const char *f : {"ZENT4.uir", "trffc_a.ico", "zent4.png"})
        fs::copy_file(built / f, data / f);
    EXPECT_EQ(ui::open_resource_file("ZENT4.uir"), 0);
    int icon = platform::tray_install("trffc_a.ico", "ZENT4", nullptr, nullptr);
    EXPECT_GT(icon, 0);
    platform::tray_remove(icon);
    // Clearing the window icon first means a non-null icon afterwards can only have come from
    // set_program_icon.
    QGuiApplication::setWindowIcon(QIcon());
    EXPECT_EQ(ui::set_program_icon("zent4.png", "zent4"), 0);
    EXPECT_FALSE(QGuiApplication::windowIcon().isNull());
    EXPECT_EQ(QGuiApplication::desktopFileName(), "zent4");

    for (const char *f : {"ZENT4.uir", "trffc_a.ico", "zent4.png"})
        fs::remove(data / f);
    // With the files gone, the resource file gives a negative result. The tray image (trffc_b.ico,
    // never placed anywhere) and the program icon both give -2.
    EXPECT_LT(ui::open_resource_file("other.uir"), 0);
    EXPECT_EQ(platform::tray_install("trffc_b.ico", "ZENT4", nullptr, nullptr), -2);
    EXPECT_EQ(ui::set_program_icon("zent4.png", "zent4"), -2);
}

} // namespace

// The offscreen platform is set without overwriting, so a QT_QPA_PLATFORM already set wins.
// ui::init sees the whole command line before InitGoogleTest takes gtest's flags, and a failed
// init ends the run with 1.
int main(int argc, char **argv)
{
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (ui::init(argc, argv) < 0)
        return 1;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
