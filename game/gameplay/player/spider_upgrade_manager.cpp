/*
 * Copies the sheet into a map from level to template once, in Awake, then instantiates from that
 * map on request after bringing the level into range. Only the instance that took the slot fills
 * its map; a request to any other finds it empty and gets null. The sheet itself is still needed
 * afterwards for its size and last entry.
 */
#include "game/gameplay/player/spider_upgrade_manager.hpp"

#include "platform/log.hpp"

void SpiderUpgradeManager::Awake() {
    if (instance) return;
    instance = this;
    profilersDictionary.clear();
    // If two entries share a level, the later one replaces the earlier.
    if (profiles)
        for (const auto& entry : profiles->spiderDataSheets) profilersDictionary[entry.level] = entry.insect;
    else
        platform::Debug::LogError("SpiderUpgradeManager on '" + gameObject()->name() + "' has no creature sheet.");
    platform::DontDestroyOnLoad(gameObject());
}

platform::GameObject* SpiderUpgradeManager::UpGradeSpider(SpiderLevel SpiderKey, platform::Transform* parent) {
    if (!profiles || profiles->spiderDataSheets.empty() || profilersDictionary.empty()) {
        platform::Debug::LogError("SpiderUpgradeManager: the creature sheet is empty; no model for level " +
                                  std::to_string(static_cast<int>(SpiderKey)) + ".");
        return nullptr;
    }
    // The cast keeps the comparison below signed; against an unsigned size, -1 would count as past
    // the end.
    const int count = static_cast<int>(profiles->spiderDataSheets.size());
    // The limit is the number of entries, not the highest level listed. With 10 entries, value 9
    // is looked up as it stands and 10 takes the last entry's level; a value in range that the
    // sheet does not list ends in the error below.
    if (SpiderKey > count - 1) SpiderKey = profiles->spiderDataSheets.back().level;
    if (SpiderKey < 0) SpiderKey = SpiderLevel1;
    auto it = profilersDictionary.find(SpiderKey);
    if (it == profilersDictionary.end() || !it->second) {
        platform::Debug::LogError("SpiderUpgradeManager: no model for level " + std::to_string(static_cast<int>(SpiderKey)) + ".");
        return nullptr;
    }
    platform::GameObject* model = platform::Instantiate(it->second, parent);
    if (!model) return nullptr;
    model->transform()->SetLocalPosition(platform::Vector3::zero());
    model->transform()->SetLocalScale(platform::Vector3::one());
    return model;
}
