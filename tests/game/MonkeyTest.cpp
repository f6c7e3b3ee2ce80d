// The monkey: random presses, drags, releases, taps, clicks on every button and keys over every
// board size and a boss level, some strokes drawing bands of the answer so that levels are won,
// with the game's rules checked after every frame by an observer.
// TAUT_MONKEY_FRAMES sets the frames per board (scripts/monkey.sh runs long ones).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "BandTestSupport.h"
#include "board/LevelProperties.h"
#include "core/SaveKeys.h"
#include "core/SceneManagement.h"
#include "platform/Prefs.h"
#include "puzzle/Level.h"
#include "puzzle/Solver.h"
#include "tutorial/TutorialSaveKeys.h"

namespace testing_game {
namespace {

using Cell = std::pair<int, int>;  // column, row

Cell cell_of(engine::Vec3 p) { return {static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(-p.z))}; }

// Watches every frame and notes each rule the game breaks.
class Observer {
 public:
  std::vector<std::string> breaks;
  long frames = 0;
  long wins = 0;
  std::size_t bands_settled() const { return settled_since_.size() + settled_before_; }

  void after_frame(engine::Engine& e) {
    ++frames;
    engine::Scene* scene = e.scene();
    taut::GameManager* gm = taut::GameManager::Instance();
    if (!scene || !gm) return;
    if (e.scene_loads() != loads_) {
      loads_ = e.scene_loads();
      status_ = taut::GameStatus::Null;
      settled_before_ += settled_since_.size();
      settled_since_.clear();
    }
    check_status(gm->GameStatus, e.time());
    // Bands that have had time to snap and be measured (a short one goes within 0.1 s).
    std::vector<taut::RubberBand*> settled;
    for (taut::RubberBand* b : scene->find_objects_of_type<taut::RubberBand>()) {
      if (!b->IsSettled() || b->IsDestroyed()) continue;
      double& since = settled_since_.try_emplace(b->instance_id(), e.time()).first->second;
      if (e.time() - since >= 0.5) settled.push_back(b);
    }
    std::map<Cell, int> owners;
    for (taut::RubberBand* b : settled) {
      engine::Vec3 a = b->A->transform().position(), d = b->D->transform().position();
      if (std::fabs(a.x - d.x) < 0.99f || std::fabs(a.z - d.z) < 0.99f)
        note(e, "a settled band is below one cell wide or deep");
      for (auto& g : b->myGrids)
        if (auto* grid = g.get())
          if (++owners[cell_of(grid->transform().position())] == 2) note(e, "a cell lies under two settled bands");
    }
    if (gm->GameStatus == taut::GameStatus::Win && !win_checked_) {
      win_checked_ = true;
      ++wins;
      check_every_number(e, *scene);
      won_board_ = board_state(*scene);
      changed_after_win_ = false;
    } else if (gm->GameStatus == taut::GameStatus::Win && !changed_after_win_ && board_state(*scene) != won_board_) {
      // Once per win: every later frame would differ too.
      changed_after_win_ = true;
      note(e, "the board changed after the win, from\n" + won_board_ + "to\n" + board_state(*scene));
    }
    if (gm->GameStatus != taut::GameStatus::Win) win_checked_ = false;
  }

 private:
  void note(engine::Engine& e, const std::string& what) {
    if (breaks.size() < 20) breaks.push_back("at " + std::to_string(e.time()) + " s: " + what);
  }

  void check_status(taut::GameStatus now, double) {
    using S = taut::GameStatus;
    if (now != status_) {
      bool allowed = (status_ == S::Null && now == S::Playing) || (status_ == S::Playing && now == S::Win) ||
                     (status_ == S::Playing && now == S::GameOver);
      if (!allowed)
        breaks.push_back("status went from " + std::to_string(int(status_)) + " to " + std::to_string(int(now)));
      status_ = now;
    }
  }

