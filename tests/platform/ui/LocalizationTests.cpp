// The localization table (JSON and CSV), the current language, fallbacks, and labels that show
// their term.
#include "tests/platform/ui/UIHarness.h"

#include "platform/base/Errors.h"
#include "platform/base/Log.h"
#include "platform/ui/Localization.h"
#include "platform/ui/Text.h"

namespace UITest {
namespace {

using Engine::Localization;

// The table and the current language are static, shared by the whole process, so they are cleared
// before and after each test to keep one test's terms out of the next.
class LocalizationTable : public UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        Localization::Clear();
        Localization::LoadJson(R"({
            "languages": ["English", "Russian"],
            "terms": {
                "Menu/Play": {"English": "Play", "Russian": "Играть"},
                "Menu/Quit": {"English": "Quit"}
            }})",
                               "Terms.json");
    }
    void TearDown() override {
        Localization::Clear();
        UIFixture::TearDown();
    }
};

// No language is chosen at first; the first one in the "languages" list becomes current.
TEST_F(LocalizationTable, FirstLanguageIsCurrentAndTextsFollowTheLanguage) {
    EXPECT_EQ(Localization::CurrentLanguage(), "English");
    EXPECT_EQ(Localization::GetText("Menu/Play"), "Play");
    Localization::SetCurrentLanguage("Russian");
    EXPECT_EQ(Localization::GetText("Menu/Play"), "Играть");
    EXPECT_EQ(Localization::GetText("Menu/Quit"), "Quit");  // no Russian text: the first language's
}

// Comparing the whole list of warnings, not just searching it, is what proves that the second
// lookup stayed silent.
TEST_F(LocalizationTable, UnknownTermShowsItselfAndWarnsOnce) {
    Engine::LogCapture capture;
    EXPECT_EQ(Localization::GetText("Menu/Missing"), "Menu/Missing");
    EXPECT_EQ(Localization::GetText("Menu/Missing"), "Menu/Missing");
    EXPECT_EQ(capture.Texts(Engine::LogLevel::Warning),
              std::vector<std::string>{"Localization: no text for the term \"Menu/Missing\""});
}

// The term's text replaces what the label held before. Both a new language and a new term reach
// the label at once, with no frame or refresh call between.
TEST_F(LocalizationTable, LabelShowsItsTermAndFollowsLanguageAndTermChanges) {
    auto label = Element("Label", {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto text = label->AddComponent<Engine::Text>();
    text->SetText("template text");
    auto localized = label->AddComponent<Engine::LocalizedText>();
    localized->SetTerm("Menu/Play");
    EXPECT_EQ(text->GetText(), "Play");
    Localization::SetCurrentLanguage("Russian");
    EXPECT_EQ(text->GetText(), "Играть");
    localized->SetTerm("Menu/Quit");
    EXPECT_EQ(text->GetText(), "Quit");
    Engine::DestroyImmediate(label);
    Localization::SetCurrentLanguage("English");  // a destroyed label is no longer told
}

// The table mixes both line endings and has an empty line, which is skipped. Quotes protect the
// comma in the English hint, and a doubled quote inside a quoted field stands for one. The load
// adds to the JSON terms instead of replacing them, and the short last row changes just the
// English text.
TEST_F(LocalizationTable, CsvTablesAddTermsWithQuotedFields) {
    Localization::LoadCsv("Term,English,Russian\r\n"
                          "Hint,\"Hold, then release\",\"Держи \"\"и\"\" отпусти\"\n"
                          "\n"
                          "Menu/Play,Start\n",
                          "More.csv");
    EXPECT_EQ(Localization::GetText("Hint"), "Hold, then release");
    EXPECT_EQ(Localization::GetText("Menu/Play"), "Start");  // loaded again: the new text
    Localization::SetCurrentLanguage("Russian");
    EXPECT_EQ(Localization::GetText("Hint"), "Держи \"и\" отпусти");
    EXPECT_EQ(Localization::GetText("Menu/Play"), "Играть");  // the CSV left Russian empty
}

TEST_F(LocalizationTable, BadFilesNameTheFileAndThePlace) {
    try {
        Localization::LoadJson(R"({"languages": ["English"], "terms": {"A": {"French": "Bonjour"}}})", "Bad.json");
        FAIL() << "no error";
    } catch (const Engine::ContentError& e) {
        // The message gives the path within the JSON down to the unlisted language.
        EXPECT_EQ(std::string(e.what()), "Bad.json: terms.A.French: a language not listed in \"languages\"");
    }
    EXPECT_THROW(Localization::LoadJson("{not json", "Broken.json"), Engine::ContentError);
    try {
        Localization::LoadCsv("Term,English\nA,\"open", "Open.csv");
        FAIL() << "no error";
    } catch (const Engine::ContentError& e) {
        EXPECT_EQ(std::string(e.what()), "Open.csv:2: a quoted field is not closed");
    }
    // Both the unlisted-language table and the unclosed CSV define the term A, so this shows that
    // neither failed load left it behind.
    EXPECT_FALSE(Localization::HasTerm("A"));
}

TEST_F(LocalizationTable, ContentTableLoadsThroughTheResourceFolders) {
    // The fixture's own languages are removed first; otherwise the check for a non-empty list
    // would pass without the resource.
    Localization::Clear();
    ASSERT_TRUE(Localization::LoadResource("Localization/Terms"));
    EXPECT_FALSE(Localization::Languages().empty());
    // A table that does not exist is reported by the return value, unlike malformed content, which
    // throws.
    EXPECT_FALSE(Localization::LoadResource("Localization/NoSuchTable"));
}

}  // namespace
}  // namespace UITest
