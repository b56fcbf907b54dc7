// A castle mesh that shows how full it is: its own material instance draws the part of the mesh
// up to "_Fill" x "_ObjectHeight". Fill objects start full until their segment sets them; a
// write above 1 is stored as 1. The pulse scales the object about its rest scale in game time.
#pragma once

#include "platform/object.hpp"
#include "platform/rendering.hpp"
#include "platform/scene_object.hpp"

class FillObject : public platform::Component {
public:
    // Takes the mesh and the renderer's own material, and the rest scale.
    void Init();

    float FillAmount() const { return _fillAmount; }
    void FillAmount(float value);
    float MeshBound() const { return _meshBound; }
    float Scale() const { return _scale; }

    // One share of fill; writes the fill into the progress record. True once full.
    bool AddFillAmount(float amount);
    void Animate(bool on);
    void SetActive(bool shown);

private:
    float _fillAmount = 1;
    platform::MeshRef _mesh;
    platform::MaterialRef _material;
    float _meshBound = 0;
    float _scale = 0;
};
