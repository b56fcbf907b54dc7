#include "platform/prefs.hpp"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <optional>
#include <sstream>
#include <sys/stat.h>
#include <variant>

#include <nlohmann/json.hpp>

#include "platform/application.hpp"
#include "platform/block_store.hpp"
#include "platform/durable_file.hpp"
#include "platform/json_file.hpp"
#include "platform/log.hpp"

namespace platform {

namespace {
namespace fs = std::filesystem;
using json = nlohmann::json;
using Value = std::variant<int, float, std::string>;

// File shape: {"ints": {key: int}, "floats": {key: number}, "strings": {key: string}}.
constexpr const char* kSections[] = {"ints", "floats", "strings"};

// The entries and, beside them, each entry as the file writes it, kept in step with every
// change: a change writes out its own entry alone, and a save only joins the kept entries (into a
// text kept from save to save) instead of writing the whole document anew. The text is the one
// json::dump(2) gives for the document (sections and keys in order, each key under its last type).
struct Store {
    bool open = false;
    bool saveAsked = false;
    std::string path, folder;  // folder: the path's own
    // The maps' nodes come from the block store, so a key first written in a frame (a level's
    // first diamond) takes none from the heap.
    template <class V>
    using Map = std::map<std::string, V, std::less<>, block_store::Allocator<std::pair<const std::string, V>>>;
    Map<Value> entries;
    // By kind (kSections' order): the quoted key and the value as the dump writes them.
    struct Line {
        std::string key, value;
    };
    Map<Line> lines[3];
    std::string text;
    // One writer kept for the entries' parts, so a change of a kept entry takes no memory, and
    // one string value kept for a new key's quoting.
    std::string scratch;
    json quoted = "";
    nlohmann::detail::serializer<json> writer{nlohmann::detail::output_adapter<char, std::string>(scratch), ' ',
                                              json::error_handler_t::replace};

