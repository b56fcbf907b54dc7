/*
 * Turns a pointer to a widget, text or renderer into a tween by handing `Tween::To` that target
 * with a getter and a setter that capture the pointer. The builders at the end connect the same
 * shortcuts to scene tween components: they look for a fitting component on the animation's object
 * and pass on its end value and duration. Renderer tweens also carry a material property name,
 * kept in a process-wide set that has to outlive them.
 */
#include "platform/ui_tweens.hpp"

#include <set>
#include <string_view>

#include "platform/tween_animation.hpp"

namespace platform {

namespace {
// The material properties renderers' tweens ease, kept for the process: a tween's callables
// hold the renderer and a pointer to its name, small enough for their own buffers. The names are
// few and mean the same in every host; the main colour's is there from the start.
std::set<std::string, std::less<>> g_propertyNames{"_Color"};

// Nodes of a `std::set` keep their address when others are inserted, and nothing here erases
// names, so the pointer stays good for as long as a tween may hold it.
const std::string* PropertyName(std::string_view name) {
    auto it = g_propertyNames.find(name);
    if (it == g_propertyNames.end()) it = g_propertyNames.emplace(name).first;
    return &*it;
}
}  // namespace

Tween DOFade(Graphic* g, float a, float d) {
    return Tween::To(g, [g] { return g->color.a; }, [g](float v) { g->color.a = v; }, a, d);
}
Tween DOColor(Graphic* g, Color c, float d) {
    return Tween::To(g, [g] { return g->color; }, [g](Color v) { g->color = v; }, c, d);
}
Tween DOFade(Text3D* t, float a, float d) {
    return Tween::To(t, [t] { return t->color.a; }, [t](float v) { t->color.a = v; }, a, d);
}
Tween DOColor(Text3D* t, Color c, float d) {
    return Tween::To(t, [t] { return t->color; }, [t](Color v) { t->color = v; }, c, d);
}
Tween DOFade(CanvasGroup* g, float a, float d) {
    return Tween::To(g, [g] { return g->alpha(); }, [g](float v) { g->set_alpha(v); }, a, d);
}
Tween DOFillAmount(Image* image, float end, float d) {
    return Tween::To(image, [image] { return image->fillAmount(); }, [image](float v) { image->set_fillAmount(v); }, end, d);
}
Tween DOAnchorPos(RectTransform* rect, Vector2 end, float d) {
    return Tween::To(rect, [rect] { return rect->anchoredPosition; }, [rect](Vector2 v) { rect->anchoredPosition = v; },
                     end, d);
}
// The material is asked for again at each read and write instead of being captured, so the tween
// follows the renderer if its material changes midway.
Tween DOColor(Renderer* r, Color end, float d, std::string_view property) {
    const std::string* name = PropertyName(property);
    return Tween::To(r, [r, name] { return r->material()->GetColor(*name); },
                     [r, name](Color v) { r->material()->SetColor(*name, v); }, end, d);
}
Tween DOFloat(Renderer* r, float end, float d, std::string_view property) {
    const std::string* name = PropertyName(property);
    return Tween::To(r, [r, name] { return r->material()->GetFloat(*name); },
                     [r, name](float v) { r->material()->SetFloat(*name, v); }, end, d);
}

void RegisterUiTweenKinds() {
    TweenAnimation::RegisterBuilder(TweenAnimationType::Fade, [](TweenAnimation& a) -> Tween {
        // The order decides on objects with several of these: one with both a Graphic and a
        // CanvasGroup fades its graphic and leaves the group alone.
        if (auto* g = a.GetComponent<Graphic>()) return DOFade(g, a.endValueFloat, a.duration);
        if (auto* c = a.GetComponent<CanvasGroup>()) return DOFade(c, a.endValueFloat, a.duration);
        if (auto* t = a.GetComponent<Text3D>()) return DOFade(t, a.endValueFloat, a.duration);
        // With no fitting component the builder hands back an empty tween.
        return Tween{};
    });
    TweenAnimation::RegisterBuilder(TweenAnimationType::Color, [](TweenAnimation& a) -> Tween {
        if (auto* g = a.GetComponent<Graphic>()) return DOColor(g, a.endValueColor, a.duration);
        if (auto* t = a.GetComponent<Text3D>()) return DOColor(t, a.endValueColor, a.duration);
        if (auto* r = a.GetComponent<Renderer>()) return DOColor(r, a.endValueColor, a.duration);
        return Tween{};
    });
    TweenAnimation::RegisterBuilder(TweenAnimationType::Fill, [](TweenAnimation& a) -> Tween {
        auto* i = a.GetComponent<Image>();
        return i ? DOFillAmount(i, a.endValueFloat, a.duration) : Tween{};
    });
    TweenAnimation::RegisterBuilder(TweenAnimationType::AnchorPos, [](TweenAnimation& a) -> Tween {
        auto* r = a.GetComponent<RectTransform>();
        // An anchored position is flat, so the z of the end value is dropped.
        return r ? DOAnchorPos(r, {a.endValueV3.x, a.endValueV3.y}, a.duration) : Tween{};
    });
}

}  // namespace platform
