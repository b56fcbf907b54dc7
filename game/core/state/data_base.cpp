#include "game/core/state/data_base.hpp"

#include "platform/prefs.hpp"
#include "platform/scene.hpp"

int DataBase::GetLevel(const std::string& scenename) { return platform::PlayerPrefs::GetInt(scenename, 0); }

void DataBase::SetLevel(const std::string& scenename) {
    platform::PlayerPrefs::SetInt(scenename, platform::PlayerPrefs::GetInt(scenename, 0) + 1);
}

std::string DataBase::GetScene() { return platform::SceneManager::GetActiveScene().name; }
