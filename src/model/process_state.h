#pragma once
// Process-wide state: the score, the settings, the tables and every other
// program-wide record live here, one instance per type, and can all be reset
// at once (a test starts each case from a clean process this way).
//
//   auto& g = processState<ScoreGrid>();   // created on first use
//   resetProcessState();                   // every instance is rebuilt on next use
//
// Only the user-interface thread touches this state.

#include <memory>

namespace sonorel {

namespace detail {
extern unsigned processStateGeneration;
}

template <class T>
T& processState()
{
    static std::unique_ptr<T> instance;
    static unsigned generation = ~0u;
    if (generation != detail::processStateGeneration || !instance) {
        instance.reset();  // the old one goes first: constructors may read other state
        instance = std::make_unique<T>();
        generation = detail::processStateGeneration;
    }
    return *instance;
}

// Drops every process-wide instance; each is made afresh on its next use.
void resetProcessState();

}  // namespace sonorel