  // Every number has a settled band over it of its size that holds no other number.
  void check_every_number(engine::Engine& e, engine::Scene& scene) {
    auto checkers = scene.find_objects_of_type<taut::GridChecker>();
    std::set<Cell> numbered;
    for (auto* c : checkers) numbered.insert(cell_of(c->transform().position()));
    for (auto* c : checkers) {
      Cell at = cell_of(c->transform().position());
      bool happy = false;
      for (taut::RubberBand* b : scene.find_objects_of_type<taut::RubberBand>()) {
        if (!b->IsSettled() || b->IsDestroyed() || b->GetGridCounts() != c->Count) continue;
        int numbers = 0;
        bool over = false;
        for (auto& g : b->myGrids)
          if (auto* grid = g.get()) {
            Cell cell = cell_of(grid->transform().position());
            numbers += numbered.count(cell) ? 1 : 0;
            over = over || cell == at;
          }
        happy = happy || (over && numbers == 1);
      }
      if (!happy) note(e, "a win with the number " + std::to_string(c->Count) + " not satisfied");
    }
  }

  uint64_t loads_ = ~0ull;
  taut::GameStatus status_ = taut::GameStatus::Null;
  std::map<std::uint64_t, double> settled_since_;
  bool win_checked_ = false;
  // The board as it stood at the end of the win's frame, until the next level.
  std::string won_board_;
  bool changed_after_win_ = false;
  std::size_t settled_before_ = 0;
};

// The bands of the level's answer as strokes from post to post: drawn among the random input, they
// bring the monkey to wins, so the rules about a won board are tried too.
std::vector<puzzle::Stroke> answer_strokes(engine::Scene& scene) {
  std::vector<puzzle::Stroke> out;
  auto* props = scene.find_object_of_type<taut::LevelProperties>();
  if (!props) return out;
  for (const puzzle::Rect& r : puzzle::solve(props->level, 1).first)
    if (auto stroke = props->level.stroke_for(r)) out.push_back(*stroke);
  return out;
}

long frames_per_board() {
  const char* env = std::getenv("TAUT_MONKEY_FRAMES");
  long n = env ? std::atol(env) : 0;
  return n > 0 ? n : 2500;
}

class MonkeyTest : public BandTest {
 protected:
  // Random input for `frames` frames, the observer after each.
  void monkey(std::uint32_t seed, long frames, Observer& watch) {
    std::mt19937 rng(seed);
    auto chance = [&](double p) { return std::uniform_real_distribution<double>(0, 1)(rng) < p; };
    bool down = false;
    std::uint64_t loads = ~0ull;
    std::vector<puzzle::Stroke> answer;
    // A band of the answer being drawn: the pointer goes from `from` to `to` in `frames` moves.
    struct Planned {
      engine::Vec2 from, to;
      int frames = 0, done = 0;
    };
    std::optional<Planned> planned;
    // Spells of mostly random input and spells of mostly drawing the answer in order, a little
    // random input still in between: those bring the win, with stray bands around its moment.
    bool solving = false;
    std::size_t next_answer = 0;
    for (long f = 0; f < frames; ++f) {
      if (eng().scene_loads() != loads) {
        loads = eng().scene_loads();
        answer = answer_strokes(scene());
        planned.reset();
        next_answer = 0;
      }
      if (f % 600 == 0) solving = chance(0.5);
      const bool won = taut::GameManager::Instance() && taut::GameManager::Instance()->GameStatus == taut::GameStatus::Win;
      auto* props = scene().find_object_of_type<taut::LevelProperties>();
      int w = props ? puzzle::grid_width(static_cast<puzzle::GridSize>(props->GridSize)) : 3;
      int h = props ? puzzle::grid_height(static_cast<puzzle::GridSize>(props->GridSize)) : 3;
      auto point = [&] {
        // Half the time just inside a post, as a player aims; else anywhere, a little off the board too.
        if (chance(0.5)) {
          int i = std::uniform_int_distribution<int>(0, w)(rng), j = std::uniform_int_distribution<int>(0, h)(rng);
          float dx = std::uniform_real_distribution<float>(-0.2f, 0.2f)(rng);
          float dz = std::uniform_real_distribution<float>(-0.2f, 0.2f)(rng);
          return engine::Vec2(i + dx, -(j + dz));
        }
        return engine::Vec2(std::uniform_real_distribution<float>(-0.5f, w + 0.5f)(rng),
                            -std::uniform_real_distribution<float>(-0.5f, h + 0.5f)(rng));
      };
      const double t = eng().time();
      auto at = [&](engine::ScriptEvent::Kind k, engine::Vec2 p) {
        script_.add({k, t, engine::ScriptPoint{true, p}, {}, 0, 0});
      };
      if (planned) {
        if (planned->done < planned->frames) {
          float k = static_cast<float>(++planned->done) / planned->frames;
          at(engine::ScriptEvent::Move, planned->from + (planned->to - planned->from) * k);
        } else {
          script_.add({engine::ScriptEvent::Release, t, std::nullopt, {}, 0, 0});
          down = false;
          planned.reset();
        }
      } else if (!down && chance(solving ? 0.2 : 0.06)) {
        if (!answer.empty() && chance(solving ? 0.9 : 0.1)) {
          // Aimed just inside the band at both ends, as a player aims.
          const puzzle::Stroke& s = answer[solving ? next_answer++ % answer.size() : rng() % answer.size()];
          auto inside = [](puzzle::Corner at, puzzle::Corner other) {
            return taut::board::board_point(at.i + (other.i > at.i ? 0.1f : -0.1f),
                                            at.j + (other.j > at.j ? 0.1f : -0.1f));
          };
          planned = Planned{inside(s.from, s.to), inside(s.to, s.from),
                            std::uniform_int_distribution<int>(2, 12)(rng), 0};
          at(engine::ScriptEvent::Press, planned->from);
        } else {
          at(engine::ScriptEvent::Press, point());
        }
        down = true;
      } else if (down && chance(0.08)) {
        script_.add({engine::ScriptEvent::Release, t, std::nullopt, {}, 0, 0});
        down = false;
      } else if (down) {
        at(engine::ScriptEvent::Move, point());
      } else if (chance(won ? 0.05 : 0.01)) {
        std::vector<std::string> names;
        for (auto* b : scene().find_objects_of_type<engine::Button>())
          if (b->game_object().active_in_hierarchy()) names.push_back(b->game_object().name);
        if (!names.empty()) eng().input().queue_click(names[rng() % names.size()]);
      } else if (chance(0.005)) {
        const int keys[] = {'A', 'R', ' ', '\r', engine::key::F1, engine::key::F2};
        eng().input().queue_key(keys[rng() % std::size(keys)]);
      }
      step();
      watch.after_frame(eng());
      ASSERT_FALSE(eng().quit_requested());
    }
  }

