// The autoplayer: takes the level of the board in play, solves it and draws each band with the
// pointer, exactly as a player's finger would, then presses the win screen's next control. The
// board in play tells it whether each band stayed, and must agree with the scene about the win.
#include "app/Autoplay.h"

#include <algorithm>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "board/BoardSpace.h"
#include "core/GameController.h"
#include "core/GameManager.h"
#include "core/SceneManagement.h"
#include "core/SceneNames.h"
#include "platform/GameObject.h"
#include "platform/Input.h"
#include "platform/InputScript.h"
#include "platform/Log.h"
#include "platform/Scene.h"
#include "presentation/PopUpManager.h"
#include "puzzle/Level.h"
#include "puzzle/Play.h"
#include "puzzle/Solver.h"
#include "scenes/ControlNames.h"

namespace app {

namespace {
constexpr double kDragSeconds = 0.3;
constexpr double kSettleSeconds = 0.45;  // placement, size check and the win check after it
constexpr double kGiveUpSeconds = 20;

// Null until the controller has a current level, so callers test the result before using it.
const puzzle::Play* board_in_play(engine::Scene& scene) {
  auto* gc = scene.find_object_of_type<taut::GameController>();
  return gc && gc->currentLevel ? &gc->BoardInPlay() : nullptr;
}
// Compares whole rectangles: a band that landed with different corners counts as not lying there.
bool lies(const puzzle::Play& play, const puzzle::Rect& band) {
  return std::find(play.bands().begin(), play.bands().end(), band) != play.bands().end();
}
}  // namespace

// A phase machine stepped once per frame. A level normally runs WaitScene, Menu, Draw, WaitWin,
// Next, and the scene load that follows leads back to WaitScene. Offer is entered from WaitScene
// or from Menu, depending on when the popup appears, and goes on to Menu.
struct Autoplay::State {
  engine::Engine& engine;
  int target;
  bool accept_boss;
  int won = 0;
  bool failed = false;
  bool finished = false;
  uint64_t seen_loads = 0;
  enum class Phase { WaitScene, Offer, Menu, Draw, WaitWin, Next } phase = Phase::WaitScene;
  double phase_since = 0;
  double level_started = 0;
  puzzle::Level level;
  std::vector<puzzle::Rect> moves;
  std::size_t next_move = 0;
  double next_move_at = 0;
  std::optional<engine::InputScript> gesture;
  std::string template_path;
  bool boss = false;
  // Set once the click is queued, so a popup still on screen in Menu does not send the machine
  // back to Offer.
  bool offer_answered = false;

  State(engine::Engine& e, int n, bool accept) : engine(e), target(n), accept_boss(accept) {}

  static bool offer_shown(taut::SceneManagement& sm) {
    auto* popup = sm.bossLevelPopup.get();
    return popup && popup->popUp && popup->popUp->active_self();
  }

  // Also restarts the clock that the waits and time limits in frame() are measured from.
  void enter(Phase p) {
    phase = p;
    phase_since = engine.time();
  }

  void fail(const std::string& why) {
    std::printf("autoplay: FAILED at %s: %s\n", template_path.c_str(), why.c_str());
    std::fflush(stdout);
    // A failure also counts as finished, so the caller has to ask failed() to tell it from
    // success.
    failed = finished = true;
  }

