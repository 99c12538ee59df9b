#pragma once
// The table of tool-bar key handlers. The dispatcher runs its prologue for
// every key, then the handler registered for that key number ("a24" is 24,
// "a-1" is -1), then its epilogue. Each command module registers its own
// keys; a key with no handler shows "该功能尚未提供。".

#include <functional>

namespace sonorel {

using KeyHandler = std::function<void()>;

// Registers (or replaces) the handler of a key number.
void SetKeyHandler(int keyNumber, KeyHandler handler);
// The handler of a key number, or nullptr when none is registered.
const KeyHandler* KeyHandlerFor(int keyNumber);
// Forgets every handler (tests).
void ClearKeyHandlers();

}  // namespace sonorel
