// One segment of a castle building: a ghost mesh (full once the segment is started, empty
// before) and a progress mesh (hidden until started, then showing the fill). The segment counts
// the diamonds given to it as a whole number and shows (and records) that count over
// `_requiredCoins` as its fill, so it fills with exactly that many diamonds from empty however
// large the count; a restored fill is turned back into the nearest count. The marker bubble
// rides up the progress mesh as it fills.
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
    // One diamond more; true when the segment is full.
    bool AddFillAmount();
    int GivenCoins() const { return _givenCoins; }
    void Animate(bool on);

    float FillAmount() const;
    ::FillObject* FillObject() const { return _fillObject.get(); }
    platform::Vector3 FillObjectPos() const;
    platform::Vector3 BubblePos() const;
    platform::Vector3 BubbleRot() const { return _offsetRot; }
    float ScaleX() const { return _scaleX; }

private:
    int RequiredCoins() const { return _requiredCoins > 0 ? _requiredCoins : 1; }
    int _givenCoins = 0;
};
