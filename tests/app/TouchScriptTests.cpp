/*
 * Checks touch scripts in both directions. Events written by TouchRecorder must come back from
 * ReadTouchScript with their frames and values, and malformed text must end in a ContentError that
 * names the file and the line. Both sides meet in temporary files made by WriteTemp.
 */
#include "app/TouchScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {
// The same name gives the same path within a process, so a later call overwrites the earlier file.
std::string WriteTemp(const std::string& name, const std::string& text) {
    auto path = std::filesystem::temp_directory_path() / (name + std::to_string(::getpid()));
    std::ofstream(path) << text;
    return path.string();
}
}  // namespace

TEST(TouchScript, RecordedTouchesReadBackAndBadLinesNameTheFileAndLine) {
    std::string path = WriteTemp("touches-", "");
    {
        // The inner scope destroys the recorder before the file is read, so the check does not
        // depend on when it flushes.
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
        {"-1 down 0 1 2\n", "line 1: expected a frame number of 1 or more, not \"-1\""},
        {"18446744073709551616 down 0 1 2\n", "line 1: expected a frame number"},
        {"5x down 0 1 2\n", "line 1: expected a frame number"},
        {"\n5 down 0 1 2 tail\n", "line 2: unexpected \"tail\" after the event's five fields"},
        {"5 down 0 1 2 # note\n", "line 1: unexpected \"#\""},
        {"5 down -1 1 2\n", "line 1: expected a pointer id of 0 or more"},
        {"5 down 0 nan 2\n", "line 1: expected a finite position"},
        {"5 down 0 1 1e39\n", "line 1: expected a finite position"},
        {"5 down 0 1 2.5.1\n", "line 1: expected a finite position"},
    };
    for (const auto& c : bad) {
        std::string file = WriteTemp("bad-touches-", c.text);
        try {
            App::ReadTouchScript(file);
            // Reached only when nothing was thrown. It does not end the test, so the file is still
            // removed and the other rows run.
            ADD_FAILURE() << c.text;
        } catch (const Engine::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find(file + ": " + c.message), std::string::npos) << e.what();
        }
        std::filesystem::remove(file);
    }
    EXPECT_THROW(App::ReadTouchScript("/nonexistent/touches"), Engine::ContentError);
    // On Linux a folder can be opened for reading and fails only at the first read, so it is
    // checked apart from a missing path.
    EXPECT_THROW(App::ReadTouchScript(std::filesystem::temp_directory_path().string()), Engine::ContentError);

    // Blank lines, indented comments and CRLF line ends are not events.
    std::string edited = WriteTemp("edited-touches-", "\r\n   # a note\r\n\t7 move 3 -4.5 6\r\n   \n");
    touches = App::ReadTouchScript(edited);
    ASSERT_EQ(touches.size(), 1u);
    EXPECT_EQ(touches[0].frame, 7u);
    EXPECT_EQ(touches[0].input.pointerId, 3);
    EXPECT_FLOAT_EQ(touches[0].input.position.x, -4.5f);
    std::filesystem::remove(edited);
    std::filesystem::remove(path);
}
