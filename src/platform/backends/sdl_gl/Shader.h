// Building a GL ES program from the sources of its two stages, with the driver's log on failure.
#pragma once

#include <string>

namespace engine::sdl_gl {

// Needs a current context. Returns 0 and fills `error` when a stage fails to compile or link.
unsigned link_program(const char* vertex_source, const char* fragment_source, std::string* error);

}  // namespace engine::sdl_gl
