#include "platform/ui.h"

#include <gtest/gtest.h>

#include <cstdlib>

int main(int argc, char **argv)
{
    // Offscreen unless the run says otherwise (test discovery runs without the environment).
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    if (ui::init(argc, argv) < 0)
        return 1;
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
