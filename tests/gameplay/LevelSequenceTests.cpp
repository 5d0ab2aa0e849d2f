/*
 * Checks how a scan of the content folder turns file names into level indices, and how the
 * resulting sequence answers for gaps, for its end and for a missing folder. The fixture points
 * the process-wide content path at a scratch folder before each test and puts the old path back
 * afterwards. A test has to write its entries first and call Scan after that.
 */
#include "gameplay/LevelSequence.h"

#include "platform/io/DataFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {
// A content folder of its own, with the given entries in Resources/Levels.
class LevelFolder : public ::testing::Test {
protected:
    void SetUp() override {
        _saved = Engine::DataFolders::ContentPath();
        // The process id keeps test processes that run side by side out of each other's files.
        _root = fs::temp_directory_path() / ("grinder-levels-" + std::to_string(::getpid()));
        fs::remove_all(_root);
        fs::create_directories(Levels());
        Engine::DataFolders::SetContentPath(_root.string());
    }
    void TearDown() override {
        Engine::DataFolders::SetContentPath(_saved);
        fs::remove_all(_root);
    }
    fs::path Levels() const { return _root / "Resources" / "Levels"; }
    void File(const std::string& name) { std::ofstream(Levels() / name) << "{}"; }

private:
    std::string _saved;
    fs::path _root;
};
}  // namespace

TEST_F(LevelFolder, OnlyLevelFilesCountAndAGapDoesNotEndTheSequence) {
    // Index 3 must stay absent although "03" reads as 3, because the leading zero rules the name
    // out. 99999999999 does not fit a 32-bit int and must not disturb Last.
    for (const char* name : {"LevelWrap_0.json", "LevelWrap_2.json", "LevelWrap_5.txt", "LevelWrap_03.json", "LevelWrap_x.json",
                             "LevelWrap_4.json.bak", "LevelWrap_.json", "Other_1.json", "LevelWrap_99999999999.json"})
        File(name);
    fs::create_directories(Levels() / "LevelWrap_7");  // a folder is not a level
    auto levels = LevelSequence::Scan();
    EXPECT_EQ(levels.Count(), 3u);  // 0, 2 and 5
    EXPECT_EQ(levels.Last(), 5);
    for (int index : {0, 2, 5}) EXPECT_TRUE(levels.Has(index)) << index;
    for (int index : {1, 3, 4, 7, -1}) EXPECT_FALSE(levels.Has(index)) << index;
    EXPECT_EQ(levels.Next(0), 1);  // into the gap: reported when played, not skipped silently
    EXPECT_EQ(levels.Next(5), 0);  // after the last, the first again
    // Unlike Next, this skips the gap and does not wrap round: past 5 it gives -1.
    EXPECT_EQ(levels.NextPresent(2), 5);
    EXPECT_EQ(levels.NextPresent(5), -1);
    EXPECT_EQ(fs::path(levels.File(5)).filename(), "LevelWrap_5.txt");
    EXPECT_EQ(fs::path(levels.File(3)), Levels() / "LevelWrap_3.json");  // where a missing one belongs
}

TEST_F(LevelFolder, NoFolderIsNoLevel) {
    fs::remove_all(Levels());
    auto levels = LevelSequence::Scan();
    EXPECT_TRUE(levels.Empty());
    EXPECT_EQ(levels.Last(), -1);
}
