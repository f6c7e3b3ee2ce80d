// Whether this build may start threads (see util/Threads.h), for the engine and what sits on it.
#pragma once

#include "util/Threads.h"

namespace engine {

inline constexpr bool kHaveThreads = util::kHaveThreads;

}  // namespace engine
