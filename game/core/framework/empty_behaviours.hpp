// Components that scenes may carry and that do nothing.
#pragma once

#include "platform/scene_object.hpp"

class ProgressionEvent : public platform::Component {};
class NewBehaviourScript : public platform::Component {};
class NewBehaviourScript1 : public platform::Component {};
class NewBehaviourScript2 : public platform::Component {};
