#pragma once
// Localization: a table of terms with one text per language, a current language, and a
// component that keeps a label showing its term's text.
//
// Table files (content/Resources/Localization/, loaded through the resource folders):
//   JSON  {"languages": ["English", "Russian"],
//          "terms": {"Menu/Settings": {"English": "Settings", "Russian": "Настройки"}, ...}}
//   CSV   first row "Term,English,Russian", then one row per term; fields may be quoted ("")
//         with doubled quotes inside; a file may end with or without a line feed.
// Loading adds to the table (a term loaded again takes the new texts) and raises LanguageChanged,
// so labels shown before the table arrived pick up their texts. The current language is the
// first language of the first table loaded until SetCurrentLanguage picks another.
//
// Lookup: the text in the current language; a term without a text in that language falls back
// to the first language that has one; an unknown term shows as the term itself (with a warning
// once per term), so a missing translation is visible but never fatal.
#include "platform/base/Event.h"
#include "platform/scene/Component.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

class Text;

class Localization {
public:
    // Throw ContentError naming `source` and the place of the fault.
    static void LoadJson(const std::string& text, const std::string& source);
    static void LoadCsv(const std::string& text, const std::string& source);
    // Loads a table from the resource folders (".json" or ".csv" by the file found). Returns
    // false when no such file exists.
    static bool LoadResource(const std::string& path);
    // Forgets every table and the current language.
    static void Clear();

    static const std::vector<std::string>& Languages();
    static const std::string& CurrentLanguage();
    // Raises LanguageChanged when the language changes. An unknown language is still taken
    // (every lookup then falls back), with a warning.
    static void SetCurrentLanguage(const std::string& language);
    // Raised after the current language changed or a table was loaded.
    static Event<>& LanguageChanged();

    static bool HasTerm(const std::string& term);
    // Text of the term in the current language (see the lookup rules above).
    static std::string GetText(const std::string& term);
    static bool TryGetText(const std::string& term, const std::string& language, std::string& out);

private:
    static void AddLanguage(const std::string& language);
    static void SetText(const std::string& term, const std::string& language, const std::string& value);
};

// On a label: shows the text of `term` in the current language, again whenever the term or
// the language changes. The label is `target`, or the Text on the same object.
class LocalizedText final : public Component {
public:
    std::string term;
    std::shared_ptr<Text> target;

    const std::string& Term() const { return term; }
    void SetTerm(const std::string& value);
    // Writes the current text into the label now.
    void Refresh();

    void OnWake() override;
    void OnEnable() override;
    void OnDestroy() override;

private:
    EventToken _languageToken = 0;
};

}  // namespace Engine
