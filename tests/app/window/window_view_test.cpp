// The window as a player sees it, under a real (virtual) display: frames are read back and
// checked by region and colour against where the game's own objects say they are, and a
// scripted person drives the game through SDL's event queue.
#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "game/core/state/game_managers.hpp"
#include "game/gameplay/level/ui_handler.hpp"
#include "game/gameplay/player/spider_controller.hpp"
#include "game/gameplay/player/spider_handler.hpp"
#include "game/gameplay/track/gate.hpp"
#include "game/meta/daily_reward_system.hpp"
#include "game/meta/meta_holder.hpp"
#include "game/meta/spider_store_handler.hpp"
#include "game/meta/spinner.hpp"
#include "play_session.hpp"
#include "platform/application.hpp"
#include "platform/camera.hpp"
#include "platform/physics.hpp"
#include "platform/rendering.hpp"
#include "platform/scene.hpp"
#include "platform/spline_follower.hpp"
#include "platform/ui.hpp"
#include "window_view.hpp"
#include "support/temp_dir.hpp"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Corners in pixels of the picture that was read back. Count includes both ends, so a box whose
// corners coincide is one pixel, not empty.
struct Box {
    int x0, y0, x1, y1;
};

class WindowTest : public ::testing::Test {
protected:
    fs::path dir;
    // Play opens it and leaves it open when the run ends, so a test that calls Play again closes
    // it first.
    window_view::Window window;

