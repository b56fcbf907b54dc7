// A meta file that stands on gameplay and core, as it may.
#pragma once
#include "game/gameplay/runner.hpp"
#include "../core/hooks.hpp"
