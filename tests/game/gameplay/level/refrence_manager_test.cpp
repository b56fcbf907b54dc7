/*
 * Loads two scenes in turn and checks that the static accessor returns the holder of the current
 * one. The first scene fills a slot and sets an upgrade type; the second sets neither, so a value
 * carried over from the first would show.
 */
#include <gtest/gtest.h>

#include "game/gameplay/level/refrence_manager.hpp"
#include "game/gameplay/player/camera_sate_controller.hpp"
#include "platform/host.hpp"
#include "platform/scene.hpp"

using namespace platform;

TEST(RefrenceManager, EachSceneHasItsOwnHolderAndEmptySlotsStayEmpty) {
    Host host;
    Ref<CameraSateController> firstCamera;
    SceneManager::Register("WithCamera", 0, [&] {
        auto* holder = GameObject::Create("RefrenceManager")->AddComponent<RefrenceManager>();
        auto* cam = GameObject::Create("Cameras")->AddComponent<CameraSateController>();
        // The slot is filled while the scene is being built, before anything asks for the holder.
        holder->cameraSateController = cam;
        holder->lastUpgradeType = Marrowind::UpgradeType::Speed;
        firstCamera = cam;
    });
    SceneManager::Register("WithoutCamera", 1, [&] {
        GameObject::Create("RefrenceManager")->AddComponent<RefrenceManager>();
    });

    SceneManager::LoadScene(0);
    host.Step();
    RefrenceManager* first = RefrenceManager::Instance();
    ASSERT_NE(first, nullptr);
    // The raw pointer dangles after the next load, while this reference turns null and so proves
    // the holder was destroyed.
    Ref<RefrenceManager> firstHolder = first;
    EXPECT_EQ(first->cameraSateController.alive(), firstCamera.alive());
    EXPECT_EQ(first->lastUpgradeType, Marrowind::UpgradeType::Speed);

    SceneManager::LoadScene(1);
    host.Step();
    RefrenceManager* second = RefrenceManager::Instance();
    EXPECT_EQ(firstHolder.get(), nullptr);  // the old scene's holder is gone
    ASSERT_NE(second, nullptr);
    // The new holder might reuse the old one's address, so the scene handle is compared instead of
    // the pointers.
    EXPECT_EQ(second->gameObject()->sceneHandle(), SceneManager::GetActiveScene().handle);
    EXPECT_FALSE(second->cameraSateController);
    EXPECT_EQ(second->lastUpgradeType, Marrowind::UpgradeType::None);
}
