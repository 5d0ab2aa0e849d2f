#include "app/TouchScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {
std::string WriteTemp(const std::string& name, const std::string& text) {
    auto path = std::filesystem::temp_directory_path() / (name + std::to_string(::getpid()));
    std::ofstream(path) << text;
    return path.string();
}
}  // namespace

TEST(TouchScript, RecordedTouchesReadBackAndBadLinesNameTheFileAndLine) {
    std::string path = WriteTemp("touches-", "");
    {
        App::TouchRecorder recorder(path);
        recorder.Record(3, {Engine::PointerInput::Type::Down, 1, {10.0f, 20.5f}});
        recorder.Record(9, {Engine::PointerInput::Type::Up, 1, {11.0f, 21.0f}});
    }
    auto touches = App::ReadTouchScript(path);
    ASSERT_EQ(touches.size(), 2u);
    EXPECT_EQ(touches[0].frame, 3u);
    EXPECT_EQ(touches[0].input.type, Engine::PointerInput::Type::Down);
    EXPECT_FLOAT_EQ(touches[0].input.position.y, 20.5f);
    EXPECT_EQ(touches[1].input.type, Engine::PointerInput::Type::Up);

    struct Case {
        const char* text;
        const char* message;
    } bad[] = {
        {"# ok\n5 down 0 1 2\n4 up 0 1 2\n", "line 3: frames must not go backwards"},
        {"5 press 0 1 2\n", "line 1: unknown event \"press\""},
        {"5 down 0 1\n", "line 1: expected: frame down|move|up pointerId x y"},
        {"0 down 0 1 2\n", "line 1: expected"},
    };
    for (const auto& c : bad) {
        std::string file = WriteTemp("bad-touches-", c.text);
        try {
            App::ReadTouchScript(file);
            ADD_FAILURE() << c.text;
        } catch (const Engine::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(file + ": " + c.message), std::string::npos) << e.what();
        }
        std::filesystem::remove(file);
    }
    EXPECT_THROW(App::ReadTouchScript("/nonexistent/touches"), Engine::ContentError);
    std::filesystem::remove(path);
}
