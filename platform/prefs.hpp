// The key/value preference store: typed int, float and string entries kept in one JSON file.
//
// Entries live in memory and reach the disk only on Save (the host also saves on pause and
// quit). `SaveAtEndOfFrame` asks for one save when the frame ends: however many changes a frame
// makes, it writes the file once, before the next frame starts. A save writes a temporary file beside the real one, flushes and fsyncs it, then
// renames it over the old file, so a crash mid-write leaves the old file whole. A file that
// cannot be read or does not hold the expected shape is logged as an error, moved aside to
// "<name>.corrupt" (or "<name>.corrupt.N" if that is taken) and the store starts empty.
// Each key has one type: reading it as another type gives the default, and setting it as
// another type replaces it. Without an Open the store opens "prefs.json" in
// Application::persistentDataPath() on first use. Main-thread only.
#pragma once

#include <string>

namespace platform {

class PlayerPrefs {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetInt(const std::string& key, int value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    // NaN and infinities cannot be kept in the file: refused with a warning.
    static void SetFloat(const std::string& key, float value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes every entry to the file; false (and an error in the log) if it could not.
    static bool Save();
    // A save at the end of this frame (the next one's, outside a frame); a `Save` meanwhile
    // takes its place.
    static void SaveAtEndOfFrame();
    // Host use, at each frame's end: the save asked for, if any; false if it failed.
    static bool SaveIfAsked();

    // Host use: drops the current entries unsaved and loads `file` (empty if it is absent).
    static void Open(const std::string& file);
    // Drops the entries without saving; the next use opens the default file again.
    static void Close();
    // The file in use (the default file if none is open yet).
    static std::string FilePath();
};

}  // namespace platform
