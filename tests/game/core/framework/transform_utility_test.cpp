/*
 * Checks the TransformUtility setters on live transforms in a Host world. In the position test a
 * child hangs from a parent at x = 10, so world and local values differ and a write to the wrong
 * space would show. The other test covers rotation, scale and activation on an object without a
 * parent. Each check builds on the state the previous call left, so the order of the calls
 * matters.
 */
#include "game/core/framework/transform_utility.hpp"

#include <gtest/gtest.h>

#include "platform/host.hpp"

using namespace platform;

namespace {

void ExpectVec(Vector3 a, Vector3 b) {
    EXPECT_NEAR(a.x, b.x, 1e-3f);
    EXPECT_NEAR(a.y, b.y, 1e-3f);
    EXPECT_NEAR(a.z, b.z, 1e-3f);
}

TEST(TransformUtility, PositionSettersChangeOneAxis) {
    Host host;
    auto* parent = GameObject::Create("parent")->transform();
    parent->SetPosition({10, 0, 0});
    auto* t = GameObject::Create("t", parent)->transform();
    t->SetPosition({1, 2, 3});

    TransformUtility::SetGlobalPosX(t, 5);
    ExpectVec(t->position(), {5, 2, 3});
    TransformUtility::SetLocalPosY(t, 7);
    // The world x of 5 minus the parent's 10 gives a local x of -5.
    ExpectVec(t->localPosition(), {-5, 7, 3});
    TransformUtility::SetOnlyLocalPosX(t, 5);
    // The SetOnly form zeroes the other two axes, so the earlier 7 and 3 are gone.
    ExpectVec(t->localPosition(), {5, 0, 0});
    ExpectVec(t->position(), {15, 0, 0});

    t->SetPosition({1, 2, 3});
    auto* other = GameObject::Create("o")->transform();
    other->SetPosition({7, 8, 9});
    TransformUtility::SetGlobalPosXZ(t, other);
    ExpectVec(t->position(), {7, 2, 9});
    TransformUtility::ResetLocalPos(t);
    ExpectVec(t->position(), {10, 0, 0});
    TransformUtility::ResetGlobalPos(t);
    ExpectVec(t->position(), {0, 0, 0});
}

TEST(TransformUtility, RotationAndScaleSetters) {
    Host host;
    auto* t = GameObject::Create("t")->transform();
    TransformUtility::SetOnlyLocalEulerY(t, 90);
    ExpectVec(t->localEulerAngles(), {0, 90, 0});
    TransformUtility::SetLocalEulerX(t, 30);
    ExpectVec(t->localEulerAngles(), {30, 90, 0});
    TransformUtility::SetGlobalEulerZ(t, 10);
    ExpectVec(t->eulerAngles(), {30, 90, 10});
    TransformUtility::ResetLocalRot(t);
    ExpectVec(t->eulerAngles(), {0, 0, 0});

    TransformUtility::SetScale(t, 2, 3, 4);
    TransformUtility::SetLocalScaleX(t, 0.5f);
    ExpectVec(t->localScale(), {0.5f, 3, 4});
    TransformUtility::ResetScale(t);
    ExpectVec(t->localScale(), {1, 1, 1});

    TransformUtility::SetActive(t, false);
    EXPECT_FALSE(t->gameObject()->activeSelf());
}

}  // namespace
