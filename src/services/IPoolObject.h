// Optional interface of a pooled object's component: told when it is made, handed out and retired.
#pragma once

namespace taut {

class IPoolObject {
 public:
  virtual ~IPoolObject() = default;
  virtual void OnObjectSpawn() = 0;
  virtual void OnObjectGet() = 0;
  virtual void OnObjectDeactive() = 0;
};

}  // namespace taut
