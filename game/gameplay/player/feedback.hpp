// The player's sounds and vibrations, through the scene's sound and haptics services.
// A scene without a haptics service vibrates nothing.
#pragma once

namespace feedback {

void PlayUpgrade();       // upGradeClip at volume 1
void PlayHurdle();        // hurdleClip at volume 1
void PlaySpeedUpgrade();  // SpeedUpGradeClip at volume 1
void MediumVibrate();
void HardVibrate();

}  // namespace feedback
