// Keeps its object turned towards the main camera, taken on the first frame. Without a main
// camera it warns once and stays as it is.
#pragma once

#include "platform/object.hpp"
#include "platform/scene_object.hpp"

class LookAtCam : public platform::Component {
public:
    platform::Ref<platform::Transform> cam;

    void Start() override;
    void Update() override;
};
