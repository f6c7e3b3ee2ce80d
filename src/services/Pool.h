// One pool of the pool manager: copies of a template handed out under a tag.
#pragma once

#include <string>

namespace taut {

struct Pool {
  std::string Tag;
  std::string ObjectTemplate;  // resource path of the template copied into the pool
  int ObjectCount = 0;
};

}  // namespace taut
