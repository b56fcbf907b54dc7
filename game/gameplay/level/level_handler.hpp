// The main scene's level loader: at the scene's creation it picks the level template for the
// stored counter, builds it under the row's track root, points the player's spline follower at
// the template's spline, moves the end point onto the template's end marker and sets fog and
// skybox; a completed level advances the counter for the next load.
//
// Rows come from the scene's table; the template of row i is the resource `resourceLocation` + i.
// Past the table a row from 3 to the second-last is picked afresh at every load and reported in
// `levelNo` while the stored counter keeps growing. A counter that does not fit the table is
// clamped into it, and a missing template leaves the level unbuilt with an error line.
// `BounceLevelHandler` is the same loader in the shooting scene.
#pragma once

#include <string>
#include <vector>

#include "platform/math.hpp"
#include "platform/rendering.hpp"
#include "platform/scene_object.hpp"
#include "platform/spline_follower.hpp"

namespace Marrowind {

struct LevelInfo {
    platform::Ref<platform::Transform> TrackData;
    platform::Ref<platform::SplineComputer> trcakSpline;
    platform::Ref<platform::SplineFollower> TrackSplineMove;
    platform::Color fogColor = platform::Color::gray();
    platform::MaterialRef skyboxMaterial;
    float fogStartValue = 0;
    float fogEndValue = 300;
};

// Loads row `levelNo` of a table into the scene: track root, template, spline, end point, look.
void LoadLevelRow(std::vector<LevelInfo>& levels, int levelNo, const std::string& resourceLocation,
                  platform::Transform* endPoint, LevelInfo& currentLevel, platform::Ref<platform::GameObject>& loadlevel);

class LevelHandler : public platform::Component {
public:
    bool isTesting = false;
    int testCount = 0;
    std::string resourceLocation;
    std::vector<LevelInfo> levels;
    LevelInfo currentLevel;
    platform::Ref<platform::GameObject> loadlevel;
    platform::Ref<platform::Transform> endPointPrefeb;
    int levelNo = 0;

    void Awake() override;

    void ActiveLevel();
    void OnLevelComplete();
    void SkipLevel();
    void SkipLevelOnAD() {}
};

// The same loader for a second scene (the shooting level), with its own table and its own
// counter, kept under that scene's name like every scene's counter.
using BounceLevelInfo = LevelInfo;
class BounceLevelHandler : public LevelHandler {};

}  // namespace Marrowind
