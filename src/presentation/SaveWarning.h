// A line on screen while progress cannot be saved, naming where it should have gone, so a full
// or read-only disk never costs the player progress without a word.
#pragma once

#include <string>

#include "platform/Component.h"
#include "platform/GameObject.h"
#include "platform/UI.h"

namespace taut {

class SaveWarning : public engine::Component {
 public:
  engine::Ref<engine::Text> label;
  void on_start() override { Refresh(); }
  void on_update() override { Refresh(); }
  static std::string Message(const std::string& problem);

 private:
  void Refresh();
  bool shown_ = false;
};

}  // namespace taut
