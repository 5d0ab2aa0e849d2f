/*
 * Keeps one shared table of texts by term and language, fills it from JSON or CSV, and answers
 * lookups against a current language. A load parses its input, registers the languages, stores the
 * texts and raises the change event last, so listeners see the finished table. Lookups try the
 * current language, then the others in the order they were added, then return the term itself.
 * Labels subscribe to the event on waking and look their term up again whenever it is raised or
 * they are enabled.
 */
#include "platform/ui/Localization.h"

#include "platform/base/Errors.h"
#include "platform/base/JsonText.h"
#include "platform/base/Log.h"
#include "platform/io/Resources.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Text.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>
#include <unordered_map>

namespace Engine {
namespace {

struct Table {
    std::vector<std::string> languages;
    // The inner map may lack languages; a missing entry is what makes a lookup fall back.
    std::unordered_map<std::string, std::unordered_map<std::string, std::string>> texts;  // term -> language -> text
    std::string current;
    // Terms already reported as missing. Labels look their term up repeatedly, so without this set
    // each refresh would log again.
    std::set<std::string> warned;
    Event<> changed;
};

// The static is built on the first call, so the table is ready even when another static object's
// constructor uses it.
Table& T() {
    static Table table;
    return table;
}

// One CSV record starting at `pos`; advances past its line end.
std::vector<std::string> CsvRecord(const std::string& text, size_t& pos, const std::string& source, int line) {
    // Starts with one empty field, so a blank line gives exactly one empty string, which LoadCsv
    // relies on to skip it.
    std::vector<std::string> fields(1);
    bool quoted = false;
    while (pos < text.size()) {
        char c = text[pos];
        if (quoted) {
            if (c == '"') {
                // Inside quotes, two quote characters stand for one: the record a,"b ""c""",d
                // gives the fields a, b "c" and d. A single quote character ends the quoted
                // stretch.
                if (pos + 1 < text.size() && text[pos + 1] == '"') {
                    fields.back() += '"';
                    ++pos;
                } else {
                    quoted = false;
                }
            } else {
                // Commas and line breaks land here while quoted, so they become part of the text
                // instead of ending the field or record.
                fields.back() += c;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ',') {
            fields.emplace_back();
        } else if (c == '\n' || c == '\r') {
            // A CR LF pair counts as one line end. Otherwise the LF would be read as an extra
            // blank record and shift the numbers in error messages.
            if (c == '\r' && pos + 1 < text.size() && text[pos + 1] == '\n') ++pos;
            ++pos;
            return fields;
        } else {
            fields.back() += c;
        }
        ++pos;
    }
    // Reaching the end of the text while still quoted means the closing quote is absent and later
    // records were swallowed into this field.
    if (quoted) throw ContentError(source + ":" + std::to_string(line), "a quoted field is not closed");
    return fields;
}

}  // namespace

void Localization::AddLanguage(const std::string& language) {
    auto& langs = T().languages;
    // Keeps the list free of duplicates and in first-seen order, which is also the fallback order
    // of GetText.
    if (std::find(langs.begin(), langs.end(), language) == langs.end()) langs.push_back(language);
    // A language chosen before any table was loaded is kept, because current is then no longer
    // empty.
    if (T().current.empty()) T().current = language;
}

void Localization::SetText(const std::string& term, const std::string& language, const std::string& value) {
    T().texts[term][language] = value;
}

void Localization::LoadJson(const std::string& text, const std::string& source) {
    nlohmann::json doc = ParseJsonText(text, source);
    if (!doc.is_object()) throw ContentError(source, "expected an object with \"languages\" and \"terms\"");
    if (!doc.contains("languages") || !doc["languages"].is_array())
        throw ContentError(source + ": languages", "expected a list of language names");
    if (!doc.contains("terms") || !doc["terms"].is_object())
        throw ContentError(source + ": terms", "expected an object of terms");
    std::vector<std::string> languages;
    for (const auto& l : doc["languages"]) {
        if (!l.is_string()) throw ContentError(source + ": languages", "expected language names");
        languages.push_back(l.get<std::string>());
    }
    // This pass only checks. Since nothing is stored until it ends, a fault in the last term
    // leaves the shared table as it was.
    for (const auto& [term, texts] : doc["terms"].items()) {
        if (!texts.is_object()) throw ContentError(source + ": terms." + term, "expected {\"language\": \"text\"}");
        for (const auto& [language, value] : texts.items()) {
            if (!value.is_string()) throw ContentError(source + ": terms." + term + "." + language, "expected a text");
            if (std::find(languages.begin(), languages.end(), language) == languages.end())
                throw ContentError(source + ": terms." + term + "." + language, "a language not listed in \"languages\"");
        }
    }
    // Languages go in before the texts and before the event, so a listener that asks for the
    // current language already finds one.
    for (const auto& l : languages) AddLanguage(l);
    for (const auto& [term, texts] : doc["terms"].items())
        for (const auto& [language, value] : texts.items()) SetText(term, language, value.get<std::string>());
    T().changed.Raise();
}

void Localization::LoadCsv(const std::string& text, const std::string& source) {
    size_t pos = 0;
    int line = 1;
    std::vector<std::string> header = CsvRecord(text, pos, source, line);
    if (header.size() < 2 || header[0] != "Term")
        throw ContentError(source + ":1", "expected a header \"Term,<language>,...\"");
    std::vector<std::vector<std::string>> rows;
    while (pos < text.size()) {
        ++line;
        auto row = CsvRecord(text, pos, source, line);
        // The line was counted before this skip, so later messages still include blank lines in
        // their count.
        if (row.size() == 1 && row[0].empty()) continue;  // blank line
        // A longer row would index past the header below. A shorter row is accepted, and its
        // absent languages simply get no text.
        if (row.size() > header.size())
            throw ContentError(source + ":" + std::to_string(line), "more fields than languages in the header");
        if (row[0].empty()) throw ContentError(source + ":" + std::to_string(line), "the term is empty");
        rows.push_back(std::move(row));
    }
    for (size_t i = 1; i < header.size(); ++i) AddLanguage(header[i]);
    // An empty cell is not stored, so the term falls back to another language, and a text from an
    // earlier table stays. An empty string in JSON, by contrast, is stored and shown as an empty
    // text.
    for (const auto& row : rows)
        for (size_t i = 1; i < row.size(); ++i)
            if (!row[i].empty()) SetText(row[0], header[i], row[i]);
    T().changed.Raise();
}

bool Localization::LoadResource(const std::string& path) {
    auto asset = Resources::Load<TextAsset>(path);
    if (!asset) return false;
    // The resource folders do not say which file they found; the content tells.
    const std::string& t = asset->text;
    // Skips white space and the bytes of a UTF-8 byte order mark to reach the first meaningful
    // character; an opening brace means JSON, anything else goes to the CSV reader.
    size_t first = t.find_first_not_of(" \t\r\n\xEF\xBB\xBF");
    if (first != std::string::npos && t[first] == '{') LoadJson(t, path);
    else LoadCsv(t, path);
    return true;
}

// Subscriptions to the change event are kept and the event is not raised, so labels go on showing
// their old text until the next load or refresh.
void Localization::Clear() {
    T().languages.clear();
    T().texts.clear();
    T().current.clear();
    T().warned.clear();
}

const std::vector<std::string>& Localization::Languages() { return T().languages; }
const std::string& Localization::CurrentLanguage() { return T().current; }
Event<>& Localization::LanguageChanged() { return T().changed; }

void Localization::SetCurrentLanguage(const std::string& language) {
    if (T().current == language) return;
    const auto& langs = T().languages;
    // The name is accepted even when unlisted, which lets a saved choice be applied before its
    // table is loaded.
    if (std::find(langs.begin(), langs.end(), language) == langs.end())
        Log::Warning("Localization: \"{}\" is not a language of the tables", language);
    T().current = language;
    T().changed.Raise();
}

bool Localization::HasTerm(const std::string& term) { return T().texts.count(term) > 0; }

// On failure the output argument is left untouched.
bool Localization::TryGetText(const std::string& term, const std::string& language, std::string& out) {
    auto it = T().texts.find(term);
    if (it == T().texts.end()) return false;
    auto text = it->second.find(language);
    if (text == it->second.end()) return false;
    out = text->second;
    return true;
}

std::string Localization::GetText(const std::string& term) {
    std::string out;
    if (TryGetText(term, T().current, out)) return out;
    for (const auto& language : T().languages)
        if (TryGetText(term, language, out)) return out;
    // insert reports true only for a term not yet in the set, so the warning appears once until
    // Clear empties it.
    if (T().warned.insert(term).second) Log::Warning("Localization: no text for the term \"{}\"", term);
    return term;
}

// ---- LocalizedText ----

void LocalizedText::OnWake() {
    if (!target) target = GetComponent<Text>();
    // The handler holds a weak reference, so the subscription does not keep the component alive;
    // the lock gives null once it is gone.
    std::weak_ptr<Object> self = shared_from_this();
    _languageToken = Localization::LanguageChanged().Subscribe([self] {
        auto me = std::dynamic_pointer_cast<LocalizedText>(self.lock());
        // A disabled label skips the update and catches up in OnEnable.
        if (me && me->IsAlive() && me->IsActiveAndEnabled()) me->Refresh();
    });
}

void LocalizedText::OnEnable() { Refresh(); }

void LocalizedText::OnDestroy() {
    Localization::LanguageChanged().Unsubscribe(_languageToken);
    _languageToken = 0;
}

void LocalizedText::SetTerm(const std::string& value) {
    term = value;
    Refresh();
}

void LocalizedText::Refresh() {
    // With an empty term the label keeps whatever text it already has.
    if (!target || term.empty()) return;
    target->SetText(Localization::GetText(term));
}

}  // namespace Engine
