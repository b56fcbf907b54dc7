/*
 * Builds the castle screen and the diamond it spends, and registers both as templates. Small
 * helpers make the meshes, buildings and UI widgets; BuildCastle joins them by filling in the
 * fields of one MetaHolder, which is where the screen's parts meet. Buildings come from a table
 * whose order is also their order in the holder. The diamond is registered first because the
 * castle's factory carries a reference to it.
 */
#include "content/templates/meta_castle.hpp"

#include <string>
#include <vector>

#include "content/templates/effects.hpp"
#include "game/meta/meta_holder.hpp"
#include "platform/camera.hpp"
#include "platform/recorders.hpp"
#include "platform/rendering.hpp"
#include "platform/resources.hpp"
#include "platform/statics.hpp"
#include "platform/tween.hpp"
#include "platform/ui.hpp"

using namespace platform;

namespace {

// requiredCoins is the price of one segment, not of the building. "Castle 1" costs 3 * 50 = 150 in
// all, "Castle 2" 4 * 75 = 300 and "Castle 3" 5 * 100 = 500.
struct BuildingSpec {
    const char* name;
    int segments;
    int requiredCoins;
};

// The castle's buildings in fill order.
const std::vector<BuildingSpec>& Buildings() {
    static const std::vector<BuildingSpec> specs = {
        {"Castle 1", 3, 50},
        {"Castle 2", 4, 75},
        {"Castle 3", 5, 100},
    };
    return specs;
}

constexpr float kSegmentHeight = 2.0f;

// Made on first use and then shared by all ghost and progress meshes, so a property written to
// this material shows on every one of them. The reset drops it at the end of the host's lifetime,
// and the next call makes a fresh one.
MaterialRef FillMaterial() {
    // A shared asset: what one host writes into it must not reach the next.
    static MaterialRef m;
    static const StaticReset reset{Lifetime::Host, [] { m = nullptr; }};
    if (!m) m = std::make_shared<Material>("MetaFill", std::vector<std::string>{"_Fill", "_ObjectHeight"});
    return m;
}

// Centred half a segment up, at y = 1, to suit MakeBuilding, which sets segments at whole
// multiples of the height. The mesh is const, so unlike the material it can be kept without a
// reset.
MeshRef SegmentMesh() {
    static const MeshRef mesh = std::make_shared<const Mesh>(Mesh{"CastleSegment", {{0, kSegmentHeight / 2, 0}, {2, kSegmentHeight / 2, 2}}});
    return mesh;
}

FillObject* MakeFillMesh(const char* name, Transform* parent) {
    auto* go = GameObject::Create(name, parent);
    go->AddComponent<MeshFilter>(SegmentMesh());
    go->AddComponent<MeshRenderer>()->sharedMaterial = FillMaterial();
    return go->AddComponent<FillObject>();
}

// Stacks segments from the ground up: the first sits at 0, the second at 2, the fifth at 8. They
// are added to _segments in that order, so the list runs from bottom to top.
MetaObject* MakeBuilding(const BuildingSpec& spec, Transform* parent) {
    auto* go = GameObject::Create(spec.name, parent);
    auto* building = go->AddComponent<MetaObject>();
    building->_metaObjectName = spec.name;
    for (int k = 0; k < spec.segments; ++k) {
        auto* segGo = GameObject::Create("Segment " + std::to_string(k + 1), go->transform());
        segGo->transform()->SetLocalPosition({0, kSegmentHeight * static_cast<float>(k), 0});
        auto* seg = segGo->AddComponent<MetaSegment>();
        seg->_requiredCoins = spec.requiredCoins;
        // Ghost and progress are two meshes of the same shape in the same place, held in separate
        // fields so that each can be driven on its own.
        seg->_segmentFill = MakeFillMesh("Ghost", segGo->transform());
        seg->_fillObject = MakeFillMesh("Progress", segGo->transform());
        // The bubble sits beside the segment, on alternate sides going up.
        const bool left = k % 2 == 1;
        // Segments at even k have the bubble 2.5 to the right with scale 1; odd ones have it 2.5
        // to the left with scale -1, which mirrors it.
        seg->_offsetPos = {left ? -2.5f : 2.5f, 0.2f, 0};
        seg->_offsetRot = {0, 0, 0};
        seg->_scaleX = left ? -1.0f : 1.0f;
        building->_segments.push_back(seg);
    }
    return building;
}

// With both anchors on one point, given as a share of the parent, sizeDelta is the widget's full
// size and the widget does not stretch with the screen.
RectTransform* Place(GameObject* go, Vector2 anchor, Vector2 size) {
    auto* rect = go->AddComponent<RectTransform>();
    rect->anchorMin = rect->anchorMax = anchor;
    rect->sizeDelta = size;
    return rect;
}

// Adds the RectTransform before the widget, so the widget finds its rect already in place.
template <class W>
W* MakeWidget(const char* name, Transform* parent, Vector2 anchor, Vector2 size) {
    auto* go = GameObject::Create(name, parent);
    Place(go, anchor, size);
    return go->AddComponent<W>();
}

Button* MakeButton(const char* name, Transform* parent, Vector2 anchor, Vector2 size) {
    auto* image = MakeWidget<Image>(name, parent, anchor, size);
    return image->gameObject()->AddComponent<Button>();
}

Image* MakeBar(const char* name, Transform* parent, Vector2 anchor, Vector2 size) {
    auto* bar = MakeWidget<Image>(name, parent, anchor, size);
    bar->type = Image::Type::Filled;
    bar->fillMethod = Image::FillMethod::Horizontal;
    return bar;
}

GameObject* BuildDiamond() {
    auto* go = GameObject::Create("MetaDiamond");
    go->AddComponent<MeshFilter>(std::make_shared<const Mesh>(Mesh{"Diamond", {{0, 0, 0}, {0.05f, 0.05f, 0.05f}}}));
    go->AddComponent<MeshRenderer>()->sharedMaterial = std::make_shared<Material>("Diamond");
    return go;
}

// Everything hangs under one root, so hiding the root hides camera, castle, sounds and UI at once.
GameObject* BuildCastle(TemplateRef diamond) {
    auto* root = GameObject::Create("MetaCastle");
    auto* holder = root->AddComponent<MetaHolder>();
    Transform* rt = root->transform();

    auto* cameraGo = GameObject::Create("MetaCamera", rt);
    cameraGo->transform()->SetLocalPosition({0, 6, -22});
    holder->_metaCamera = cameraGo->AddComponent<Camera>();

    auto* castle = GameObject::Create("Buildings", rt);
    for (const BuildingSpec& spec : Buildings()) holder->_metaObjects.push_back(MakeBuilding(spec, castle->transform()));

    auto* bubble = GameObject::Create("Bubble", rt);
    holder->_bubble = bubble->transform();
    auto* fillText = GameObject::Create("FillAmountText", bubble->transform());
    fillText->transform()->SetLocalPosition({0, 0.4f, -0.1f});
    holder->_fillAmountText = fillText->AddComponent<Text3D>();

    // Parented to the camera, 3 below and 6 ahead of it, so the diamonds keep their place in the
    // view when the camera moves.
    holder->_currencyParent = GameObject::Create("Diamonds", cameraGo->transform())->transform();
    holder->_currencyParent->SetLocalPosition({0, -3, 6});
    holder->_currencyPrefab = diamond;

    ParticleSystem* confetti = content::OneShotEffect("Confetti", rt);
    confetti->duration = 2;
    holder->_confetti = confetti;

    holder->_clickClip = AudioClip::Create("MetaClick", 0.1f);
    holder->_completeClip = AudioClip::Create("MetaComplete", 1.5f);
    holder->_sfxSource = GameObject::Create("SfxSource", rt)->AddComponent<AudioSource>();
    // The looping fill sound has a source of its own, so it can be started and stopped without
    // cutting off the single clips on _sfxSource.
    auto* fillSource = GameObject::Create("FillSource", rt)->AddComponent<AudioSource>();
    fillSource->clip = AudioClip::Create("MetaFilling", 0.5f);
    fillSource->loop = true;
    holder->_fillSource = fillSource;

    auto* canvasGo = GameObject::Create("MetaCanvas", rt);
    canvasGo->AddComponent<RectTransform>();
    canvasGo->AddComponent<Canvas>()->sortingOrder = 50;
    Transform* ui = canvasGo->transform();
    holder->_backButton = MakeButton("BackButton", ui, {0.1f, 0.93f}, {140, 140});
    holder->_prevButton = MakeButton("PrevButton", ui, {0.1f, 0.5f}, {140, 140});
    holder->_nextButton = MakeButton("NextButton", ui, {0.9f, 0.5f}, {140, 140});
    auto* build = MakeWidget<Image>("BuildButton", ui, {0.5f, 0.12f}, {420, 160});
    // An EventTrigger reports press and release separately, where a Button's onClick would give
    // one event for both.
    holder->_buildButton = build->gameObject()->AddComponent<EventTrigger>();
    holder->_metaNameText = MakeWidget<Text>("MetaNameText", ui, {0.5f, 0.9f}, {600, 100});
    // The bar is created before the text on the same anchor. Later siblings draw on top, so
    // swapping them would cover the number; the diamond bar and its text follow the same order.
    holder->_metaFillBar = MakeBar("MetaFillBar", ui, {0.5f, 0.84f}, {600, 40});
    holder->_metaFillText = MakeWidget<Text>("MetaFillText", ui, {0.5f, 0.84f}, {200, 40});
    holder->_fillbar = MakeBar("DiamondBar", ui, {0.5f, 0.22f}, {500, 40});
    holder->_amountText = MakeWidget<Text>("DiamondAmountText", ui, {0.5f, 0.22f}, {200, 40});

    // Closing is the scene's wiring: the back button hides the screen once its handlers ran.
    Ref<GameObject> screen = root;
    holder->_backButton->onClick.AddPersistentListener(root, [screen] {
        // The zero-delay call puts the hiding after the click's own handling. The screen may be
        // destroyed before it runs, hence the Ref and its check.
        Tween::DelayedCall(0.0f, [screen] {
            if (GameObject* go = screen.alive()) go->SetActive(false);
        });
    });

    root->SetActive(false);
    return root;
}

}  // namespace

void RegisterMetaCastleTemplates() {
    TemplateRef diamond = Templates::Register(std::string(kMetaDiamondTemplate), BuildDiamond);
    Templates::Register(std::string(kMetaCastleTemplate), [diamond] { return BuildCastle(diamond); });
}
