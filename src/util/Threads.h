// Whether this build may start threads. A browser build without shared memory has none: a
// std::thread or an asynchronous std::async there aborts the page, so such work runs in line.
// Header-only, below every layer: the puzzle model and the engine both ask here.
#pragma once

namespace util {

#if defined(__EMSCRIPTEN__) && !defined(__EMSCRIPTEN_PTHREADS__)
inline constexpr bool kHaveThreads = false;
#else
inline constexpr bool kHaveThreads = true;
#endif

}  // namespace util
