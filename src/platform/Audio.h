// The audio model and haptics. Clips are short mono sounds; a source plays clips one-shot with its
// own volume and pitch, mixed with whatever is playing. A global pause silences everything,
// including sounds started while it is on; the master volume scales everything heard, sounds
// already playing included. Every play and every pulse is recorded, which is how headless runs and
// tests observe sound.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Record.h"

namespace engine {

struct AudioClip {
  std::string name;
  int sample_rate = 44100;
  std::vector<float> samples;  // mono, -1..1
  float seconds() const { return sample_rate > 0 ? static_cast<float>(samples.size()) / sample_rate : 0; }
};
using AudioClipRef = std::shared_ptr<const AudioClip>;

// What a front end implements to make sound; the headless backend has none.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual void play(const AudioClipRef& clip, float volume, float pitch) = 0;
  virtual void set_paused(bool paused) = 0;
  virtual void set_volume(float volume) = 0;  // 0 silent .. 1 as played
};

class AudioSystem {
 public:
  struct Play {
    std::string clip;
    float volume;
    float pitch;
    double time;
    bool audible;  // false while the global pause is on or the master volume is 0
  };
  void play(const AudioClipRef& clip, float volume, float pitch, double time);
  void set_paused(bool p);
  bool paused() const { return paused_; }
  // Clamped to [0, 1]; what a source plays is recorded at its own volume, before this.
  void set_volume(float v);
  float volume() const { return volume_; }
  void set_device(AudioDevice* d);
  // The latest plays (see RecentRecord); the counts cover the whole run.
  const std::vector<Play>& plays() const { return plays_.recent(); }
  std::uint64_t play_count() const { return plays_.total(); }
  std::uint64_t audible_count() const { return audible_; }
  void clear_record() {
    plays_.clear();
    audible_ = 0;
  }

 private:
  bool paused_ = false;
  float volume_ = 1;
  AudioDevice* device_ = nullptr;
  RecentRecord<Play> plays_;
  std::uint64_t audible_ = 0;
};

class AudioSource : public Component {
 public:
  float volume = 1;
  float pitch = 1;
  void play_one_shot(const AudioClipRef& clip);
  std::string_view type_name() const override { return "AudioSource"; }
};

enum class HapticKind { Light, Medium, Soft };

class HapticDevice {
 public:
  virtual ~HapticDevice() = default;
  virtual void pulse(HapticKind kind) = 0;
};

class Haptics {
 public:
  struct Pulse {
    HapticKind kind;
    double time;
  };
  // Ignored while haptics are switched off.
  void impact(HapticKind kind, double time);
  void set_active(bool on) { active_ = on; }
  bool active() const { return active_; }
  void set_device(HapticDevice* d) { device_ = d; }
  const std::vector<Pulse>& pulses() const { return pulses_.recent(); }  // the latest
  std::uint64_t pulse_count() const { return pulses_.total(); }
  void clear_record() { pulses_.clear(); }

 private:
  bool active_ = true;
  HapticDevice* device_ = nullptr;
  RecentRecord<Pulse> pulses_;
};

}  // namespace engine
