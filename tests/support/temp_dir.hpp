// A folder of a test's own under the system's temporary folder. mkdtemp makes the name unique:
// a process id alone comes round again in another container or a later run that shares the same
// temporary folder, and that run's leftovers would then be read as this test's.
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <stdexcept>
#include <string>

namespace testing_support {

// Makes and returns a new empty folder whose name starts with `prefix`.
inline std::filesystem::path UniqueTempDir(const std::string& prefix) {
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a temporary folder from " + pattern);
    return pattern;
}

}  // namespace testing_support
