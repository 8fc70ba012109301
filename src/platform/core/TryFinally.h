// SPDX-License-Identifier: MIT
#pragma once

#include <exception>
#include <functional>
#include <initializer_list>
#include <type_traits>
#include <utility>

// How this program cleans up after a step that may fail. Three tools, each for its case:
//
//   TryFinally(body, finally)  runs body, then finally whether body returned or threw: the
//                              brackets a step opened (BeginUpdate, DisableControls, a busy
//                              flag, a bookmark to go back to) are closed on every path.
//                              The cleanup of almost every step.
//   TryOrUndo(body, undo)      runs body; only when it throws does undo run, then the
//                              exception passes on: what a half-done step made or changed
//                              (a component created for it, a connection, a filter swapped
//                              in) is taken back, and on success it stays.
//   RunEachStep({steps...})    runs several closing steps in order, each one also when an
//                              earlier one failed, and then passes the first failure on:
//                              for a finally made of independent steps (put the record back,
//                              enable the controls, tell the chart), where one failing must
//                              not skip the others. RunEachStep(items, step) does the same
//                              with one step for each item of a list (end every update).
//
// The first two give back what body returns. When body threw, its exception passes on and a
// failure of the cleanup itself is dropped, so the caller hears of the first fault; when
// only finally throws, that passes on.
//
// Why functions over a guard object whose destructor cleans up: the cleanups here are real
// work that may fail (EndUpdate repaints, Reload reads a data set, Free notifies). A
// destructor must not throw, so a guard would have to swallow such a failure on the normal
// path too, or end the program; here the rule above holds on both paths. A guard is right
// where the cleanup cannot fail and must run however the scope is left, unwinding included:
// the sliced scan joins its worker threads in a guard's destructor (TJoinAll), since no
// thread may outlive the state it reads. Memory and objects whose owner is plain C++ are
// held by std::unique_ptr (a component by TComponentPtr, which frees it through Free()).

template <class Body, class Undo>
auto TryOrUndo(Body&& body, Undo&& undo) -> std::invoke_result_t<Body>
{
    try {
        return std::forward<Body>(body)();
    } catch (...) {
        try {
            std::forward<Undo>(undo)();
        } catch (...) {
        }
        throw;
    }
}

template <class Body, class Final>
auto TryFinally(Body&& body, Final&& finally) -> std::invoke_result_t<Body>
{
    if constexpr (std::is_void_v<std::invoke_result_t<Body>>) {
        TryOrUndo(std::forward<Body>(body), finally);
        std::forward<Final>(finally)();
    } else {
        decltype(auto) result = TryOrUndo(std::forward<Body>(body), finally);
        std::forward<Final>(finally)();
        return result;
    }
}

template <class Range, class Step>
void RunEachStep(const Range& Items, Step&& Do)
{
    std::exception_ptr first;
    for (const auto& item : Items) {
        try {
            Do(item);
        } catch (...) {
            if (!first)
                first = std::current_exception();
        }
    }
    if (first)
        std::rethrow_exception(first);
}

inline void RunEachStep(std::initializer_list<std::function<void()>> Steps)
{
    RunEachStep(Steps, [](const std::function<void()>& Step) { Step(); });
}
