#pragma once
// Included first in every file of the browser build (emscripten 3.1.6: clang 14 with
// libc++ 13). Where that library lacks a piece of C++20 that GCC 12's library has and
// the game uses, the piece goes here, so the same sources build for both; the game's
// own code stays free of #ifdefs for it. Coroutines are the exception: the engine's
// Coroutine.h picks <experimental/coroutine> itself.
#if defined(__clang__) && defined(__cplusplus)
// libc++ 13 has coroutines only as std::experimental, which clang 14 warns about.
#pragma clang diagnostic ignored "-Wdeprecated-experimental-coroutine"
#endif
