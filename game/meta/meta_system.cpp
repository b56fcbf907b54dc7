#include "game/meta/meta_system.hpp"

#include <cmath>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>

#include "platform/application.hpp"
#include "platform/durable_file.hpp"
#include "platform/json_file.hpp"
#include "platform/log.hpp"
#include "platform/sha256.hpp"

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {
constexpr const char* kFileName = "MetaCastle.json";
constexpr int kIndent = 4;

// Reads one integer member, if present. Wrong types and out-of-range values are errors.
bool ReadInt(const nlohmann::json& j, const char* key, std::int32_t& out, std::string& error) {
    auto it = j.find(key);
    if (it == j.end()) return true;
    if (!it->is_number_integer()) {
        error = std::string("\"") + key + "\" is not an integer";
        return false;
    }
    if (it->is_number_unsigned()) {
        auto v = it->get<std::uint64_t>();
        if (v > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
            error = std::string("\"") + key + "\" is out of range";
            return false;
        }
        out = static_cast<std::int32_t>(v);
        return true;
    }
    auto v = it->get<std::int64_t>();
    if (v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max()) {
        error = std::string("\"") + key + "\" is out of range";
        return false;
    }
    out = static_cast<std::int32_t>(v);
    return true;
}

// Reads the file's document over `record`; members absent keep their values, unknown ones are
// ignored. On failure `record` is untouched and `error` says why.
bool ParseRecord(const platform::json_file::Document& doc, MetaData& record, std::string& error) {
    if (!doc) {
        error = doc.error;
        return false;
    }
    const nlohmann::json& j = *doc.json;
    if (!j.is_object()) {
        error = "not a JSON object";
        return false;
    }
    MetaData read;
    read = record;
    if (!ReadInt(j, "CurrentMetaObject", read.CurrentMetaObject, error)) return false;
    if (!ReadInt(j, "CurrentFillObject", read.CurrentFillObject, error)) return false;
    if (auto it = j.find("FillAmount"); it != j.end()) {
        // Past float range the value would read as infinity, which no castle can be filled to.
        const double fill = it->is_number() ? it->get<double>() : std::nan("");
        if (!std::isfinite(fill) || std::fabs(fill) > std::numeric_limits<float>::max()) {
            error = "\"FillAmount\" is not a finite number";
            return false;
        }
        read.FillAmount = static_cast<float>(fill);
    }
    if (auto it = j.find("HashOfSaveData"); it != j.end()) {
        if (it->is_string()) {
            read.HashOfSaveData = it->get<std::string>();
        } else if (it->is_null()) {
            read.HashOfSaveData.clear();
        } else {
            error = "\"HashOfSaveData\" is not text";
            return false;
        }
    }
    record = read;
    return true;
}

// Starts over: a new blank record, the old file gone. The caller writes the fresh file.
void StartOver() {
    MetaData::Instance()->Reset();
    MetaSystem::DeleteProgress();
}
}  // namespace

MetaData::MetaData(const MetaData& other)
    : CurrentMetaObject(other.CurrentMetaObject), CurrentFillObject(other.CurrentFillObject), FillAmount(other.FillAmount) {}

std::shared_ptr<MetaData> MetaData::Instance() {
    if (!current_) {
        // Current before the load, so that the load's own reads find it.
        current_ = std::make_shared<MetaData>();
        MetaSystem::LoadProgress();
    }
    return current_;
}

MetaData MetaData::CreateSaveObject() const { return MetaData(*this); }

void MetaData::Reset() const { current_ = std::make_shared<MetaData>(); }

void MetaData::ForgetInstance() { current_.reset(); }

std::string MetaSystem::GetSavePath() { return (fs::path(platform::Application::persistentDataPath()) / kFileName).string(); }

std::string MetaSystem::ToJSON(const MetaData& record) {
    Json j;
    j["CurrentMetaObject"] = record.CurrentMetaObject;
    j["CurrentFillObject"] = record.CurrentFillObject;
    // The float's exact double value: it reads back as the same float, so it writes alike again.
    j["FillAmount"] = static_cast<double>(record.FillAmount);
    j["HashOfSaveData"] = record.HashOfSaveData;
    return j.dump(kIndent);
}

std::string MetaSystem::SaveObjectAsJSON() { return ToJSON(MetaData::Instance()->CreateSaveObject()); }

std::string MetaSystem::HashGenerator(const std::string& text) { return platform::Sha256Hex(text); }

void MetaSystem::SaveProgress() {
    std::shared_ptr<MetaData> record = MetaData::Instance();
    record->HashOfSaveData = HashGenerator(SaveObjectAsJSON());
    const std::string text = ToJSON(*record);
    if (auto why = platform::durable_file::Replace(GetSavePath(), text))
        platform::Debug::LogError("MetaSystem: could not save the castle, " + *why + "; the saved progress is unchanged");
}

void MetaSystem::LoadProgress() {
    // The load belongs to the record's first read; that read runs it.
    if (!MetaData::current_) {
        MetaData::Instance();
        return;
    }
    const std::string path = GetSavePath();
    std::error_code ec;
    if (fs::exists(path, ec)) {
        std::shared_ptr<MetaData> record = MetaData::Instance();
        std::string error;
        if (ParseRecord(platform::json_file::Read(path, "the file"), *record, error)) {
            if (platform::Application::isEditor) return;
            const std::string computed = HashGenerator(SaveObjectAsJSON());
            if (computed == record->HashOfSaveData) return;
            platform::Debug::Log("Tampering of Meta Castle Data occured! Hash calculated '" + computed +
                                 "' does not match Hash in SaveFile '" + record->HashOfSaveData + "'!");
        } else {
            platform::Debug::LogError("MetaSystem: " + path + " is unusable (" + error +
                                      "); the meta castle starts over");
        }
        StartOver();
    }
    SaveProgress();
}

void MetaSystem::DeleteProgress() {
    const std::string path = GetSavePath();
    std::error_code ec;
    if (fs::exists(path, ec)) fs::remove(path, ec);
}
