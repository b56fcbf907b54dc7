/*
 * Builds the daily reward panel and the lucky spinner panel in code and registers each under its
 * path. In both, one system component on the root receives the button presses and gets references
 * to the views it changes. Cards and wheel segments are made from count tables, each item being
 * filled in completely before its OnValidate is called. Pop-ups are built last and hidden, so that
 * they cover the rest when shown.
 */
#include "content/templates/reward_panels.hpp"
#include "content/templates/ui_blocks.hpp"

#include <string>

#include "game/meta/daily_reward_system.hpp"
#include "game/meta/spinner.hpp"
#include "platform/curve.hpp"
#include "platform/recorders.hpp"
#include "platform/resources.hpp"
#include "platform/ui.hpp"

using namespace platform;
using Reward_Systems::Daily_Rewards::DailyRewardItem;
using Reward_Systems::Daily_Rewards::DailyRewardSystem;
using Reward_Systems::Spinner_System::Spinner;
using Reward_Systems::Spinner_System::SpinnerItem;

namespace content {

namespace {

using ui_blocks::Box;
using ui_blocks::Label;
using ui_blocks::MakeButton;
using ui_blocks::Stretch;

// The name serves both the object and its clip. By default the sound plays once at full volume; in
// this file only the spinner's loop asks for anything else.
Ref<AudioSource> Sound(const std::string& name, Transform* parent, float length, bool loop = false, float volume = 1) {
    auto* source = GameObject::Create(name, parent)->AddComponent<AudioSource>();
    source->clip = AudioClip::Create(name, length);
    source->loop = loop;
    source->volume = volume;
    return source;
}

GameObject* BuildDailyRewardPanel() {
    GameObject* root = Stretch("DailyRewardPanel", nullptr);
    root->AddComponent<Image>()->sprite = "panel_background";
    auto* panel = root->AddComponent<DailyRewardSystem>();

    GameObject* days = Box("Days", root->transform(), 0, 120, 980, 200);
    // The table's length decides how many cards there are, but the row's layout is fixed. The box
    // is 980 wide, room for seven cards at a step of 140; an eighth would run past its right edge.
    const int dayCount = static_cast<int>(std::size(kDailyRewardCounts));
    for (int i = 0; i < dayCount; ++i) {
        const std::string n = std::to_string(i + 1);
        // Day 1 is centred at -420 and a seventh day at -420 + 140 * 6 = 420. Cards are 130 wide,
        // which leaves a gap of 10 between neighbours.
        GameObject* day = Box("Day" + n, days->transform(), -420.0f + 140.0f * static_cast<float>(i), 0, 130, 190);
        day->AddComponent<Image>()->sprite = "day_card";
        auto* group = day->AddComponent<CanvasGroup>();
        auto* item = day->AddComponent<DailyRewardItem>();
        // The name key is the same on every card; the day's name and the count are what tell them
        // apart.
        item->dailyRewardItemNameKey = "DailyRewardItem";
        item->dayName = "Day " + n;
        item->count = kDailyRewardCounts[i];
        item->itemIcon = "coins";
        item->canvasGroup = group;
        item->dayText = Label("DayName", day->transform(), 0, 70);
        item->countText = Label("Count", day->transform(), 0, -60);
        GameObject* icon = Box("Icon", day->transform(), 0, 0, 80, 80);
        item->rewardSpriteIconHolder = icon->AddComponent<Image>();
        GameObject* mark = Box("Checkmark", day->transform(), 40, 60, 40, 40);
        mark->AddComponent<Image>()->sprite = "checkmark";
        mark->SetActive(false);
        item->checkmarkIcon = mark;
        // Called by hand, as no editor does it for objects built in code. It comes after the
        // texts, icon holder and count are set, so that it works on a complete item.
        item->OnValidate();
        // Added in day order, so index 0 is day 1.
        panel->dailyRewardItems.emplace_back(item);
    }

    MakeButton("ClaimButton", root->transform(), -150, -120, panel, &DailyRewardSystem::AttemptToClaimReward);
    MakeButton("DoubleButton", root->transform(), 150, -120, panel, &DailyRewardSystem::GiveDoubleRewardAfterAd);
    MakeButton("CloseButton", root->transform(), 420, 300, panel, &DailyRewardSystem::CloseDailyRewardPanel);

    // Created after the cards and buttons, so it draws over them.
    GameObject* warning = Box("WarningPanel", root->transform(), 0, 0, 600, 300);
    warning->AddComponent<Image>()->sprite = "warning_panel";
    Label("Message", warning->transform(), 0, 60, "Come back tomorrow!");
    MakeButton("OkButton", warning->transform(), 0, -80, panel, &DailyRewardSystem::CloseWarningPanel);
    warning->SetActive(false);
    panel->warningPanel = warning;
    return root;
}

GameObject* BuildLuckySpinnerPanel() {
    GameObject* root = Stretch("LuckySpinnerPanel", nullptr);
    auto* canvas = root->AddComponent<Canvas>();
    canvas->sortingOrder = 10;
    // Backgrounds hold every segment below them: they must not answer the head's hit test.
    auto* background = root->AddComponent<Image>();
    background->sprite = "panel_background";
    background->raycastTarget = false;
    auto* spinner = root->AddComponent<Spinner>();
    spinner->canvas = canvas;

    GameObject* wheel = Box("Wheel", root->transform(), 0, 80, 420, 420);
    auto* wheelImage = wheel->AddComponent<Image>();
    wheelImage->sprite = "wheel";
    wheelImage->raycastTarget = false;
    spinner->wheelTransform = wheel->GetComponent<RectTransform>();
    const int segmentCount = static_cast<int>(std::size(kSpinnerSegmentCounts));
    for (int i = 0; i < segmentCount; ++i) {
        // A spoke from the wheel's centre outwards, 45 degrees from the next: the head lies on
        // exactly one spoke whenever the wheel stands at a multiple of 45 degrees.
        GameObject* segment = Box("Segment" + std::to_string(i), wheel->transform(), 0, 0, 60, 200);
        auto* rt = segment->GetComponent<RectTransform>();
        // Puts the turning point at the middle of the spoke's bottom edge, which sits at the
        // wheel's centre. With a centred pivot the spokes would turn about their own middles and
        // cross instead of fanning out.
        rt->pivot = {0.5f, 0.0f};
        // Segment 0 points straight up, segment 2 is turned by 90 degrees and segment 7 by 315.
        // Eight segments close the circle; with more entries in the table, the ninth would lie on
        // the first.
        segment->transform()->SetLocalEulerAngles({0, 0, 45.0f * static_cast<float>(i)});
        // Unlike the backgrounds, the segment's image stays a raycast target, since the head's hit
        // test has to find it.
        segment->AddComponent<Image>()->sprite = "coins_" + std::to_string(i);
        auto* item = segment->AddComponent<SpinnerItem>();
        item->count = kSpinnerSegmentCounts[i];
        Label("Count", segment->transform(), 0, 120);
        item->OnValidate();
    }
    // The wheel's centre is at y = 80 and the head 160 above it. That is within the spoke's length
    // of 200, so the head lies over the segment and not past its end.
    GameObject* head = Box("Head", root->transform(), 0, 80 + 160, 30, 40);
    auto* pointer = head->AddComponent<Image>();
    pointer->sprite = "pointer";
    // The head lies on top of the segments, so its own picture would otherwise be the first thing
    // hit at its position.
    pointer->raycastTarget = false;
    spinner->headRectTransform = head->GetComponent<RectTransform>();

    for (int i = 0; i < 12; ++i) {
        // Sine for x and cosine for y start the ring at the top and run clockwise: light 0 is at
        // (0, 315) and light 3 at (235, 80). The radius of 235 is just outside the wheel's half
        // width of 210.
        const float a = 30.0f * static_cast<float>(i) * Mathf::Deg2Rad;
        auto* light = Box("Light" + std::to_string(i), root->transform(), 235 * std::sin(a), 80 + 235 * std::cos(a), 24, 24)
                          ->AddComponent<Image>();
        light->sprite = "light";
        light->raycastTarget = false;
        spinner->lights.emplace_back(light);
    }

    // Full speed at first, easing to a stop at the end.
    spinner->spinSpeedCurve = AnimationCurve::EaseInOut(0, 1, 1, 0);
    spinner->spinButton = MakeButton("SpinButton", root->transform(), 0, -250, spinner, &Spinner::StartSpin);
    MakeButton("CloseButton", root->transform(), 420, 380, spinner, &Spinner::CloseRewardSystem);

    GameObject* sounds = GameObject::Create("Sounds", root->transform());
    spinner->spinStart = Sound("SpinStart", sounds->transform(), 0.4f);
    // The one sound that loops; it plays until it is stopped, while the others end by themselves.
    spinner->spinLoop = Sound("SpinLoop", sounds->transform(), 1.0f, true, 0.8f);
    spinner->spinEnd = Sound("SpinEnd", sounds->transform(), 0.6f);
    spinner->detector = Sound("Detector", sounds->transform(), 0.1f);
    spinner->resultShow = Sound("ResultShow", sounds->transform(), 0.8f);

    // Built after the wheel and lights so that it draws over them, and kept hidden with its
    // buttons already bound to the spinner.
    GameObject* result = Box("ResultPanel", root->transform(), 0, 0, 640, 520);
    result->AddComponent<Image>()->sprite = "result_panel";
    spinner->displayResultIcon = Box("ResultIcon", result->transform(), 0, 120, 120, 120)->AddComponent<Image>();
    spinner->displayResultText = Label("ResultText", result->transform(), 0, 20);
    MakeButton("TakeButton", result->transform(), -150, -150, spinner, &Spinner::GiveNormalReward);
    MakeButton("DoubleButton", result->transform(), 150, -150, spinner, &Spinner::GiveDoubleRewardAfterAd);
    MakeButton("CloseResultButton", result->transform(), 280, 220, spinner, &Spinner::CloseResultPanel);
    result->SetActive(false);
    spinner->resultHolderPanel = result;
    return root;
}

}  // namespace

// Both builders create their root without a parent, so whoever makes a panel from its path has to
// place it in the scene.
void RegisterRewardPanelTemplates() {
    Templates::Register(kDailyRewardPanelPath, BuildDailyRewardPanel);
    Templates::Register(kLuckySpinnerPanelPath, BuildLuckySpinnerPanel);
}

}  // namespace content
