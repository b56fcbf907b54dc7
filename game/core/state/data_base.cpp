/*
 * Keeps a count under each scene name: `SetLevel` adds one to it, and an unstored name reads as 0.
 */
#include "game/core/state/data_base.hpp"

#include "game/core/state/stored_count.hpp"
#include "platform/scene.hpp"

int DataBase::GetLevel(const std::string& scenename) { return stored_count::Read(scenename, 0); }

void DataBase::SetLevel(const std::string& scenename) { stored_count::Add(scenename, 1); }

std::string DataBase::GetScene() { return platform::SceneManager::GetActiveScene().name; }
