#pragma once

#include <exception>
#include <utility>

// Runs Body, then Finally whether Body returned or threw: the brackets a step opened
// (BeginUpdate, DisableControls, a busy flag) are closed on every path. When Body threw,
// its exception passes on and a failure of Finally itself is dropped, so the caller hears
// of the first fault; when only Finally throws, that passes on.
template <class Body, class Final>
void TryFinally(Body&& body, Final&& finally)
{
    try {
        std::forward<Body>(body)();
    } catch (...) {
        try {
            finally();
        } catch (...) {
        }
        throw;
    }
    std::forward<Final>(finally)();
}
