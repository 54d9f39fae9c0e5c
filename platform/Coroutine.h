#pragma once
// C++20 coroutines on both toolchains: GCC 12 ships <coroutine>; emscripten's
// libc++ 14 only has the experimental header. Everything in the game names the
// types through th::coro.
#if __has_include(<coroutine>)
#include <coroutine>
namespace th::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace th::coro
#else
#include <experimental/coroutine>
namespace th::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace th::coro
#endif