  void frame() {
    engine::Scene* scene = engine.scene();
    if (!scene || finished) return;
    // A load can arrive in any phase, so it is handled before the switch. The target is tested
    // here rather than at the win: with a target of 3, the third win still presses the next
    // control, and the run finishes once that press has loaded a scene.
    if (engine.scene_loads() != seen_loads) {
      seen_loads = engine.scene_loads();
      if (won >= target && target > 0) {
        finished = true;
        return;
      }
      enter(Phase::WaitScene);
      // A half-drawn stroke belongs to the scene that was replaced.
      gesture.reset();
    }
    if (scene->name() != taut::kGameScene) return;
    auto* sm = scene->find_object_of_type<taut::SceneManagement>();
    auto* gm = taut::GameManager::Instance();
    if (!sm || !gm) return fail("the Game scene has no SceneManagement or GameManager");
    double since = engine.time() - phase_since;
    switch (phase) {
      case Phase::WaitScene:
        template_path = sm->level ? sm->level->name : "(none)";
        boss = sm->_isBosLevel;
        offer_answered = false;
        enter(offer_shown(*sm) ? Phase::Offer : Phase::Menu);
        return;
      case Phase::Offer:
        // Let the offer finish popping in before answering it.
        if (since < 1.0) return;
        engine.input().queue_click(accept_boss ? scenes::controls::kBossPlay : scenes::controls::kNoThanks);
        offer_answered = true;
        enter(Phase::Menu);
        return;
      case Phase::Menu:
        if (since < 0.5) return;
        if (gm->GameStatus == taut::GameStatus::Null) {
          // The phase does not change here, so the click is queued again on each frame until the
          // status leaves Null.
          engine.input().queue_click(scenes::controls::kPlay);
          return;
        }
        // A level that opened on the title menu makes its offer once play starts.
        if (!offer_answered && offer_shown(*sm)) return enter(Phase::Offer);
        if (gm->GameStatus != taut::GameStatus::Playing) return;
        if (const puzzle::Play* play = board_in_play(*scene)) {
          // A copy is kept because the Draw phase later derives each stroke from it.
          level = play->level();
          puzzle::SolveResult solved = puzzle::solve(level, 1);
          if (solved.count == 0) return fail("the solver finds no solution");
          moves = solved.first;
        } else {
          return fail("no level in the scene");
        }
        next_move = 0;
        next_move_at = engine.time() + 0.3;
        level_started = engine.time();
        enter(Phase::Draw);
        return;
      case Phase::Draw: {
        if (gesture) {
          // An unfinished stroke holds the phase here, so the next band starts only after the
          // release and the settle time.
          gesture->feed(engine);
          if (!gesture->finished()) return;
          gesture.reset();
          next_move_at = engine.time() + kSettleSeconds;
        }
        // After the last band there is no settling and no check that it stayed; WaitWin covers
        // both by waiting for the win.
        if (next_move >= moves.size()) {
          enter(Phase::WaitWin);
          return;
        }
        if (engine.time() < next_move_at) return;
        const puzzle::Play* play = board_in_play(*scene);
        if (!play) return fail("no board in play");
        // Checks the band drawn before this one, now that it has had time to settle. When
        // next_move is 3, this looks at moves[2].
        if (next_move > 0 && !lies(*play, moves[next_move - 1]))
          return fail("a band of the answer did not stay on the board");
        const puzzle::Rect& r = moves[next_move++];
        std::optional<puzzle::Stroke> stroke = level.stroke_for(r);
        if (!stroke) return fail("the solver gave a band with no post at either end of a diagonal");
        // Aim just inside the band from each end of the stroke: the press finds that corner's post,
        // the release snaps to the far corner's post.
        auto inside = [&](puzzle::Corner at, puzzle::Corner other) {
          // Each end is shifted 0.08 towards the other. A stroke from i = 2 to i = 5 is pressed at
          // 2.08 and released at 4.92, and j works the same way.
          float dx = other.i > at.i ? 0.08f : -0.08f, dy = other.j > at.j ? 0.08f : -0.08f;
          return engine::ScriptPoint{true, taut::board::board_point(at.i + dx, at.j + dy)};
        };
        engine::ScriptPoint from = inside(stroke->from, stroke->to);
        engine::ScriptPoint to = inside(stroke->to, stroke->from);
        gesture.emplace();
        gesture->set_plane(taut::board::kScriptBoard);
        gesture->add_drag(engine.time(), from, to, kDragSeconds);
        // Fed at once so that the stroke's first events belong to this frame rather than the next.
        gesture->feed(engine);
        return;
      }
      case Phase::WaitWin:
        if (gm->GameStatus == taut::GameStatus::Win) {
          if (const puzzle::Play* play = board_in_play(*scene); !play || !play->won())
            return fail("the scene won the level, but the board in play is not won");
          // The status can turn to Win before the control is active, so the level is counted only
          // when it can be pressed. Entering Next straight after keeps it from being counted
          // twice.
          if (auto* next = scene->find(scenes::controls::kNext); next && next->active_in_hierarchy()) {
            ++won;
            std::printf("level %d  template %s%s  bands %zu  seconds %.2f\n", sm->LevelNumber(),
                        template_path.c_str(), boss ? " (boss)" : "", moves.size(), engine.time() - level_started);
            std::fflush(stdout);
            // The last level is left through its next control too, so the progress is saved.
            engine.input().queue_click(scenes::controls::kNext);
            enter(Phase::Next);
          }
          return;
        }
        // Reached only while the status is not Win; the time runs from the end of the last stroke.
        if (since > kGiveUpSeconds) return fail("the level was not won after its bands were drawn");
        return;
      case Phase::Next:
        // Nothing in this phase moves on by itself: the load check at the top of frame() has to
        // see a new scene within 5 seconds.
        if (since > 5) return fail("the next control did not load a level");
        return;
    }
  }
};

Autoplay::Autoplay(engine::Engine& engine, int levels, bool accept_boss)
    : s_(std::make_unique<State>(engine, levels, accept_boss)) {}
Autoplay::~Autoplay() = default;
void Autoplay::before_frame() { s_->frame(); }
bool Autoplay::done() const { return s_->finished; }
bool Autoplay::failed() const { return s_->failed; }

}  // namespace app