    void SetUp() override {
        dir = testing_support::UniqueTempDir(std::string("critter_window_") +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers from an earlier run go first, so each test starts with an empty folder and no
        // old saves.
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override {
        window.Close();
        fs::remove_all(dir);
    }

    // Plays with `each` looking at every frame just shown; `each` returns false to stop.
    // `keepFrames`: read every frame back for the pixel checks (slower).
    int Play(bool person, const std::function<bool(Host&)>& each, bool keepFrames = true) {
        window_view::Options view;
        view.pace = false;
        view.keepFrames = keepFrames;
        // ADD_FAILURE is used because an ASSERT macro cannot return from a function that gives
        // back an int. The -1 then also fails the caller's comparison with 0.
        if (!window.Open(view)) {
            ADD_FAILURE() << window.error();
            return -1;
        }
        PlayOptions o;
        o.contentDir = CRITTER_CONTENT_DIR;
        o.dataDir = (dir / "saves").string();
        o.quiet = true;
        o.person = person;
        // Present comes first, so lastFrame() already holds the frame that `each` inspects. If
        // Present returns false, `each` is not called and the hook returns false.
        o.afterFrame = [&](Host& host) { return window.Present(host) && each(host); };
        summary = PlaySummary{};
        return RunPlay(o, summary, {});
    }
    PlaySummary summary;  // of the last Play

    // The window-picture rectangle of a UI element.
    Box Rect(const GameObject* go) const {
        // Corners 0 and 2 lie diagonally opposite. Taking the smaller and larger of each
        // coordinate keeps x0 <= x1 and y0 <= y1 even when the vertical axis flips between the UI
        // and the picture.
        const auto c = go->GetComponent<RectTransform>()->GetWorldCorners();
        const Vector2 a = window.ToPicture({c[0].x, c[0].y}), b = window.ToPicture({c[2].x, c[2].y});
        return {static_cast<int>(std::min(a.x, b.x)), static_cast<int>(std::min(a.y, b.y)),
                static_cast<int>(std::max(a.x, b.x)), static_cast<int>(std::max(a.y, b.y))};
    }
    // Projects through the main camera, so one must exist. The box is 2 * half + 1 pixels on a
    // side: half 4 gives 9 by 9, or 81 pixels, and half 0 gives the single pixel under the point.
    Box Around(Vector3 world, int half) const {
        const Vector3 s = Camera::main()->WorldToScreenPoint(world);
        const Vector2 p = window.ToPicture({s.x, s.y});
        return {static_cast<int>(p.x) - half, static_cast<int>(p.y) - half, static_cast<int>(p.x) + half,
                static_cast<int>(p.y) + half};
    }
    int Count(Box b, const std::function<bool(Color32)>& is) const {
        const window_view::Picture& pic = window.lastFrame();
        int n = 0;
        // The box is clipped to the picture, so an element partly off screen counts just its
        // visible pixels, and one wholly outside gives 0. A y0 of -5, for instance, starts at row
        // 0.
        for (int y = std::max(b.y0, 0); y <= std::min(b.y1, pic.height - 1); ++y)
            for (int x = std::max(b.x0, 0); x <= std::min(b.x1, pic.width - 1); ++x) n += is(pic.At(x, y));
        return n;
    }
    // The texts' white fill; nothing else on screen is this bright.
    static bool TextWhite(Color32 c) { return c.r > 225 && c.g > 225 && c.b > 225; }

    // Here `at` is in window coordinates, the kind ToWindow gives, not picture pixels. `held`
    // matters for motion alone: a drag has to report the left button as down while the pointer
    // moves.
    static void Push(Uint32 type, Vector2 at, bool held) {
        SDL_Event e{};
        e.type = type;
        if (type == SDL_MOUSEMOTION) {
            e.motion.x = static_cast<Sint32>(at.x);
            e.motion.y = static_cast<Sint32>(at.y);
            e.motion.state = held ? SDL_BUTTON_LMASK : 0;
        } else {
            e.button.button = SDL_BUTTON_LEFT;
            e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
            e.button.clicks = 1;
            e.button.x = static_cast<Sint32>(at.x);
            e.button.y = static_cast<Sint32>(at.y);
        }
        // SDL copies the event into its queue, so the local may go out of scope. A result of 0
        // means an event filter dropped it and a negative one is an error. The assertion leaves
        // this helper, not the test that called it.
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }
    // The centre of the element, in the coordinates that mouse events use. Rect is its counterpart
    // for reading pixels, and the two must not be mixed.
    Vector2 WindowPointOf(const GameObject* go) const {
        const auto c = go->GetComponent<RectTransform>()->GetWorldCorners();
        return window.ToWindow({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
    }

    static Marrowind::UIHandler* Ui() { return FindObjectOfType<Marrowind::UIHandler>(); }
    // The state alone is not enough: the main scene must be active and the home panel visible too.
    // The handler is tested first because it may not exist yet while scenes change.
    static bool HomeShown() {
        auto* ui = Ui();
        return ui && SceneManager::GetActiveScene().name == "MainLevel" && GameManagers::gameState == GameState::Home &&
               ui->homePanel.get() && ui->homePanel.get()->activeInHierarchy();
    }
    static GameObject* StartButton() {
        for (const char* name : {"StartButtonInit", "StartButtonFinal"})
            if (GameObject* go = Named(name)) return go;
        return nullptr;
    }
    static GameObject* Named(const std::string& name) { return FindGameObject(name); }
};

}  // namespace

// One autopilot run feeds five independent checks. Each waits for its own moment and sets its
// flag, so it is made once. The callback returns true unless something it needs is missing, which
// lets the run reach its own end. The last expectation catches checks whose moment never came.
TEST_F(WindowTest, AutopilotRunShowsHomeHudCreatureGateLabelRoadAndCompletePanel) {
    bool home = false, run = false, gateLabel = false, road = false, complete = false;
    int runFrames = 0;
    ASSERT_EQ(Play(false, [&](Host&) {
        if (!home && HomeShown()) {
            if (GameObject* start = StartButton()) {
                home = true;
                // The caption is expected to be the button's first child. Reordering the button's
                // children would make this measure something else.
                GameObject* caption = start->transform()->GetChild(0)->gameObject();
                EXPECT_GT(Count(Rect(caption), TextWhite), 15) << "the start button's caption is not drawn";
                // The button itself, in its own colour, around its caption.
                EXPECT_GT(Count(Rect(start), [](Color32 c) { return c.g > c.r + 40 && c.g > c.b + 40; }), 200);
            }
        }
        // The short circuit makes runFrames count gameplay frames alone. This is the one place it
        // grows, and the road check below reads it, so this block has to stay ahead of that one.
        if (GameManagers::gameState == GameState::Gameplay && ++runFrames == 90) {
            run = true;
            auto* ui = Ui();
            EXPECT_GT(Count(Rect(ui->gamePlayCounter.get()->gameObject()), TextWhite), 15) << "level number";
            GameObject* coins = Named("CoinCounter");
            auto* creature = FindObjectOfType<Marrowind::SpiderHandler>();
            if (!coins || !creature) {
                ADD_FAILURE() << "no coin counter or no creature";
                return false;
            }
            EXPECT_GT(Count(Rect(coins), TextWhite), 15) << "coin counter";
            // A 9 by 9 pixel patch centred 0.35 above the creature's origin. More than 10 of its
            // 81 pixels must be orange, which leaves room for other details drawn over the body.
            EXPECT_GT(Count(Around(creature->transform()->position() + Vector3(0, 0.35f, 0), 4),
                            [](Color32 c) { return c.r > 150 && c.g > 50 && c.g < 170 && c.b < 90; }),
                      10)
                << "the creature's body";
        }
        if (GameManagers::gameState == GameState::Gameplay && !gateLabel) {
            Camera* cam = Camera::main();
            for (auto* gate : FindObjectsOfType<Marrowind::Gate>()) {
                Text3D* label = gate->gateMultiplierText.get();
                // The label is looked for at the centre of the gate's collider, taken from the
                // gate's local space to the world.
                const Vector3 at = gate->transform()->TransformPoint(gate->GetComponent<BoxCollider>()->center);
                const float z = cam->WorldToScreenPoint(at).z;
                // The z of a screen point is its depth in front of the camera. Below 8 or beyond
                // 16 the gate is passed over, which also drops gates behind the camera. If none
                // fits in this frame, the search repeats on the next.
                if (!label || label->text.empty() || z < 8 || z > 16) continue;
                gateLabel = true;
                EXPECT_GT(Count(Around(at, 14), TextWhite), 10) << "gate label " << label->text;
                break;
            }
        }
        // Frame 120 comes 30 gameplay frames after the HUD check, so a run that leaves gameplay
        // sooner keeps `road` false and fails at the end.
        if (GameManagers::gameState == GameState::Gameplay && !road && runFrames == 120) {
            road = true;
            SplineFollower* follower = nullptr;
            for (auto* f : FindObjectsOfType<SplineFollower>())
                if (f->gameObject()->name() == "Runner") follower = f;
            if (!follower || !follower->spline()) {
                ADD_FAILURE() << "no runner on a track";
                return false;
            }
            SplineComputer* spline = follower->spline();
            int samples = 0, grey = 0;
            // Six distances (4 to 24 in steps of 4) by five offsets (-2 to 2) make 30 sample
            // points.
            for (float ahead = 4; ahead <= 24; ahead += 4)
                for (float side = -2; side <= 2; side += 1) {
                    // The distance ahead is first turned into a position along the spline. The
                    // sideways offset is then rotated by the track's direction there, so the
                    // points follow the road round bends.
                    const double p = spline->path().TravelPercent(follower->percent(), ahead);
                    const Vector3 at = spline->EvaluatePosition(p) + spline->EvaluateRotation(p) * Vector3(side, 0, 0);
                    const Box b = Around(at, 0);
                    const Color32 c = window.lastFrame().At(b.x0, b.y0);
                    ++samples;
                    // Accepts a mid grey that may lean to blue. For example, (90, 95, 110) passes,
                    // while (90, 95, 130) fails because blue exceeds red by 40.
                    grey += c.r > 55 && c.r < 125 && std::abs(c.r - c.g) < 15 && c.b >= c.r && c.b - c.r < 35;
                }
            // Seven tenths in whole numbers: of 30 points at least 21 must match, since 21 * 10
            // equals 30 * 7. The other nine may be covered by things standing on the road.
            EXPECT_GE(grey * 10, samples * 7) << grey << " of " << samples << " road points show the road";
        }
        if (GameManagers::gameState == GameState::Complete && !complete) {
            auto* ui = Ui();
            GameObject* panel = ui ? ui->competePanel.get() : nullptr;
            // The state can change before the panel is active, so the check waits for the first
            // frame in which both hold.
            if (panel && panel->activeInHierarchy()) {
                complete = true;
                int texts = 0;
                for (Text* t : panel->GetComponentsInChildren<Text>())
                    if (!t->text.empty()) texts += Count(Rect(t->gameObject()), TextWhite) > 15;
                EXPECT_GE(texts, 2) << "the complete panel's figures";
            }
        }
        return true;
    }), 0);
    // On failure the five flags print in order as digits: 11011 means the gate label was never
    // checked.
    EXPECT_TRUE(home && run && gateLabel && road && complete)
        << home << run << gateLabel << road << complete;
}

TEST_F(WindowTest, ScriptedPersonTapsStartThenDragsLeft) {
    // The person as a state machine that advances at most one phase per shown frame. Keeping
    // press, moves and release in separate frames lets the game see each of them as it would from
    // a real hand.
    enum { WaitHome, Lift, WaitRun, Drag, Done } phase = WaitHome;
    int frame = 0, dragFrame = 0;
    float before = 0, after = 0;
    GameObject* player = nullptr;
    Vector2 start, finger;
    EXPECT_EQ(Play(true, [&](Host&) {
        ++frame;
        switch (phase) {
            case WaitHome:
                if (HomeShown() && StartButton()) {
                    start = WindowPointOf(StartButton());
                    Push(SDL_MOUSEBUTTONDOWN, start, true);
                    phase = Lift;
                }
                break;
            case Lift:
                Push(SDL_MOUSEBUTTONUP, start, false);
                phase = WaitRun;
                // Counting restarts at the release, so the limits of 30 and 300 frames in the next
                // phase measure time since the tap.
                frame = 0;
                break;
            case WaitRun:
                // The extra 30 frames give the run time to get under way before the starting
                // position is noted.
                if (GameManagers::gameState == GameState::Gameplay && frame > 30) {
                    auto* controller = FindObjectOfType<SpiderController>();
                    player = controller ? controller->gameObject() : nullptr;
                    if (!player) return false;
                    before = player->transform()->localPosition().x;
                    finger = window.ToWindow({540, 700});
                    Push(SDL_MOUSEBUTTONDOWN, finger, true);
                    phase = Drag;
                }
                if (frame > 300) return false;
                break;
            case Drag:
                // Twelve moves of 8 take the finger 96 window units left, frame 13 releases it,
                // and frames 14 to 20 let the movement settle. The position is read on frame 21.
                if (++dragFrame <= 12) {
                    finger.x -= 8;
                    Push(SDL_MOUSEMOTION, finger, true);
                } else if (dragFrame == 13) {
                    Push(SDL_MOUSEBUTTONUP, finger, false);
                } else if (dragFrame > 20) {
                    after = player->transform()->localPosition().x;
                    phase = Done;
                }
                break;
            case Done: return false;
        }
        return frame < 2000;
    }), 0);
    // Giving up also stops Play with 0, so the phase is what tells success from a timeout. It must
    // be asserted before the comparison, because `after` stays 0 until the drag is finished.
    ASSERT_EQ(phase, Done) << "the tap on the start button did not start the run";
    EXPECT_LT(after, before - 0.3f) << "dragging left did not move the creature left";
}

// This scene is built by hand instead of through RunPlay, so the test itself steps the host and
// presents each frame.
TEST_F(WindowTest, NewKindsDrawByTheirRendererOrTheirColliderWithoutWindowChanges) {
    window_view::Options view;
    view.pace = false;
    view.keepFrames = true;
    ASSERT_TRUE(window.Open(view)) << window.error();
    Host host;
    GameObject* camera = GameObject::Create("Main Camera");
    // Around projects through Camera::main(), which is found by this tag.
    camera->tag = "MainCamera";
    camera->AddComponent<Camera>();
    camera->transform()->SetPosition({0, 1, -8});
    // A renderer: its mesh's box in its material's colour.
    GameObject* crate = GameObject::Create("Crate");
    crate->transform()->SetPosition({-1.5f, 1, 0});
    crate->AddComponent<MeshFilter>(std::make_shared<const Mesh>(Mesh{"Crate", {{0, 0, 0}, {0.5f, 0.5f, 0.5f}}}));
    auto material = std::make_shared<Material>("Red");
    material->SetColor(Color(1, 0, 0));
    crate->AddComponent<MeshRenderer>()->sharedMaterial = material;
    // A kind the window has never heard of, with only a solid collider.
    GameObject* boulder = GameObject::Create("Boulder_3");
    boulder->transform()->SetPosition({1.5f, 1, 0});
    boulder->AddComponent<SphereCollider>()->radius = 0.6f;
    host.Step();
    ASSERT_TRUE(window.Present(host));
    const auto at = [&](Vector3 world) {
        const Box b = Around(world, 0);
        return window.lastFrame().At(b.x0, b.y0);
    };
    const Color32 red = at({-1.5f, 1, 0}), rock = at({1.5f, 1, 0}), sky = at({0, 4, 0});
    // The limits are wide because shading may darken the material's pure red.
    EXPECT_TRUE(red.r > 120 && red.g < 40 && red.b < 40) << int(red.r) << "," << int(red.g) << "," << int(red.b);
    // Colours count as different when their channel differences add up to more than 60. Twenty per
    // channel gives exactly 60 and still counts as alike, which tolerates small changes in
    // shading.
    auto far = [](Color32 a, Color32 b) { return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 60; };
    EXPECT_TRUE(far(rock, sky)) << "the boulder is not drawn";
    // Its colour is its kind's own: another boulder looks the same.
    GameObject* second = GameObject::Create("Boulder_12");
    // With radius 0.6 it spans x from -0.6 to 0.6, clear of the first boulder, which begins at
    // 0.9. Each sample therefore reads its own object.
    second->transform()->SetPosition({0, 1, 0});
    second->AddComponent<SphereCollider>()->radius = 0.6f;
    host.Step();
    ASSERT_TRUE(window.Present(host));
    const Color32 again = at({0, 1.0f, 0});
    EXPECT_FALSE(far(again, rock)) << "two boulders drawn in different colours";
}

// A person's taps, one button after another, each pressed for a frame and released the next.
// With `touch`, the taps are a finger on a touch screen instead of the mouse.
class Taps {
public:
    explicit Taps(std::vector<std::string> buttons, bool touch = false) : buttons_(std::move(buttons)), touch_(touch) {}
    // Presses the next button once it is shown; true once every button has been tapped.
    bool Step(const window_view::Window& window) {
        // A pending release comes before anything else, so a press lasts exactly one call. Call
        // this once per shown frame, or presses and waits lose their length.
        if (lifting_) {
            Push(SDL_MOUSEBUTTONUP, at_);
            lifting_ = false;
            wait_ = 20;  // the tap's panel slides or opens before the next tap
            return false;
        }
        // After a release the next 19 calls end here and the twentieth goes on. This applies after
        // the last button too, so true is returned only once its panel has had time to open.
        if (wait_ > 0 && --wait_ > 0) return false;
        if (next_ == buttons_.size()) return true;
        GameObject* go = FindGameObject(buttons_[next_]);
        auto* button = go ? go->GetComponent<Button>() : nullptr;
        // A button that is missing or cannot be pressed yet is tried again on the next call. There
        // is no time limit here, so callers must cap their frames.
        if (!button || !button->IsInteractable()) return false;
        const auto c = go->GetComponent<RectTransform>()->GetWorldCorners();
        at_ = window.ToWindow({(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2});
        // The screen's bottom-right corner in window coordinates is also the window's width and
        // height, as window y grows downwards. Push divides by it for touches: in a 540 by 960
        // window, (270, 480) becomes (0.5, 0.5).
        size_ = window.ToWindow({static_cast<float>(Screen::width), 0});
        Push(SDL_MOUSEBUTTONDOWN, at_);
        lifting_ = true;
        ++next_;
        return false;
    }
    // Counts presses, including one whose release is still to come.
    std::size_t tapped() const { return next_; }

private:
    void Push(Uint32 type, Vector2 at) const {
        SDL_Event e{};
        if (touch_) {
            // Fingers are told in parts of the window, from its top-left corner.
            e.type = type == SDL_MOUSEBUTTONDOWN ? SDL_FINGERDOWN : SDL_FINGERUP;
            // The same touch and finger numbers go with both the down and the up event, so SDL
            // treats them as one finger.
            e.tfinger.touchId = 1;
            e.tfinger.fingerId = 7;
            e.tfinger.x = at.x / size_.x;
            e.tfinger.y = at.y / size_.y;
            e.tfinger.pressure = 1;
            SDL_PushEvent(&e);
            return;
        }
        e.type = type;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = static_cast<Sint32>(at.x);
        e.button.y = static_cast<Sint32>(at.y);
        SDL_PushEvent(&e);
    }
    std::vector<std::string> buttons_;
    bool touch_;
    Vector2 size_;  // the window's size: its 9:16 area fills it until it is resized
    std::size_t next_ = 0;
    bool lifting_ = false;
    int wait_ = 0;
    Vector2 at_;
};

TEST_F(WindowTest, HomeScreenTabsAndPanelsOpenWithTheMouse) {
    struct Case {
        std::vector<std::string> taps;
        std::function<bool()> shown;
        const char* what;
        bool touch = false;
        bool resized = false;  // the window made wide first: the game sits between bars
    };
    const std::vector<Case> cases = {
        {{"ShopButton"}, [] { return FindObjectOfType<SpiderStoreHandler>() != nullptr; }, "the store"},
        {{"ShopButton"}, [] { return FindObjectOfType<SpiderStoreHandler>() != nullptr; }, "the store, by touch", true},
        {{"ShopButton"}, [] { return FindObjectOfType<SpiderStoreHandler>() != nullptr; }, "the store, resized", false,
         true},
        {{"BonusButton", "DailyRewardButton"}, [] { return FindObjectOfType<Reward_Systems::Daily_Rewards::DailyRewardSystem>() != nullptr; },
         "the daily reward"},
        {{"BonusButton", "LuckySpinButton"}, [] { return FindObjectOfType<Reward_Systems::Spinner_System::Spinner>() != nullptr; }, "the wheel"},
        {{"CastleButton"},
         [] {
             // The instance may be absent or exist while hidden, so both are checked.
             MetaHolder* castle = MetaHolder::Instance.get();
             return castle && castle->gameObject()->activeInHierarchy();
         },
         "the castle"},
    };
    for (const Case& c : cases) {
        // Taps remembers its progress, so each case needs a new one.
        Taps taps(c.taps, c.touch);
        bool shown = false;
        int frames = 0;
        EXPECT_EQ(Play(true, [&](Host&) {
            // Done once, on the first shown frame and before any tap. In 800 by 600 a 9:16 area is
            // 337.5 wide, leaving about 231 on each side, so a tap lands only if ToWindow takes
            // the bars into account.
            if (c.resized && frames == 0) SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 800, 600);
            // The home screen is required just until the first tap, since that tap may itself take
            // the home screen away.
            if (!HomeShown() && taps.tapped() == 0) return ++frames < 2000;
            // Step must run on every frame to release and wait, so it stands first. The panel
            // counts only after all taps and the final wait are over.
            shown = taps.Step(window) && c.shown();
            return !shown && ++frames < 2000;
        }, false), 0);
        EXPECT_TRUE(shown) << c.what << " did not open (" << taps.tapped() << " of " << c.taps.size() << " taps)";
        window.Close();
        fs::remove_all(dir / "saves");  // each case starts as a new player
    }
}

TEST_F(WindowTest, ScriptedPersonPlaysALevelAndGoesOnFromItsEndPanel) {
    Taps start({"StartButtonInit"});
    // Created when the run ends, because the buttons to press depend on whether it was won or
    // lost.
    std::unique_ptr<Taps> onward;
    bool back = false;
    int frames = 0;
    EXPECT_EQ(Play(true, [&](Host&) {
        if (++frames > 6000) return false;
        if (!onward) {
            if (HomeShown()) start.Step(window);
            const bool ended = GameManagers::gameState == GameState::Complete || GameManagers::gameState == GameState::Fail;
            // A win is claimed, then the player walks into the hub and takes its next button.
            if (ended)
                onward = std::make_unique<Taps>(GameManagers::gameState == GameState::Complete
                                                    ? std::vector<std::string>{"ClaimButton", "HubNextButton"}
                                                    : std::vector<std::string>{"RetryButton"});
            return true;
        }
        // Once the last button is done Step keeps returning true, so each later frame tests for
        // the home screen until it appears or the 6000 frames run out.
        if (!onward->Step(window)) return true;
        back = HomeShown();
        return !back;
    }, false), 0);
    ASSERT_TRUE(onward) << "the run never ended";
    EXPECT_TRUE(back) << "the end panel's button did not lead on to the next run's home screen";
    EXPECT_EQ(summary.levelsPlayed, 1);
    EXPECT_EQ(summary.completed + summary.failed, 1);
    // Closed, the game has kept the level it reached.
    std::ifstream in(dir / "saves" / "prefs.json");
    // With exceptions turned off, a missing or broken file gives a discarded value, which the next
    // line reports as a plain test failure.
    const nlohmann::json prefs = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(prefs.is_discarded());
    // The saved level equals the number of wins: 1 after a completed run, 0 after a failed one.
    // The default of -1 matches neither, so a missing entry fails.
    EXPECT_EQ(prefs["ints"].value("MainLevel", -1), summary.completed);
}

namespace {

// The code is -1 when the command could not be started or did not exit normally, which keeps that
// apart from the program's own exit code 1.
struct Ran {
    int code;
    std::string output;
};
Ran RunCommand(const std::string& command) {
    Ran r{-1, {}};
    // Error output is merged into the pipe because the tests check messages along with normal
    // output. The redirection binds to the last command of the line, which is the program itself.
    FILE* p = popen((command + " 2>&1").c_str(), "r");
    if (!p) return r;
    char buf[512];
    while (std::fgets(buf, sizeof buf, p)) r.output += buf;
    const int status = pclose(p);
    r.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}
// Keeps spaces within one shell argument, as in "frame one.png". The path must not contain a
// single quote.
std::string Quoted(const fs::path& p) { return "'" + p.string() + "'"; }

// Runs the built programs as separate processes through a shell, so exit codes and printed
// messages are checked as a user would meet them.
class WindowCommandTest : public ::testing::Test {
protected:
    fs::path dir;
    void SetUp() override {
        dir = testing_support::UniqueTempDir(std::string("critter_window_cmd_") +
                                             ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(dir);
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    // Starts in the test's folder, so files written to relative paths land where the tests can
    // count them. `env` goes directly before the program and must end with a space.
    std::string Window(const std::string& args, const std::string& env = {}) const {
        return "cd " + Quoted(dir) + " && " + env + Quoted(CRITTER_WINDOW_EXE) + " " + args;
    }
};

}  // namespace

TEST_F(WindowCommandTest, ScreenshotLandsAtExactlyTheAskedPath) {
    const fs::path shot = dir / "shots" / "frame one.png";
    fs::create_directories(shot.parent_path());
    for (const char* when : {"--screenshot-frame 12 --frames 20", "--frames 20"}) {
        // Without this, the second pass could succeed on the picture left by the first.
        fs::remove(shot);
        const Ran r = RunCommand(Window("play --quiet " + std::string(when) + " --screenshot " + Quoted(shot)));
        ASSERT_EQ(r.code, 0) << when << ": " << r.output;
        std::ifstream in(shot, std::ios::binary);
        char magic[8] = {};
        in.read(magic, 8);
        // A PNG file begins with a non-text byte followed by the letters PNG, so the comparison
        // skips one byte. A missing file leaves the buffer zeroed and fails.
        EXPECT_EQ(std::string(magic + 1, 3), "PNG") << when;
        // Nothing lands anywhere else.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1) << when;
        EXPECT_EQ(std::distance(fs::directory_iterator(shot.parent_path()), fs::directory_iterator()), 1) << when;
    }
}

TEST_F(WindowCommandTest, AScreenshotThatCannotBeWrittenFailsTheRun) {
    for (const char* when : {"--screenshot-frame 5 --frames 20", "--frames 10"}) {
        // The folder "missing" is never created, so the write has to fail, both with a chosen
        // frame and without one.
        const Ran r = RunCommand(Window("play --quiet " + std::string(when) + " --screenshot " + Quoted(dir / "missing" / "x.png")));
        EXPECT_EQ(r.code, 1) << when << ": " << r.output;
        EXPECT_NE(r.output.find("critter-run: cannot write the screenshot " + (dir / "missing" / "x.png").string()),
                  std::string::npos)
            << r.output;
    }
    // The run stops after 10 frames, so frame 30 never comes. That too must end in an error, not
    // in a quiet success without a picture.
    const Ran late = RunCommand(Window("play --quiet --frames 10 --screenshot-frame 30 --screenshot " + Quoted(dir / "late.png")));
    EXPECT_EQ(late.code, 1) << late.output;
    EXPECT_NE(late.output.find("before frame 30"), std::string::npos) << late.output;
}

TEST_F(WindowCommandTest, NoDisplayIsOneLineAndExitOne) {
    const Ran r = RunCommand(Window("--frames 2", "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER "));
    EXPECT_EQ(r.code, 1);
    // The whole output is compared, final newline included, so one extra line from the program or
    // a library would fail here.
    EXPECT_EQ(r.output, "critter-run: no display for the window: neither DISPLAY nor WAYLAND_DISPLAY is set\n");
    const Ran wrong = RunCommand(Window("--frames 2", "env DISPLAY=:7777 "));
    EXPECT_EQ(wrong.code, 1);
    // rfind with position 0 can match only at the very start, which makes this a test for a
    // prefix. Whatever follows the display's name is left open.
    EXPECT_EQ(wrong.output.rfind("critter-run: no display for the window: cannot open the X display :7777", 0), 0u)
        << wrong.output;
}

TEST_F(WindowCommandTest, NoOpenGl33IsOneLineAndExitOne) {
    // Mesa's drivers can be told to offer less than the window needs.
    const Ran r = RunCommand(Window("--frames 2", "env MESA_GL_VERSION_OVERRIDE=3.0 MESA_GLSL_VERSION_OVERRIDE=130 "));
    EXPECT_EQ(r.code, 1) << r.output;
    EXPECT_EQ(r.output.rfind("critter-run: no OpenGL 3.3", 0), 0u) << r.output;
    EXPECT_EQ(std::count(r.output.begin(), r.output.end(), '\n'), 1) << r.output;
}

TEST_F(WindowCommandTest, HeadlessCommandWithoutSubcommandHandsOverToTheWindow) {
    // The command is spelled out because Window() would start the other program. No subcommand is
    // given, and the save folder is named so that its contents can be checked afterwards.
    const Ran r = RunCommand("cd " + Quoted(dir) + " && " + Quoted(CRITTER_RUN_EXE) + " --frames 5 --quiet --data-dir " +
                      Quoted(dir / "saves"));
    EXPECT_EQ(r.code, 0) << r.output;
    EXPECT_TRUE(fs::exists(dir / "saves" / "prefs.json")) << "the person's game saves when its window closes";
}
