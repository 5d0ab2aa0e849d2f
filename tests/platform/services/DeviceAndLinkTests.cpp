// URL escaping, the device's identifier and what happens to a link, checked against values worked
// out outside the code (the escaping rules' examples, the published SHA-256 test vectors).
#include "platform/base/Log.h"
#include "platform/services/DeviceInfo.h"
#include "platform/services/Links.h"
#include "platform/services/NumberFormat.h"
#include "platform/services/Sha256.h"
#include "platform/services/Url.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace Engine;

namespace {

// Both texts are C strings, so a case cannot hold an embedded NUL byte.
struct TextCase {
    const char* input;
    const char* expected;
};

// A space becomes "+", so a literal plus has to become "%2b" to stay distinct. Hex digits are
// lower case, and escaping works byte by byte: "\xC3\xBC", one character in UTF-8, gives two
// escapes. Of the punctuation in the third case only "!" and the apostrophe are escaped.
TEST(UrlEscape, FollowsTheWebHelpersByteRules) {
    const TextCase cases[] = {
        {"Fish & Chips", "Fish+%26+Chips"},
        {"a/b?c=d&e=f", "a%2fb%3fc%3dd%26e%3df"},
        {"~*()-_.!'", "~*()-_.%21%27"},
        {"100%+1", "100%25%2b1"},
        {"\xC3\xBC", "%c3%bc"},
        {"user@mail.com", "user%40mail.com"},
        {"line\nfeed\t", "line%0afeed%09"},
        {"`{}|^[]\\;:<>\"#$,", "%60%7b%7d%7c%5e%5b%5d%5c%3b%3a%3c%3e%22%23%24%2c"},
        {"", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(Url::Escape(c.input), c.expected) << c.input;
}

TEST(Sha256, MatchesThePublishedVectors) {
    const TextCase cases[] = {
        {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
        {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
        // 56 bytes: the length no longer fits the first block, so the padding takes a second one.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    };
    for (const auto& c : cases) EXPECT_EQ(Sha256Hex(c.input), c.expected) << c.input;
    // A million bytes fill exactly 15,625 blocks of 64, so the padding and the length need a block
    // of their own.
    EXPECT_EQ(Sha256Hex(std::string(1000000, 'a')), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
}

TEST(DeviceInfo, TheIdentifierIsAStableHashThatNeverShowsTheMachineId) {
    const std::string machine = "4c4c4544003610398035b7c04f4d3232";
    std::string id = DeviceInfo::IdentifierFor(machine);
    EXPECT_EQ(id.size(), 32u);
    EXPECT_EQ(id.find_first_not_of("0123456789abcdef"), std::string::npos);
    EXPECT_EQ(id, DeviceInfo::IdentifierFor(machine));
    // The two machine ids differ in the last digit only, which is enough to change the identifier.
    EXPECT_NE(id, DeviceInfo::IdentifierFor("4c4c4544003610398035b7c04f4d3233"));
    // Looking for just the first eight characters also catches an identifier that copies part of
    // the machine id.
    EXPECT_EQ(id.find(machine.substr(0, 8)), std::string::npos);
    EXPECT_EQ(DeviceInfo::IdentifierFor(""), "n/a");
    EXPECT_EQ(DeviceInfo::Model(), "PC");
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    EXPECT_EQ(DeviceInfo::OperatingSystem().rfind("Linux", 0), 0u);
}

TEST(DeviceInfo, TheMachineIdComesFromTheFirstFileThatHasOne) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("grinder-machine-id-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    // Each temporary stream closes at the end of its statement, so the text is in the file before
    // it is read.
    std::ofstream(dir / "empty") << "\n";
    std::ofstream(dir / "second") << "  abc123 \nignored\n";
    std::string missing = (dir / "missing").string(), empty = (dir / "empty").string(), second = (dir / "second").string();
    // A file that does not exist and one holding only a newline are both passed over. From the
    // third file only the first line counts, with the spaces around it trimmed.
    EXPECT_EQ(DeviceInfo::ReadMachineId({missing, empty, second}), "abc123");
    EXPECT_EQ(DeviceInfo::ReadMachineId({missing, empty}), "");
    fs::remove_all(dir);
}

// The handler and the headless flag are static, so TearDown resets them or the next test would
// inherit them. The capture is a member and so covers the whole test body.
class LinkTest : public ::testing::Test {
protected:
    void TearDown() override {
        Links::SetHandler({});
        Links::SetHeadless(false);
    }
    LogCapture logs;
};

TEST_F(LinkTest, OnlyWebAndMailLinksWithoutControlCharactersCanBeOpened) {
    const struct {
        const char* url;
        bool openable;
    } cases[] = {
        {"https://example.org/a?b=c", true}, {"HTTP://example.org", true}, {"mailto:help@example.org?subject=Hi", true},
        {"-o/etc/passwd", false},            {"file:///etc/passwd", false}, {"javascript:alert(1)", false},
        {"https://a\nb", false},             {"mailto", false},             {"", false},
    };
    // The scheme is matched without regard to case, as "HTTP" shows, and a bare "mailto" without
    // its colon does not count as one.
    for (const auto& c : cases) EXPECT_EQ(Links::IsOpenable(c.url), c.openable) << c.url;
}

TEST_F(LinkTest, AHeadlessRunLogsTheLinkAndARefusedLinkIsAnError) {
    Links::SetHeadless(true);
    Links::Open("https://example.org");
    EXPECT_TRUE(logs.Contains(LogLevel::Info, "link not opened (headless run): https://example.org"));
    // Headless mode does not skip the check: a refused link is logged as an error, not as a link
    // left unopened.
    Links::Open("--help");
    ASSERT_EQ(logs.Texts(LogLevel::Error).size(), 1u);
    EXPECT_NE(logs.Texts(LogLevel::Error)[0].find("--help"), std::string::npos);
}

TEST_F(LinkTest, AHandlerTakesEveryLinkAsItIs) {
    std::vector<std::string> opened;
    // The handler comes before the check and the logging, so even "not a link" reaches it
    // unchanged and nothing is logged. It refers to a local vector, and TearDown removes it before
    // another test can call it.
    Links::SetHandler([&](const std::string& url) { opened.push_back(url); });
    Links::Open("mailto:a@b.c");
    Links::Open("not a link");
    EXPECT_EQ(opened, (std::vector<std::string>{"mailto:a@b.c", "not a link"}));
    EXPECT_TRUE(logs.Lines().empty());
}

TEST(CurrentCulture, FollowsTheEnvironmentUntilOneIsChosen) {
    const char* saved[3];
    const char* names[3] = {"LC_ALL", "LC_NUMERIC", "LANG"};
    // The pointer from getenv may go stale once the environment changes, so the text is copied and
    // saved[i] points into the copy. A null there means the variable was not set.
    std::string copies[3];
    for (int i = 0; i < 3; ++i) {
        const char* v = std::getenv(names[i]);
        saved[i] = v ? (copies[i] = v).c_str() : nullptr;
        unsetenv(names[i]);
    }
    EXPECT_EQ(NumberFormat::Current().CultureName(), "en-US");
    setenv("LANG", "ru_RU.UTF-8", 1);
    EXPECT_EQ(NumberFormat::Current().CultureName(), "ru-RU");
    setenv("LC_NUMERIC", "C", 1);  // more specific than LANG
    // "C" counts as en-US and, coming from LC_NUMERIC, wins over the Russian LANG that is still
    // set.
    EXPECT_EQ(NumberFormat::Current().CultureName(), "en-US");
    // An explicit choice beats the environment, where LC_NUMERIC still says "C".
    NumberFormat::SetCurrent("ru-RU");
    EXPECT_EQ(NumberFormat::Current().CultureName(), "ru-RU");
    EXPECT_THROW(NumberFormat::SetCurrent("de-DE"), KeyNotFoundError);
    NumberFormat::SetCurrent("");
    EXPECT_EQ(NumberFormat::Current().CultureName(), "en-US");
    // Variables that were unset at the start are removed again, not left as empty strings.
    for (int i = 0; i < 3; ++i) {
        if (saved[i]) setenv(names[i], saved[i], 1);
        else unsetenv(names[i]);
    }
}

}  // namespace
