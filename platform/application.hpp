// Facts about the device and the application, held as settings the host and tests set.
//
// The game reads these as the engine exposes them; nothing here probes the real machine except
// the default data folder ($XDG_DATA_HOME/critter-run, else ~/.local/share/critter-run), which
// is created on first use. OpenURL never launches anything: it records accepted web addresses
// (http and https only) so that tests can read them. Main-thread only.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/statics.hpp"

namespace platform {

enum class RuntimePlatform { Android, IPhonePlayer };
enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

struct Application {
    static inline RuntimePlatform platform = RuntimePlatform::Android;
    static inline bool isEditor = false;
    static inline NetworkReachability internetReachability = NetworkReachability::ReachableViaLocalAreaNetwork;

    // The data folder, created if missing (a failure is a warning; the path is still returned).
    static std::string persistentDataPath();
    // Replaces the default folder; an empty path returns to the default.
    static void SetPersistentDataPath(std::string path);

    // Records an http or https address as opened; anything else is a warning and ignored.
    static void OpenURL(std::string_view url);
    static const std::vector<std::string>& openedURLs();
};

struct SystemInfo {
    static inline int systemMemorySize = 4096;  // megabytes
};

struct Screen {
    static inline int width = 1080;
    static inline int height = 1920;
};

// Puts every setting above back to its default and forgets opened addresses.
void ResetApplicationSettings();
inline const StaticReset kApplicationSettingsReset{Lifetime::Host, &ResetApplicationSettings};

}  // namespace platform
