#include "engine/app/Input.h"
namespace eng {
bool Input::multiTouch = false;
void Input::PointerDown(Vec2) {}
void Input::PointerMove(Vec2) {}
void Input::PointerUp(Vec2) {}
void Input::PressBack() {}
void Input::TextInput(const char*) {}
void Input::KeyBackspace() {}
void Input::KeyReturn() {}
void Input::Dispatch() {}
bool Input::BackPressed() { return false; }
bool Input::PointerHeld() { return false; }
Vec2 Input::PointerPosition() { return {}; }
Node* Input::Raycast(Vec2) { return nullptr; }
void Input::Reset() {}
}
