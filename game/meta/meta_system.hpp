// The meta castle's progress record and its save file, "MetaCastle.json" in the persistent data
// folder: the record's four members as indented JSON, guarded by a SHA-256 hash of members 1..3.
//
// - The hash is taken over a fresh serialisation of the values, never over the file's own text,
//   so the file's whitespace and member order do not matter. Numbers survive write, read, write
//   unchanged (a float is written as its exact double), so an untouched file always verifies.
// - A hash mismatch logs the tamper line and starts over from a blank record and a fresh file.
//   A file that cannot be read or parsed, or whose members have the wrong types, is an error in
//   the log and is treated the same way, so a usable record is always left behind.
// - Saves go through platform::durable_file: a flushed temporary file renamed over the real one,
//   then the folder flushed, so a crash or a power cut mid-save leaves the previous progress
//   intact; a failed write is an error in the log.
// - A number that is not finite (a "FillAmount" past float range reads as infinity) makes the
//   record unusable, like a wrong type, whatever the hash says.
// - Everything runs on the main thread; nothing is locked.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/statics.hpp"

class MetaData {
public:
    std::int32_t CurrentMetaObject = 0;
    std::int32_t CurrentFillObject = 0;
    float FillAmount = 0;
    std::string HashOfSaveData;  // empty: unset

    MetaData() = default;
    // Copies members 1..3 only; the copy carries no hash.
    MetaData(const MetaData& other);
    MetaData& operator=(const MetaData&) = default;

    // The process's current record, loaded (and verified) from the file on the first read.
    static std::shared_ptr<MetaData> Instance();
    // Members 1..3 of the current record and no hash.
    MetaData CreateSaveObject() const;
    // Makes a new blank record current; this object is left as it is.
    void Reset() const;

    // Forgets the current record, so that the next read loads the file again as a new process
    // would. Tests use it to restart the game.
    static void ForgetInstance();

private:
    friend class MetaSystem;
    static inline std::shared_ptr<MetaData> current_;
    static inline const platform::StaticReset currentReset_{platform::Lifetime::Host, [] { current_.reset(); }};
};

class MetaSystem {
public:
    static std::string GetSavePath();
    static std::string SaveObjectAsJSON();
    static std::string HashGenerator(const std::string& text);
    static void SaveProgress();
    static void LoadProgress();
    static void DeleteProgress();

    // The writer that saving and verifying share: indented, members in declaration order.
    static std::string ToJSON(const MetaData& record);
};
