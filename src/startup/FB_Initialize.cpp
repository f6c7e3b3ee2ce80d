// Start-up of the outside services.
#include "startup/FB_Initialize.h"

#include "platform/Engine.h"
#include "platform/Log.h"
#include "platform/Services.h"

namespace taut {

namespace {
// What the end of an initialisation means, whether or not its component is still there to hear it.
void report_initialisation(engine::Services& services) {
  if (services.social_is_initialized()) services.social_activate_app();
  else engine::log_info("Failed to Initialize the Facebook SDK");
}
}  // namespace

void FB_Initialize::on_create() {
  auto& services = engine().services();
  if (services.social_is_initialized()) {
    services.social_activate_app();
    return;
  }
  engine::Ref<FB_Initialize> self(this);
  services.social_initialize([self] {
    // The start scene may be gone by the time the SDK answers; the report is still owed.
    if (auto* c = self.get()) c->InitCallback();
    else report_initialisation(engine::current_engine().services());
  });
}

void FB_Initialize::InitCallback() { report_initialisation(engine().services()); }

void GA_Initialize::on_start() { engine().services().analytics_initialize(); }

}  // namespace taut
