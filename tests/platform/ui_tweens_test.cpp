/*
 * Starts tweens on widgets, a canvas group and a renderer's material, lets a Host play simulated
 * frames, and checks the values they leave behind. A Host comes first in each test, because the
 * objects and tweens made after it advance only when it runs frames. Results are read after more
 * simulated time than the tween lasts, for instance 0.6 seconds for a 0.5 second tween, so the
 * last step has certainly been applied.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/host.hpp"
#include "platform/resources.hpp"
#include "platform/tween_animation.hpp"
#include "platform/ui_tweens.hpp"

using namespace platform;

TEST(UiTweens, FillFadeAndAnchorReachTheirEnds) {
    Host host;
    auto* go = GameObject::Create("bar");
    go->AddComponent<RectTransform>();
    auto* image = go->AddComponent<Image>();
    image->set_fillAmount(0);
    DOFillAmount(image, 1.5f, 0.5f);  // the widget keeps it within 0..1
    DOFade(image, 0, 0.5f);
    DOAnchorPos(go->GetComponent<RectTransform>(), {10, 20}, 0.5f);
    host.RunSeconds(0.6f);
    EXPECT_FLOAT_EQ(image->fillAmount(), 1.0f);
    EXPECT_FLOAT_EQ(image->color.a, 0.0f);
    EXPECT_EQ(go->GetComponent<RectTransform>()->anchoredPosition, Vector2(10, 20));
}

TEST(UiTweens, SceneComponentFadesACanvasGroup) {
    Host host;
    GameObject* go;
    {
        // The scope holds back Awake until the block closes, so the component finds its id, type,
        // end value and autoPlay already set when it wakes.
        BuildScope build;
        go = GameObject::Create("panel");
        go->AddComponent<CanvasGroup>();
        auto* a = go->AddComponent<TweenAnimation>();
        a->id = "Open";
        a->animationType = TweenAnimationType::Fade;
        a->endValueFloat = 0;
        a->duration = 0.2f;
        a->autoPlay = true;
    }
    host.RunSeconds(0.4f);
    EXPECT_FLOAT_EQ(go->GetComponent<CanvasGroup>()->alpha(), 0.0f);
}

// A renderer's tweens ease its own copy of the material, under the property named when they
// were made, even when the text that named it is gone by then; the shared material is left alone.
TEST(UiTweens, RendererTweensEaseTheNamedPropertyOfTheirOwnMaterial) {
    Host host;
    auto* renderer = GameObject::Create("piece")->AddComponent<MeshRenderer>();
    auto shared = std::make_shared<Material>("Track");
    renderer->sharedMaterial = shared;
    {
        std::string glow = "_Glow";
        glow += "Strength_Of_A_Long_Property_Name";
        DOFloat(renderer, 2.0f, 0.5f, glow);
        DOColor(renderer, Color{1, 0, 0, 1}, 0.5f, std::string("_EmissionColor"));
    }
    // With no property named, this tween drives the material's main color, so it must run beside
    // the _EmissionColor tween on the same renderer without replacing it.
    DOColor(renderer, Color{0, 0, 1, 1}, 0.5f);
    host.RunSeconds(0.6f);
    Material* own = renderer->material();
    EXPECT_NE(own, shared.get());
    EXPECT_FLOAT_EQ(own->GetFloat("_GlowStrength_Of_A_Long_Property_Name"), 2.0f);
    EXPECT_EQ(own->GetColor("_EmissionColor"), (Color{1, 0, 0, 1}));
    EXPECT_EQ(own->color(), (Color{0, 0, 1, 1}));
    EXPECT_FALSE(shared->HasProperty("_EmissionColor"));
}
