// Materials per renderer, mesh bounds, and the render and quality settings' lifetimes.
#include <gtest/gtest.h>

#include "platform/host.hpp"
#include "platform/rendering.hpp"
#include "platform/scene.hpp"

using namespace platform;

namespace {

TEST(MaterialTest, MaterialAccessGivesEachRendererItsOwnCopy) {
    Host host;
    auto shared = std::make_shared<Material>("Track", std::vector<std::string>{"_Color", "_Dissolve"});
    shared->SetFloat("_Dissolve", 0.25f);
    MeshRenderer* a = GameObject::Create("A")->AddComponent<MeshRenderer>();
    MeshRenderer* b = GameObject::Create("B")->AddComponent<MeshRenderer>();
    // Both renderers point at one material, so a write that reached the shared one would show up
    // on b as well.
    a->sharedMaterial = b->sharedMaterial = shared;

    // The first call makes the copy and later calls return the same pointer, so values written
    // through it are not lost to a fresh copy.
    Material* own = a->material();
    EXPECT_EQ(own, a->material());  // made once
    EXPECT_TRUE(a->hasOwnMaterial());
    own->SetFloat("_Dissolve", 0.9f);
    own->SetColor(Color::red());
    EXPECT_EQ(own->GetFloat("_Dissolve"), 0.9f);  // carried over, then changed
    EXPECT_EQ(own->color(), Color::red());
    // The writes to the copy must not leak: b and the shared material still read 0.25, and b's
    // colour is still white.
    EXPECT_EQ(b->sharedMaterial->GetFloat("_Dissolve"), 0.25f);
    EXPECT_EQ(b->sharedMaterial->color(), Color::white());
    EXPECT_EQ(shared->GetFloat("_Dissolve"), 0.25f);
    EXPECT_EQ(own->name, "Track (Instance)");

    EXPECT_TRUE(shared->HasProperty("_Color"));
    EXPECT_FALSE(shared->HasProperty("_Glow"));
    // Reading a property the material lacks gives 0 and does not fail.
    EXPECT_EQ(shared->GetFloat("_Glow"), 0.0f);
    // A renderer with no material still hands out something to write to.
    MeshRenderer* bare = GameObject::Create("Bare")->AddComponent<MeshRenderer>();
    ASSERT_NE(bare->material(), nullptr);
    bare->material()->SetFloat("_X", 1);
}

TEST(RendererTest, BoundsAreTheWorldBoxOfTheMesh) {
    Host host;
    GameObject* go = GameObject::Create("Piece");
    // The box is given as centre and extents, which are half sizes: centre (0, 0.5, 0), extents
    // (1, 0.5, 2), so z is the long side.
    go->AddComponent<MeshFilter>(std::make_shared<Mesh>(Mesh{"cube", {{0, 0.5f, 0}, {1, 0.5f, 2}}}));
    auto* r = go->AddComponent<MeshRenderer>();
    go->transform()->SetPosition({10, 0, 0});
    go->transform()->SetEulerAngles({0, 90, 0});
    go->transform()->SetLocalScale({2, 2, 2});
    // Scaling by 2 gives centre (0, 1, 0) and extents (2, 1, 4). The quarter turn about y swaps
    // the x and z extents to (4, 1, 2), and the position moves the centre to (10, 1, 0).
    Bounds b = r->bounds();
    EXPECT_NEAR(b.center.x, 10, 1e-4f);
    EXPECT_NEAR(b.center.y, 1, 1e-4f);
    EXPECT_NEAR(b.extents.x, 4, 1e-4f);  // the long side now runs along x
    EXPECT_NEAR(b.extents.z, 2, 1e-4f);
    EXPECT_NEAR(b.extents.y, 1, 1e-4f);
    // Skinned renderers carry their own mesh; none at all gives a point box.
    auto* skinned = GameObject::Create("Skin")->AddComponent<SkinnedMeshRenderer>();
    EXPECT_EQ(skinned->bounds().size(), Vector3::zero());
    skinned->sharedMesh = std::make_shared<Mesh>(Mesh{"body", {{}, {1, 1, 1}}});
    // The size is twice the extents, so extents of 1 give 2 on each axis.
    EXPECT_EQ(skinned->bounds().size(), Vector3(2, 2, 2));
    r->set_enabled(false);
    EXPECT_FALSE(r->enabled());
}

TEST(GraphicsSettingsTest, QualityAndRenderSettingsSurviveSceneLoadsAndResetPerHost) {
    {
        Host host;
        SceneManager::Register("A", 0, [] {});
        SceneManager::Register("B", 1, [] {});
        SceneManager::LoadScene("A");
        host.Step();
        QualitySettings::Current().shadowDistance = 0;
        // Written under this name and read back below as globalTextureMipmapLimit: both names must
        // reach the same value.
        QualitySettings::Current().masterTextureLimit = 3;
        auto sky = std::make_shared<Material>("Sky2");
        RenderSettings& rs = RenderSettings::Current();
        rs.fog = true;
        rs.fogColor = Color::blue();
        rs.fogStartDistance = 10;
        rs.fogEndDistance = 80;
        rs.skybox = sky;
        // Replaces the 0 set above, so 35 is the value that has to survive the load.
        QualitySettings::Current().shadowDistance = 35;
        SceneManager::LoadScene("B");
        host.Step();
        // Checked first because the values below would prove nothing about a scene load if the
        // switch had not happened.
        ASSERT_EQ(SceneManager::GetActiveScene().name, "B");
        EXPECT_EQ(QualitySettings::Current().shadowDistance, 35.0f);
        EXPECT_EQ(QualitySettings::Current().globalTextureMipmapLimit, 3);
        EXPECT_TRUE(RenderSettings::Current().fog);
        EXPECT_EQ(RenderSettings::Current().fogEndDistance, 80.0f);
        EXPECT_EQ(RenderSettings::Current().skybox->name, "Sky2");
    }
    // Made after the first Host is gone, so the 35, the limit of 3, the fog and the skybox must
    // all be back at their defaults.
    Host fresh;
    EXPECT_EQ(QualitySettings::Current().shadowDistance, 50.0f);
    EXPECT_EQ(QualitySettings::Current().globalTextureMipmapLimit, 0);
    EXPECT_FALSE(RenderSettings::Current().fog);
    EXPECT_EQ(RenderSettings::Current().skybox, nullptr);
}

}  // namespace
