#pragma once
// One spelling of the coroutine support for both toolchains: GCC 12 ships
// <coroutine>; the web toolchain's libc++ 14 may only have the experimental one.
#if __has_include(<coroutine>)
#include <coroutine>
namespace qv::coro {
using std::coroutine_handle;
using std::suspend_always;
using std::suspend_never;
}  // namespace qv::coro
#else
#include <experimental/coroutine>
namespace qv::coro {
using std::experimental::coroutine_handle;
using std::experimental::suspend_always;
using std::experimental::suspend_never;
}  // namespace qv::coro
#endif
