// Lowers texture detail on devices with little memory, once, on its first frame: above 8000 MB
// full detail, below 2000 MB three mip levels skipped, below 1500 MB four. In between the
// project's quality setting stays as it is.
#pragma once

#include "platform/scene_object.hpp"

class Optimization : public platform::Component {
public:
    void Start() override;
};
