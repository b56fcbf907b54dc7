// Camera projection round trips and the main-camera look-up.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/application.hpp"
#include "platform/camera.hpp"
#include "platform/host.hpp"
#include "platform/physics.hpp"

using namespace platform;

namespace {

// Screen is static state shared by all tests. googletest builds a new fixture for each test, so
// each one starts from the same portrait size even after another has changed it.
struct CameraTest : ::testing::Test {
    Host host;
    CameraTest() {
        Screen::width = 1080;
        Screen::height = 1920;
    }
    ~CameraTest() override { ResetApplicationSettings(); }

    // The camera belongs to its game object, so callers keep the pointer without deleting it. The
    // default tag makes it a candidate for Camera::main(); pass another tag to keep it out of that
    // look-up.
    Camera* MakeCamera(Vector3 at, Vector3 euler, bool ortho = false, const char* tag = "MainCamera") {
        auto* go = GameObject::Create("cam");
        go->tag = tag;
        go->transform()->SetPosition(at);
        go->transform()->SetEulerAngles(euler);
        auto* cam = go->AddComponent<Camera>();
        cam->orthographic = ortho;
        return cam;
    }
};

// Takes away the part of d that runs along the ray and measures what is left. This needs a unit
// direction: with the origin at zero, direction +z and p = (3, 4, 10), the dot product is 10, the
// rest is (3, 4, 0) and the distance 5. Points behind the origin count as near too, so callers
// must check the side separately.
float DistanceToRay(const Ray& r, Vector3 p) {
    Vector3 d = p - r.origin;
    return (d - r.direction * Vector3::Dot(d, r.direction)).magnitude();
}

TEST_F(CameraTest, WorldToScreenAndBackAgree) {
    for (bool ortho : {false, true}) {
        SCOPED_TRACE(ortho ? "orthographic" : "perspective");
        Camera* cam = MakeCamera({1, 8, -10}, {20, 15, 0}, ortho);
        const Vector3 points[] = {{0, 0, 0}, {3, -1, 4}, {-2, 5, 12}, {10, 0, 30}};
        for (Vector3 p : points) {
            Vector3 s = cam->WorldToScreenPoint(p);
            // z carries the depth, which ScreenToWorldPoint needs to find the same point again; x
            // and y alone only fix a ray.
            EXPECT_GT(s.z, 0);
            Vector3 back = cam->ScreenToWorldPoint(s);
            EXPECT_NEAR(Vector3::Distance(back, p), 0, 1e-3f);
            Ray ray = cam->ScreenPointToRay(Vector2{s.x, s.y});
            EXPECT_NEAR(std::sqrt(ray.direction.sqrMagnitude()), 1, 1e-5f);
            EXPECT_NEAR(DistanceToRay(ray, p), 0, 1e-3f);
            EXPECT_GT(Vector3::Dot(p - ray.origin, ray.direction), 0);  // the point lies ahead
        }
        // Destroy only marks the object; the step lets the removal happen before the next camera
        // is made.
        Destroy(cam->gameObject());
        host.Step();
    }
}

TEST_F(CameraTest, PixelsFollowTheScreenAndTheView) {
    Camera* cam = MakeCamera({0, 0, 0}, {0, 0, 0});
    cam->fieldOfView = 60;
    // Half of the 60 degree field of view. At depth 10 the visible half height is 10 * 0.577 =
    // 5.77, so a point that high lands on row 1920.
    const float t = std::tan(30 * Mathf::Deg2Rad);
    Vector3 centre = cam->WorldToScreenPoint({0, 0, 10});
    EXPECT_NEAR(centre.x, 540, 1e-3f);
    EXPECT_NEAR(centre.y, 960, 1e-3f);
    EXPECT_NEAR(centre.z, 10, 1e-5f);
    // Top edge of the vertical field of view, right edge from the aspect, origin bottom-left.
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 10 * t, 10}).y, 1920, 1e-2f);
    EXPECT_NEAR(cam->WorldToScreenPoint({0, -10 * t, 10}).y, 0, 1e-2f);
    // The half width is the half height times the aspect: 5.77 * 0.5625 = 3.25 units reach the
    // right edge.
    EXPECT_NEAR(cam->WorldToScreenPoint({10 * t * 1080.0f / 1920.0f, 0, 10}).x, 1080, 1e-2f);
    // The camera looks along +z: +x is to the right on screen.
    EXPECT_GT(cam->WorldToScreenPoint({1, 0, 10}).x, 540);

    Screen::width = 200;
    Screen::height = 100;
    // The same camera must follow the new size, so the pixel size cannot be fixed when the camera
    // is made. The centre column moves from 540 to 100.
    EXPECT_EQ(cam->pixelWidth(), 200);
    EXPECT_EQ(cam->pixelHeight(), 100);
    EXPECT_NEAR(cam->WorldToScreenPoint({0, 0, 10}).x, 100, 1e-3f);

    Camera* ortho = MakeCamera({0, 0, -5}, {0, 0, 0}, true, "Untagged");
    ortho->orthographicSize = 5;
    // orthographicSize is half the view's height, so 5 units up is the top row, 100, at any depth.
    // The depth is counted from the camera: 3 - (-5) = 8.
    EXPECT_NEAR(ortho->WorldToScreenPoint({0, 5, 3}).y, 100, 1e-3f);
    EXPECT_NEAR(ortho->WorldToScreenPoint({0, 5, 3}).z, 8, 1e-5f);
    // The pixel is well off centre on purpose: an orthographic ray still runs straight ahead, and
    // starts on the near plane.
    Ray r = ortho->ScreenPointToRay(Vector2{150, 20});
    EXPECT_NEAR(r.direction.z, 1, 1e-6f);
    EXPECT_NEAR(r.origin.z, -5 + ortho->nearClipPlane, 1e-5f);
}

