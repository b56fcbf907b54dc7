// A core file that includes nothing above it.
#pragma once
#include <functional>
