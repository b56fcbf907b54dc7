// A castle building: an ordered list of segments filled one after the other. Restored from the
// progress record; one diamond at a time goes into the current segment. When a segment other
// than the last fills, the building saves the record (next segment, fill 0) and starts the next
// segment; when the last one fills it reports the building complete and saves nothing, leaving
// the rest to the castle screen. Every active building sways ±10 degrees about its start
// rotation in game time. A building needs at least one segment.
#pragma once

#include <string>
#include <vector>

#include "game/meta/meta_segment.hpp"
#include "platform/math.hpp"
#include "platform/object.hpp"
#include "platform/scene_object.hpp"

class MetaObject : public platform::Component {
public:
    int _currentSegment = 0;
    std::string _metaObjectName = "Castle 1";
    std::vector<platform::Ref<MetaSegment>> _segments;
    float _rotY = 0;

    // A complete building: every segment started and full.
    void Init();
    // Restores the segments from the record; shows the building only when started.
    void Init(bool started, int segmentIndex);
    // One diamond into the current segment; true only when the whole building became full.
    bool FillMeta();
    void Animate(bool on);
    void SetActive(bool shown);

    MetaSegment* CurrentSegment() const;
    const std::string& MetaObjectName() const { return _metaObjectName; }
    float CurrentFillAmount() const;
    float MetaFillAmount() const;
    platform::Vector3 FillObjectPos() const;

    void Start() override;
    void Update() override;
};
