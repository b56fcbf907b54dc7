/*
 * Turns level, colour, health and orientation requests into changes on the badge's widgets,
 * resolving each handle at the moment of use.
 */
#include "game/gameplay/player/health_ui_handler.hpp"

#include "game/gameplay/player/spider_level.hpp"
#include "platform/ui_tweens.hpp"

using namespace platform;

void HealthUIHandler::SetLevel(int level) {
    if (Text* t = levelTextCount.alive()) t->text = LevelNumberText(level);
    if (TweenAnimation* pop = healthAnimation.alive()) pop->DORestart();
}

void HealthUIHandler::UpdateColor(bool canUpdate) {
    const Color c = canUpdate ? kCanEat : kCannotEat;
    if (Text* t = levelTextCount.alive()) t->color = c;
    if (Text* t = levelText.alive()) t->color = c;
}

void HealthUIHandler::UpdateBar(float amount, float duration) {
    if (Image* fill = _healthFill.alive()) DOFillAmount(fill, amount, duration);
}

void HealthUIHandler::DisableUI() {
    if (GameObject* c = _container.alive()) c->SetActive(false);
}

void HealthUIHandler::CheckDirection() {
    // The yaw depends on the sign of the dot product with world forward: facing (0, 0, 1) gives 1
    // and a half turn, while facing (0, 0, -1) or sideways gives no yaw.
    const float yaw = Vector3::Dot(transform()->forward(), Vector3::forward()) > 0 ? 180.0f : 0.0f;
    transform()->Rotate({-45.0f, yaw, 0.0f});
}

void HealthUIHandler::Initialize() {
    if (GameObject* g = _healthBarAnimation.alive()) g->SetActive(true);
}

void HealthUIHandler::LookAtCamera(Transform* camera) {
    // Kept so that later look updates can follow the camera without being given it again.
    cam = camera;
    Updatelook();
}

void HealthUIHandler::Updatelook() {
    if (Transform* c = cam.alive()) transform()->LookAt(c->position());
}

void HealthUIHandler::Rotate(float X) {
    // Read first because the setter takes all three angles; y and z go back unchanged.
    const Vector3 e = transform()->eulerAngles();
    transform()->SetEulerAngles({X, e.y, e.z});
}
