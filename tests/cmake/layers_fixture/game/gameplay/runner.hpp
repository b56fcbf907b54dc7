// A gameplay file that reaches up into meta twice, by the root and by a climbing path.
#pragma once
#include "game/core/hooks.hpp"
#include "game/meta/castle.hpp"
#include "../meta/castle.hpp"
#include <vector>
