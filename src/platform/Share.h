// Handing a line of text to the platform's own way of sharing it: a phone's share sheet, else the
// clipboard; or to the clipboard alone, for a text the player means to paste (a board code). The
// desktop window has a clipboard and no share sheet, so a shared line is answered unavailable there;
// a front end with neither (headless runs) has no device. Unavailable: the game shows the text
// itself.
#pragma once

#include <functional>
#include <string>
#include <utility>

namespace engine {

class Engine;

enum class ShareOutcome {
  Unavailable,  // no device: nothing was handed anywhere
  Shared,       // a share sheet took it
  Copied,       // it is on the clipboard
  Cancelled,    // the player closed the share sheet
  Failed,       // neither way worked
};
const char* share_outcome_name(ShareOutcome outcome);

// What a front end implements. `done` may come later (the browser answers asynchronously), but
// always on the main thread and exactly once.
class ShareDevice {
 public:
  virtual ~ShareDevice() = default;
  virtual void share_text(const std::string& text, std::function<void(ShareOutcome)> done) = 0;
  // Answers Copied or Failed. A device with no clipboard of its own offers the text to its share
  // sheet instead, which passes it on as well.
  virtual void copy_text(const std::string& text, std::function<void(ShareOutcome)> done) {
    share_text(text, std::move(done));
  }
};

class Sharing {
 public:
  explicit Sharing(Engine& engine) : engine_(engine) {}
  void set_device(ShareDevice* device) { device_ = device; }
  bool available() const { return device_ != nullptr; }
  // `done` runs at a processing of delayed calls after this one returns, never inside it, with
  // Unavailable at once where there is no device.
  void share_text(const std::string& text, std::function<void(ShareOutcome)> done);
  // The same, to the clipboard.
  void copy_text(const std::string& text, std::function<void(ShareOutcome)> done);

 private:
  void hand(bool copy, const std::string& text, std::function<void(ShareOutcome)> done);
  Engine& engine_;
  ShareDevice* device_ = nullptr;
};

}  // namespace engine
