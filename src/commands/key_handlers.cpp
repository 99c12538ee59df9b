/*
 * Keeps one function-local static map from key number to handler, created on first use.
 * Registering an empty handler erases the key, and a lookup returns a pointer into the map or
 * null.
 */
#include "commands/key_handlers.h"

#include <map>

namespace sonorel {

namespace {
std::map<int, KeyHandler>& handlerTable() {
    static std::map<int, KeyHandler> table;
    return table;
}
}  // namespace

void SetKeyHandler(int keyNumber, KeyHandler handler) {
    if (handler)
        handlerTable()[keyNumber] = std::move(handler);
    else
        handlerTable().erase(keyNumber);
}

const KeyHandler* KeyHandlerFor(int keyNumber) {
    auto& table = handlerTable();
    auto it = table.find(keyNumber);
    return it == table.end() ? nullptr : &it->second;
}

void ClearKeyHandlers() { handlerTable().clear(); }

}  // namespace sonorel
