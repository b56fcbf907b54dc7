// A component that writes every engine callback it receives into a shared log, for tests that
// pin the order of callbacks.
#pragma once

#include <string>
#include <vector>

#include "platform/resources.hpp"
#include "platform/scene_object.hpp"

namespace testing_support {

// Recorders turn engine callbacks into text lines and append them to one CallbackLog, so position
// in `lines` is call order. Several recorders can share a log, and their tags tell the lines
// apart. Tests then query by exact text, such as "a.Awake" for tag "a".
struct CallbackLog {
    std::vector<std::string> lines;
    void add(const std::string& s) { lines.push_back(s); }
    bool has(const std::string& s) const {
        for (auto& l : lines)
            if (l == s) return true;
        return false;
    }
    int count(const std::string& s) const {
        int n = 0;
        for (auto& l : lines) n += l == s;
        return n;
    }
    // Gives the first match, or -1 when absent, so index(a) < index(b) also holds if a was never
    // logged; check has(a) too.
    int index(const std::string& s) const {
        for (std::size_t i = 0; i < lines.size(); ++i)
            if (lines[i] == s) return static_cast<int>(i);
        return -1;
    }
};

class Recorder : public platform::Component {
public:
    // Not owned: the log must outlive the recorder, since OnDisable and OnDestroy write to it as
    // well.
    CallbackLog* log = nullptr;
    std::string tag;
    bool logFrames = false;  // Update/FixedUpdate/LateUpdate are noisy; on demand only

    void Awake() override { put("Awake"); }
    void OnEnable() override { put("OnEnable"); }
    void Start() override { put("Start"); }
    void Update() override { if (logFrames) put("Update"); }
    void FixedUpdate() override { if (logFrames) put("FixedUpdate"); }
    void LateUpdate() override { if (logFrames) put("LateUpdate"); }
    void OnDisable() override { put("OnDisable"); }
    void OnDestroy() override { put("OnDestroy"); }
    void OnApplicationPause(bool p) override { put(p ? "Pause" : "Resume"); }
    void OnApplicationQuit() override { put("Quit"); }

    void put(const std::string& what) {
        if (log) log->add(tag + "." + what);
    }
};

inline Recorder* AddRecorder(platform::GameObject* go, CallbackLog& log, std::string tag, bool frames = false) {
    auto* r = go->AddComponent<Recorder>();
    // Set only after AddComponent returns; a callback run inside that call finds a null log and
    // leaves no line.
    r->log = &log;
    r->tag = std::move(tag);
    r->logFrames = frames;
    return r;
}

}  // namespace testing_support
