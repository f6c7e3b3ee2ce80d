// The answer of a share always comes through the engine's posted tasks, so a game never sees it
// inside its own call, whether the device answers at once or a second later.
#include "platform/Share.h"

#include <memory>
#include <utility>

#include "platform/Engine.h"

namespace engine {

const char* share_outcome_name(ShareOutcome outcome) {
  switch (outcome) {
    case ShareOutcome::Unavailable: return "unavailable";
    case ShareOutcome::Shared: return "shared";
    case ShareOutcome::Copied: return "copied";
    case ShareOutcome::Cancelled: return "cancelled";
    case ShareOutcome::Failed: return "failed";
  }
  return "failed";
}

void Sharing::share_text(const std::string& text, std::function<void(ShareOutcome)> done) {
  hand(false, text, std::move(done));
}

void Sharing::copy_text(const std::string& text, std::function<void(ShareOutcome)> done) {
  hand(true, text, std::move(done));
}

void Sharing::hand(bool copy, const std::string& text, std::function<void(ShareOutcome)> done) {
  Engine& engine = engine_;
  auto answer = [&engine, done = std::move(done)](ShareOutcome outcome) {
    if (done) engine.post([done, outcome] { done(outcome); });
  };
  if (!device_) {
    answer(ShareOutcome::Unavailable);
    return;
  }
  // A device that answers twice is heard once.
  auto answered = std::make_shared<bool>(false);
  auto once = [answer, answered](ShareOutcome outcome) {
    if (*answered) return;
    *answered = true;
    answer(outcome);
  };
  if (copy) device_->copy_text(text, once);
  else device_->share_text(text, once);
}

}  // namespace engine
