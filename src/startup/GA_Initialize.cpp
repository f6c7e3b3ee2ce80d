// Start-up of the analytics SDK.
#include "startup/GA_Initialize.h"

#include "platform/Engine.h"
#include "platform/Services.h"

namespace taut {

void GA_Initialize::on_start() { engine().services().analytics_initialize(); }

}  // namespace taut
