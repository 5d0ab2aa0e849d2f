// The log's debug level: captures always see it, the log file only while it is switched on.
#include "platform/base/Log.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace Engine {
namespace {

std::string FileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

TEST(Log, DebugLinesReachCapturesAlwaysAndTheFileOnlyWhenSwitchedOn) {
    const std::string path = ::testing::TempDir() + "debug-level.log";
    // A file left by an earlier run could already hold the lines searched for below.
    std::remove(path.c_str());
    ASSERT_TRUE(Log::OpenFile(path));
    // Log's settings are static and outlive the test, so stderr and the debug switch are both put
    // back before it ends.
    Log::SetStderrEnabled(false);
    LogCapture capture;
    Log::Debug("quiet line");
    Log::SetDebugEnabled(true);
    Log::Debug("loud line");
    Log::SetDebugEnabled(false);
    Log::Info("plain line");
    // Closed before reading, so that everything written has reached the file. The capture is
    // separate and keeps its lines.
    Log::CloseFile();
    Log::SetStderrEnabled(true);

    EXPECT_EQ(capture.Texts(LogLevel::Debug), (std::vector<std::string>{"quiet line", "loud line"}));
    const std::string text = FileText(path);
    EXPECT_EQ(text.find("quiet line"), std::string::npos);
    EXPECT_NE(text.find("[debug] loud line"), std::string::npos);
    EXPECT_NE(text.find("[info] plain line"), std::string::npos);
    EXPECT_STREQ(ToString(LogLevel::Debug), "debug");
}

}  // namespace
}  // namespace Engine
