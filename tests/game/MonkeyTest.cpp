// The monkey: random presses, drags, releases, taps, clicks on every button, keys and chords of
// keys pressed in one frame over every board size and a boss level, some strokes drawing bands of
// the answer so that levels are won, with the game's rules checked after every frame by an
// observer. Its numbers come from the seeded raw engine, so a seed plays the same in every build.
// TAUT_MONKEY_FRAMES sets the frames per board (scripts/monkey.sh runs long ones).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "BandTestSupport.h"
#include "NamedCase.h"
#include "board/LevelProperties.h"
#include "core/SaveKeys.h"
#include "core/SceneManagement.h"
#include "platform/Prefs.h"
#include "puzzle/Level.h"
#include "puzzle/Play.h"
#include "puzzle/Solver.h"
#include "tutorial/TutorialSaveKeys.h"
#include "util/RawRandom.h"

namespace testing_game {
namespace {

using Cell = std::pair<int, int>;  // column, row

Cell cell_of(engine::Vec3 p) { return {static_cast<int>(std::floor(p.x)), static_cast<int>(std::floor(-p.z))}; }

std::string cells_text(const puzzle::Rect& r) {
  return std::to_string(r.col) + "," + std::to_string(r.row) + " " + std::to_string(r.w) + "x" + std::to_string(r.h);
}

// Watches every frame and notes each rule the game breaks.
class Observer {
 public:
  std::vector<std::string> breaks;
  long frames = 0;
  long wins = 0;
  long boards_compared = 0;  // quiet boards held to the board in play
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
      last_bands_ = "(a new scene)";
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
    check_board_in_play(e, *scene);
    if (gm->GameStatus == taut::GameStatus::Win && !win_checked_) {
      win_checked_ = true;
      ++wins;
      check_every_number(e, *scene);
      if (auto* gc = taut::GameController::Instance(); gc && !gc->BoardInPlay().won())
        note(e, "a win on a board in play that is not won");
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

  // Once the board has stood still long enough for its checks to have run, the board in play holds
  // exactly the settled bands, and each number shows the board in play's verdict.
  void check_board_in_play(engine::Engine& e, engine::Scene& scene) {
    std::string bands;
    bool drawing = false;
    for (taut::RubberBand* b : scene.find_objects_of_type<taut::RubberBand>()) {
      bands += std::to_string(b->instance_id()) + (b->IsDestroyed() ? "x" : b->IsSettled() ? "s" : "d") + " ";
      drawing = drawing || (!b->IsSettled() && !b->IsDestroyed());
    }
    if (bands != last_bands_) {
      last_bands_ = bands;
      quiet_since_ = e.time();
    }
    taut::GameController* gc = taut::GameController::Instance();
    if (drawing || e.time() - quiet_since_ < 0.3 || !gc || !gc->currentLevel || compared_at_ == quiet_since_) return;
    compared_at_ = quiet_since_;
    ++boards_compared;
    const puzzle::Play& play = gc->BoardInPlay();
    std::vector<puzzle::Rect> lying;
    for (taut::RubberBand* b : scene.find_objects_of_type<taut::RubberBand>()) {
      if (!b->IsSettled() || b->IsDestroyed()) continue;
      if (!b->PlacedCells()) {
        note(e, "a settled band covers no cells the board in play could hold");
        continue;
      }
      lying.push_back(*b->PlacedCells());
      if (b->GetGridCounts() != b->PlacedCells()->area())
        note(e, "a band over " + cells_text(*b->PlacedCells()) + " claims " + std::to_string(b->GetGridCounts()) +
                    " cells");
    }
    lying = sorted_cells(lying);
    const std::vector<puzzle::Rect> held = sorted_cells(play.bands());
    if (lying != held) {
      std::string a, b;
      for (auto& r : lying) a += " " + cells_text(r);
      for (auto& r : held) b += " " + cells_text(r);
      note(e, "the scene's bands" + a + " are not the board in play's" + b);
    }
    for (taut::GridChecker* c : scene.find_objects_of_type<taut::GridChecker>()) {
      Cell at = cell_of(c->transform().position());
      int k = play.level().clue_index_at(at.first, at.second);
      bool shown = c->satisfiedMark && c->satisfiedMark->active_self();
      if (k < 0 || shown != play.satisfied(std::size_t(k)))
        note(e, "the number " + std::to_string(c->Count) + " at " + std::to_string(at.first) + "," +
                    std::to_string(at.second) + " shows " + (shown ? "satisfied" : "unsatisfied") +
                    " against the board in play");
    }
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
  std::string last_bands_;
  double quiet_since_ = 0, compared_at_ = -1;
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

struct MonkeyCase {
  std::string what;
  int level;  // the saved level to start on
  puzzle::GridSize size;
  bool boss;
  std::uint64_t seed;
};
TAUT_CASE_PRINTS_ITS_NAME(MonkeyCase)

// The keys the monkey presses: alone, or some of them together in one frame.
const int kKeys[] = {engine::key::Left, engine::key::Right, engine::key::Up, engine::key::Down, ' ', ' ', 'H', 'Z',
                     engine::key::Ctrl | 'Z', engine::key::Ctrl | engine::key::Shift | 'Z', 'A', 'R', '\r',
                     engine::key::F1, engine::key::F2};
// Chords are drawn from the keys that draw bands.
const int kChordKeys[] = {engine::key::Left, engine::key::Right, engine::key::Up, engine::key::Down, ' '};

class MonkeyTest : public BandTest, public ::testing::WithParamInterface<MonkeyCase> {
 protected:
  // Random input for `frames` frames, the observer after each.
  void monkey(std::uint64_t seed, long frames, Observer& watch) {
    util::RawEngine rng(seed);
    auto chance = [&](double p) { return util::unit_closed(rng) < p; };
    auto whole = [&](int lo, int hi) { return lo + static_cast<int>(util::below(rng, std::uint64_t(hi - lo + 1))); };
    auto real = [&](float lo, float hi) { return lo + (hi - lo) * static_cast<float>(util::unit_closed(rng)); };
    auto any = [&](std::size_t n) { return static_cast<std::size_t>(util::below(rng, n)); };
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
    // Spells at the keyboard draw bands with the arrows and Space, often pressed together; in
    // spells of thought the hands mostly rest, and the board stands still to be compared.
    bool solving = false, typing = false, thinking = false;
    std::size_t next_answer = 0;
    for (long f = 0; f < frames; ++f) {
      if (eng().scene_loads() != loads) {
        loads = eng().scene_loads();
        answer = answer_strokes(scene());
        planned.reset();
        next_answer = 0;
      }
      if (f % 600 == 0) {
        solving = chance(0.5);
        typing = chance(0.3);
        thinking = chance(0.25);
      }
      const bool won = taut::GameManager::Instance() && taut::GameManager::Instance()->GameStatus == taut::GameStatus::Win;
      auto* props = scene().find_object_of_type<taut::LevelProperties>();
      int w = props ? puzzle::grid_width(static_cast<puzzle::GridSize>(props->GridSize)) : 3;
      int h = props ? puzzle::grid_height(static_cast<puzzle::GridSize>(props->GridSize)) : 3;
      auto point = [&] {
        // Half the time just inside a post, as a player aims; else anywhere, a little off the board too.
        if (chance(0.5)) {
          int i = whole(0, w), j = whole(0, h);
          float dx = real(-0.2f, 0.2f), dz = real(-0.2f, 0.2f);
          return engine::Vec2(i + dx, -(j + dz));
        }
        return engine::Vec2(real(-0.5f, w + 0.5f), -real(-0.5f, h + 0.5f));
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
      } else if (!down && chance((solving ? 0.2 : 0.06) * (thinking ? 0.1 : 1))) {
        if (!answer.empty() && chance(solving ? 0.9 : 0.1)) {
          // Aimed just inside the band at both ends, as a player aims.
          const puzzle::Stroke& s = answer[solving ? next_answer++ % answer.size() : any(answer.size())];
          auto inside = [](puzzle::Corner at, puzzle::Corner other) {
            return taut::board::board_point(at.i + (other.i > at.i ? 0.1f : -0.1f),
                                            at.j + (other.j > at.j ? 0.1f : -0.1f));
          };
          planned = Planned{inside(s.from, s.to), inside(s.to, s.from), whole(2, 12), 0};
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
        if (!names.empty()) eng().input().queue_click(names[any(names.size())]);
      }
      // Keys come on top of whatever the pointer does in the frame.
      if (chance((typing ? 0.2 : 0.005) * (thinking ? 0.1 : 1))) {
        if (chance(0.4)) {
          // A chord: two or three keys read in one frame, an arrow with Space the likeliest.
          const int n = whole(2, 3);
          for (int k = 0; k < n; ++k) eng().input().queue_key(kChordKeys[any(std::size(kChordKeys))]);
          ++chords;
        } else {
          const int k = kKeys[any(std::size(kKeys))];
          // Restart at the keyboard only now and then, or no band would ever stand for long.
          if (k != 'R' || chance(0.1)) eng().input().queue_key(k);
        }
      }
      step();
      watch.after_frame(eng());
      ASSERT_FALSE(eng().quit_requested());
    }
  }

  long chords = 0;
};

TEST_P(MonkeyTest, KeepsTheRules) {
  const MonkeyCase& c = GetParam();
  const std::string dir = fresh_dir("monkey-" + c.what);
  {
    engine::PreferenceStore prefs(engine::PreferenceStore::file_in(dir));
    prefs.set_int(taut::keys::kSceneSaved, c.level);
    prefs.set_int(QUENTARO::TUTORIAL_SYSTEM::kTutorialsCompletedKey, 1);
    if (c.boss) prefs.set_int(taut::keys::kIsBossLevel, 1);
  }
  start(dir);
  script_.set_plane(taut::board::kScriptBoard);
  step(2);
  play();
  auto* props = scene().find_object_of_type<taut::LevelProperties>();
  ASSERT_NE(props, nullptr);
  ASSERT_EQ(props->level.size, c.size) << "the monkey is not on the board it was meant for";
  Observer watch;
  monkey(c.seed, frames_per_board(), watch);
  EXPECT_EQ(watch.frames, frames_per_board());
  // The monkey got somewhere: bands were placed for the rules to be checked on, and quiet boards
  // were held to the board in play.
  EXPECT_GT(watch.bands_settled(), 0u);
  EXPECT_GT(watch.boards_compared, 0);
  std::printf("monkey %s: %ld frames, %zu bands settled, %ld boards compared, %ld chords, %ld wins, %zu rules broken\n",
              c.what.c_str(), watch.frames, watch.bands_settled(), watch.boards_compared, chords, watch.wins,
              watch.breaks.size());
  for (const std::string& b : watch.breaks) std::printf("  broken %s\n", b.c_str());
  EXPECT_TRUE(watch.breaks.empty()) << watch.breaks.size() << " rules broken, the first: " << watch.breaks.front();
}

// The first level of each board size in the shipped pack, and a boss level.
INSTANTIATE_TEST_SUITE_P(Boards, MonkeyTest,
                         ::testing::Values(MonkeyCase{"board_3x3", 1, puzzle::GridSize::x3_3, false, 1},
                                           MonkeyCase{"board_5x5", 7, puzzle::GridSize::x5_5, false, 2},
                                           MonkeyCase{"board_5x9", 17, puzzle::GridSize::x5_9, false, 3},
                                           MonkeyCase{"board_9x9", 29, puzzle::GridSize::x9_9, false, 4},
                                           MonkeyCase{"board_9x12", 45, puzzle::GridSize::x9_12, false, 5},
                                           MonkeyCase{"boss_level", 10, puzzle::GridSize::x5_9, true, 6}),
                         testing_support::CaseName{});

}  // namespace
}  // namespace testing_game
