// An environment variable set for one test's scope; the old value, or its absence, comes back
// when the scope ends, so tests that change the environment pass in any order.
#pragma once

#include <cstdlib>
#include <string>

namespace testing_support {

class EnvVar {
public:
    // A null value unsets the variable.
    EnvVar(const char* name, const char* value) : name_(name) {
        const char* v = std::getenv(name);
        had_ = v != nullptr;
        if (had_) old_ = v;
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvVar() {
        if (had_) setenv(name_.c_str(), old_.c_str(), 1);
        else unsetenv(name_.c_str());
    }
    EnvVar(const EnvVar&) = delete;
    EnvVar& operator=(const EnvVar&) = delete;

private:
    std::string name_;
    std::string old_;
    bool had_ = false;
};

}  // namespace testing_support
