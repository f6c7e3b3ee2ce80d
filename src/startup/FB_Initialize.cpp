// Start-up of the social-network SDK.
#include "startup/FB_Initialize.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Services.h"

namespace taut {

void FB_Initialize::on_create() {
  auto& services = engine().services();
  if (services.social_is_initialized()) {
    services.social_activate_app();
    return;
  }
  // The start scene may be gone by the time the SDK answers; the report is owed all the same, so
  // the callback needs nothing of this component.
  services.social_initialize([&services] { InitCallback(services); });
}

void FB_Initialize::InitCallback(engine::Services& services) {
  if (services.social_is_initialized()) services.social_activate_app();
  else engine::log_info("Failed to Initialize the Facebook SDK");
}

}  // namespace taut
