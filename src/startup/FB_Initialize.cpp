// Start-up of the outside services.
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
  engine::Ref<FB_Initialize> self(this);
  services.social_initialize([self] {
    if (auto* c = self.get()) c->InitCallback();
    else if (engine::current_engine().services().social_is_initialized())
      // The start scene may be gone by the time the SDK answers; the report is still owed.
      engine::current_engine().services().social_activate_app();
    else
      engine::log_info("Failed to Initialize the Facebook SDK");
  });
}

void FB_Initialize::InitCallback() {
  auto& services = engine().services();
  if (services.social_is_initialized()) services.social_activate_app();
  else engine::log_info("Failed to Initialize the Facebook SDK");
}

void GA_Initialize::on_start() { engine().services().analytics_initialize(); }

}  // namespace taut
