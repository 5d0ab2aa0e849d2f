#include "app/SaveDump.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

TEST(SaveDump, PrintsTheGraphOfAFileAndTheOffsetOfWhatIsBroken) {
    std::string good = std::string(GRINDER_TESTDATA_DIR) + "/nrbf/game/dict_string_object_3.bin";
    std::ostringstream out, err;
    EXPECT_EQ(App::SaveDump(good, out, err), 0);
    EXPECT_NE(out.str().find("key = \"b\""), std::string::npos) << out.str();
    EXPECT_NE(out.str().find("\"two\""), std::string::npos);

    auto broken = std::filesystem::temp_directory_path() / ("grinder-dump-" + std::to_string(::getpid()));
    std::ifstream in(good, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::ofstream(broken, std::ios::binary) << bytes.substr(0, 40);
    std::ostringstream out2, err2;
    EXPECT_EQ(App::SaveDump(broken.string(), out2, err2), 1);
    EXPECT_NE(err2.str().find("byte "), std::string::npos) << err2.str();
    std::filesystem::remove(broken);
}
