// The one way every test harness waits for something: step a frame, then ask, up to a bound.
#pragma once

namespace testing_support {

// Steps (step_frame) and then asks (done), at most max_frames times. Returns the frames it took,
// or -1 when done still does not hold after max_frames, so a test writes
// ASSERT_GT(step_until(60, pred), 0) or compares the count itself.
template <class Done, class StepFrame>
int step_until(int max_frames, Done&& done, StepFrame&& step_frame) {
  for (int i = 1; i <= max_frames; ++i) {
    step_frame();
    if (done()) return i;
  }
  return -1;
}

}  // namespace testing_support
