// The per-scene level counter: how many levels the player has advanced in a scene, which is also
// the index of the next level that scene loads. It lives in the preference store under the
// scene's own name, so every scene with a level loader counts on its own and survives restarts.
#pragma once

#include <string>

// The number of levels advanced in a scene, kept in the preference store under the scene's name.
class DataBase {
public:
    static int GetLevel(const std::string& scenename);
    static void SetLevel(const std::string& scenename);
    static std::string GetScene();
};
