// One segment of a castle building: a ghost mesh (full once the segment is started, empty
// before) and a progress mesh (hidden until started, then showing the fill). Each diamond adds
// 1 / `_requiredCoins`, so a segment fills with exactly that many diamonds from empty. The
// marker bubble rides up the progress mesh as it fills.
#pragma once

#include "game/meta/fill_object.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"
#include "platform/scene_object.hpp"

class MetaSegment : public platform::Component {
public:
    int _requiredCoins = 100;
    platform::Ref<::FillObject> _segmentFill;
    platform::Ref<::FillObject> _fillObject;
    platform::Vector3 _offsetPos;
    platform::Vector3 _offsetRot;
    float _scaleX = 1;

    void Init(bool started, float fill);
    // True when the segment is full.
    bool AddFillAmount();
    void Animate(bool on);

    float FillAmount() const;
    ::FillObject* FillObject() const { return _fillObject.get(); }
    platform::Vector3 FillObjectPos() const;
    platform::Vector3 BubblePos() const;
    platform::Vector3 BubbleRot() const { return _offsetRot; }
    float ScaleX() const { return _scaleX; }
};