  void run_board(int scene_saved, bool boss, std::uint32_t seed) {
    const std::string dir = fresh_dir("monkey-" + std::to_string(scene_saved) + (boss ? "-boss" : ""));
    {
      engine::PreferenceStore prefs(dir + "/prefs.txt");
      prefs.set_int(taut::keys::kSceneSaved, scene_saved);
      prefs.set_int(QUENTARO::TUTORIAL_SYSTEM::kTutorialsCompletedKey, 1);
      if (boss) prefs.set_int(taut::keys::kIsBossLevel, 1);
    }
    start(dir);
    script_.set_board_height(taut::board::kBoardSurface);
    step(2);
    play();
    Observer watch;
    monkey(seed, frames_per_board(), watch);
    EXPECT_EQ(watch.frames, frames_per_board());
    // The monkey got somewhere: bands were placed for the rules to be checked on.
    EXPECT_GT(watch.bands_settled(), 0u);
    std::printf("monkey %s: %ld frames, %zu bands settled, %ld wins, %zu rules broken\n",
                ::testing::UnitTest::GetInstance()->current_test_info()->name(), watch.frames, watch.bands_settled(),
                watch.wins, watch.breaks.size());
    EXPECT_TRUE(watch.breaks.empty()) << watch.breaks.size() << " rules broken, the first: " << watch.breaks.front();
  }
};

// The first level of each board size in the shipped pack, and a boss level.
TEST_F(MonkeyTest, Board3x3) { run_board(1, false, 1); }
TEST_F(MonkeyTest, Board5x5) { run_board(7, false, 2); }
TEST_F(MonkeyTest, Board5x9) { run_board(17, false, 3); }
TEST_F(MonkeyTest, Board9x9) { run_board(29, false, 4); }
TEST_F(MonkeyTest, Board9x12) { run_board(45, false, 5); }
TEST_F(MonkeyTest, BossLevel) { run_board(10, true, 6); }

}  // namespace
}  // namespace testing_game