    // Invalid UTF-8 in a key or string would make the dump throw; it is replaced instead.
    void Render(const json& value, std::string& out) {
        scratch.clear();
        writer.dump(value, true, false, 2, 4);
        out.assign(scratch);
    }
    void Put(const std::string& key, Value value) {
        const int kind = static_cast<int>(value.index());
        for (int k = 0; k < 3; ++k)
            if (k != kind) lines[k].erase(key);
        auto [at, fresh] = lines[kind].try_emplace(key);
        if (fresh) {
            quoted.get_ref<std::string&>().assign(key);
            Render(quoted, at->second.key);
        }
        if (const int* i = std::get_if<int>(&value)) Render(json(*i), at->second.value);
        else if (const float* f = std::get_if<float>(&value)) Render(json(static_cast<double>(*f)), at->second.value);
        else Render(json(std::get<std::string>(value)), at->second.value);
        entries[key] = std::move(value);
    }
    void Erase(const std::string& key) {
        entries.erase(key);
        for (auto& section : lines) section.erase(key);
    }
    void Clear() {
        entries.clear();
        for (auto& section : lines) section.clear();
    }
    // The whole file's text, as json::dump(2) writes the document, and a newline.
    void Write() {
        text.clear();
        text += "{\n";
        constexpr int kOrder[] = {1, 0, 2};  // the sections by name, as the document orders them
        for (int n = 0; n < 3; ++n) {
            const int kind = kOrder[n];
            text += "  \"";
            text += kSections[kind];
            text += "\": ";
            if (lines[kind].empty()) {
                text += "{}";
            } else {
                text += "{\n";
                std::size_t left = lines[kind].size();
                for (const auto& [key, line] : lines[kind]) {
                    text += "    ";
                    text += line.key;
                    text += ": ";
                    text += line.value;
                    text += --left ? ",\n" : "\n";
                }
                text += "  }";
            }
            text += n < 2 ? ",\n" : "\n";
        }
        text += "}\n";
    }
};

Store& S() {
    static Store store;
    return store;
}

std::string DefaultFile() { return (fs::path(Application::persistentDataPath()) / "prefs.json").string(); }

bool FitsInt(const json& v) {
    constexpr auto kMax = std::numeric_limits<int>::max();
    if (v.is_number_unsigned()) return v.get<unsigned long long>() <= static_cast<unsigned long long>(kMax);
    if (!v.is_number_integer()) return false;
    const auto n = v.get<long long>();
    return n >= std::numeric_limits<int>::min() && n <= kMax;
}

// Parses the file text; nullopt with a reason if it is not a well-formed store.
std::optional<std::map<std::string, Value>> Parse(const std::string& text, std::string& why) {
    auto bad = [&why](std::string reason) {
        why = std::move(reason);
        return std::nullopt;
    };
    const json_file::Document parsed = json_file::Parse(text, "the text");
    if (!parsed) return bad(parsed.error);
    const json& doc = *parsed.json;
    if (!doc.is_object()) return bad("not a JSON object");
    std::map<std::string, Value> out;
    for (auto it = doc.begin(); it != doc.end(); ++it) {
        const std::string& section = it.key();
        const int kind = section == kSections[0] ? 0 : section == kSections[1] ? 1 : section == kSections[2] ? 2 : -1;
        if (kind < 0) return bad("unknown section \"" + section + "\"");
        if (!it->is_object()) return bad("section \"" + section + "\" is not an object");
        for (auto e = it->begin(); e != it->end(); ++e) {
            const json& v = e.value();
            Value value;
            if (kind == 0 && FitsInt(v))
                value = static_cast<int>(v.get<long long>());
            else if (kind == 1 && v.is_number() && std::fabs(v.get<double>()) <= std::numeric_limits<float>::max())
                value = static_cast<float>(v.get<double>());
            else if (kind == 2 && v.is_string())
                value = v.get<std::string>();
            else
                return bad("entry \"" + e.key() + "\" in \"" + section + "\" has a wrong value");
            if (!out.emplace(e.key(), std::move(value)).second)
                return bad("key \"" + e.key() + "\" appears twice");
        }
    }
    return out;
}

// Moves a bad file out of the way without overwriting one kept earlier.
void SetAside(const std::string& path, const std::string& why) {
    std::error_code ec;
    std::string aside = path + ".corrupt";
    for (int n = 1; fs::exists(fs::symlink_status(aside, ec)); ++n) aside = path + ".corrupt." + std::to_string(n);
    fs::rename(path, aside, ec);
    if (ec)
        Debug::LogError("PlayerPrefs: cannot read " + path + " (" + why + ") and cannot move it aside (" +
                        ec.message() + "); starting with no entries");
    else
        Debug::LogError("PlayerPrefs: cannot read " + path + " (" + why + "); kept it as " + aside +
                        " and started with no entries");
}

void Load(const std::string& path) {
    Store& s = S();
    s.open = true;
    s.saveAsked = false;
    s.path = path;
    s.folder = durable_file::FolderOf(path);
    s.Clear();
    std::error_code ec;
    const auto status = fs::status(path, ec);
    if (status.type() == fs::file_type::not_found) return;
    if (ec) return SetAside(path, ec.message());
    if (status.type() != fs::file_type::regular) return SetAside(path, "not a regular file");
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    if (!in || in.bad()) return SetAside(path, "read failed");
    std::string why;
    auto parsed = Parse(text.str(), why);
    if (!parsed) return SetAside(path, why);
    for (auto& [key, value] : *parsed) s.Put(key, std::move(value));
}

Store& Ready() {
    if (!S().open) Load(DefaultFile());
    return S();
}

template <typename T>
const T* Find(const std::string& key) {
    auto& entries = Ready().entries;
    auto it = entries.find(key);
    return it == entries.end() ? nullptr : std::get_if<T>(&it->second);
}

}  // namespace

int PlayerPrefs::GetInt(const std::string& key, int defaultValue) {
    const int* v = Find<int>(key);
    return v ? *v : defaultValue;
}

float PlayerPrefs::GetFloat(const std::string& key, float defaultValue) {
    const float* v = Find<float>(key);
    return v ? *v : defaultValue;
}

std::string PlayerPrefs::GetString(const std::string& key, const std::string& defaultValue) {
    const std::string* v = Find<std::string>(key);
    return v ? *v : defaultValue;
}

void PlayerPrefs::SetInt(const std::string& key, int value) { Ready().Put(key, value); }

void PlayerPrefs::SetFloat(const std::string& key, float value) {
    if (!std::isfinite(value)) {
        Debug::LogWarning("PlayerPrefs.SetFloat: refused a non-finite value for \"" + key + "\"");
        return;
    }
    Ready().Put(key, value);
}

void PlayerPrefs::SetString(const std::string& key, const std::string& value) { Ready().Put(key, value); }

bool PlayerPrefs::HasKey(const std::string& key) { return Ready().entries.count(key) != 0; }

void PlayerPrefs::DeleteKey(const std::string& key) { Ready().Erase(key); }

void PlayerPrefs::DeleteAll() { Ready().Clear(); }

void PlayerPrefs::SaveAtEndOfFrame() { Ready().saveAsked = true; }

bool PlayerPrefs::SaveIfAsked() { return !S().saveAsked || Save(); }

bool PlayerPrefs::Save() {
    Store& s = Ready();
    s.saveAsked = false;
    s.Write();
    const std::string& text = s.text;

    // A folder taken away since the last save is made again; asking costs no memory.
    struct stat folderStatus {};
    if (::stat(s.folder.c_str(), &folderStatus) != 0) {
        std::error_code ec;
        fs::create_directories(s.folder, ec);
    }
    if (auto why = durable_file::Replace(s.path, text)) {
        Debug::LogError("PlayerPrefs: save failed, " + *why + "; the previous file is unchanged");
        return false;
    }
    return true;
}

void PlayerPrefs::Open(const std::string& file) { Load(file); }

void PlayerPrefs::Close() {
    S().open = false;
    S().saveAsked = false;
    S().path.clear();
    S().folder.clear();
    S().Clear();
}

std::string PlayerPrefs::FilePath() { return S().open ? S().path : DefaultFile(); }

}  // namespace platform
