// The level caption, written once when the scene starts.
#pragma once

#include "platform/Component.h"
#include "platform/UI.h"

namespace taut {

class TextManager : public engine::Component {
 public:
  engine::Ref<engine::Text> levelText;
  void on_start() override;
};

}  // namespace taut