TEST_F(CameraTest, ARayThroughAScreenPointHitsWhatIsDrawnThere) {
    Camera* cam = MakeCamera({0, 10, -10}, {45, 0, 0});
    auto* target = GameObject::Create("target");
    target->transform()->SetPosition({2, 0, 3});
    target->AddComponent<BoxCollider>();
    // The box is centred on y = 0 and its top is at 0.5. Seen from above, that face is the first
    // thing the ray meets, so the hit must be this very point.
    Vector3 s = cam->WorldToScreenPoint({2, 0.5f, 3});  // the box's top face
    auto hit = Physics::Raycast(cam->ScreenPointToRay(s));
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, target->GetComponent<Collider>());
    EXPECT_NEAR(Vector3::Distance(hit->point, {2, 0.5f, 3}), 0, 1e-3f);
}

TEST_F(CameraTest, MainIsTheOldestEnabledTaggedCamera) {
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* untagged = MakeCamera({}, {}, false, "Untagged");
    EXPECT_EQ(Camera::main(), nullptr);
    Camera* first = MakeCamera({}, {});
    Camera* second = MakeCamera({}, {});
    EXPECT_EQ(Camera::main(), first);
    // Turning a camera off and on again does not cost it its place: first goes back ahead of
    // second.
    first->set_enabled(false);
    EXPECT_EQ(Camera::main(), second);
    first->set_enabled(true);
    EXPECT_EQ(Camera::main(), first);
    first->gameObject()->SetActive(false);
    EXPECT_EQ(Camera::main(), second);
    Destroy(second->gameObject());
    EXPECT_EQ(Camera::main(), nullptr);  // due for destruction counts as gone
    host.Step();
    EXPECT_EQ(Camera::main(), nullptr);
    // The tag is read at look-up time, so a camera tagged late still counts. It is the only
    // candidate left, as first is inactive and second is gone.
    untagged->gameObject()->tag = "MainCamera";
    EXPECT_EQ(Camera::main(), untagged);
}

}  // namespace
