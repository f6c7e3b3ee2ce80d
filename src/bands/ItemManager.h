// Makes bands from the band template, under the manager's own object at the world origin.
#pragma once

#include <string>

#include "core/Manager.h"

namespace taut {

class RubberBand;

class ItemManager : public Manager<ItemManager> {
 public:
  std::string rubberBandTemplate;  // resource path of the band template

  RubberBand* CreateRubberBand();
};

}  // namespace taut
