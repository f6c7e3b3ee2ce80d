// The moment between the last number and the win card: every band pulses, sparks burst from the
// last number and the celebration sounds, all over before the card; a boss level celebrates its own
// way; with motion reduced the board only brightens and fades, and the level plays to its end.
#include <algorithm>

#include "BandTestSupport.h"
#include "core/SaveKeys.h"
#include "platform/Prefs.h"
#include "platform/Tween.h"
#include "presentation/Celebration.h"

namespace testing_game {
namespace {

// Two numbers: the top row's 3, then the 6 below it, drawn last.
const char* const kTwoBands = "size x3_3\ngrid\n3 . .\n. . .\n6 . .\n";

class Celebrating : public BandTest {
 protected:
  taut::Celebration& party() { return *scene().find_object_of_type<taut::Celebration>(); }
  engine::ParticleEmitter& sparks(const char* name) { return *named(name).get_component<engine::ParticleEmitter>(); }
  // Both bands, the 6's last; stops at the frame of the win.
  void solve() {
    stroke(0.1f, -0.1f, 3, -1);
    seconds(0.5);
    stroke(0.1f, -1.1f, 3, -3);
    ASSERT_GT(step_until(60, [&] { return gm().GameStatus == taut::GameStatus::Win; }), 0);
  }
  std::vector<float> widths() {
    std::vector<float> out;
    for (taut::RubberBand* b : bands()) out.push_back(b->Line->width);
    return out;
  }
};

TEST_F(Celebrating, EveryBandPulsesAndSparksBurstFromTheLastNumberBeforeTheCard) {
  start_level(kTwoBands, true);
  solve();
  const std::vector<float> rest = widths();
  ASSERT_EQ(rest.size(), 2u);
  EXPECT_EQ(plays("celebrate"), 1);
  EXPECT_EQ(plays("celebrate_boss"), 0);
  engine::ParticleEmitter& burst = sparks("CelebrationSparks");
  ASSERT_FALSE(burst.sparks().empty());
  const engine::Vec3 six = checker(0, 2).transform().position();
  EXPECT_NEAR(burst.sparks().front().position.x, six.x, 0.1f);
  EXPECT_NEAR(burst.sparks().front().position.z, six.z, 0.1f);
  EXPECT_TRUE(sparks("BossCelebrationSparks").sparks().empty());

  std::vector<float> widest = rest;
  while (!on("WinPanel") && eng().time() < 5) {
    step();
    std::vector<float> now = widths();
    for (std::size_t i = 0; i < now.size(); ++i) widest[i] = std::max(widest[i], now[i]);
    if (on("WinPanel")) break;
  }
  ASSERT_TRUE(on("WinPanel"));
  for (std::size_t i = 0; i < rest.size(); ++i) EXPECT_GT(widest[i], rest[i] * 1.5f) << "band " << i << " pulsed";
  // The card comes onto a board at rest: the pulse is over, the sparks gone.
  EXPECT_FALSE(party().Running());
  EXPECT_EQ(widths(), rest);
  EXPECT_TRUE(burst.sparks().empty());
  EXPECT_EQ(named("WinSub").get_component<engine::Text>()->text, "Level 2 unlocked");
}

TEST_F(Celebrating, ABossLevelCelebratesItsOwnWay) {
  start_level(kTwoBands, true);
  EXPECT_FALSE(party().BossLevel);
  eng().prefs().set_int(taut::keys::kIsBossLevel, 1);
  eng().load_scene(taut::kGameScene);
  step(2);
  EXPECT_TRUE(party().BossLevel) << "a boss level's scene says so";
  // The boss board is not the test's; the regular board is made a boss one in place.
  eng().prefs().set_int(taut::keys::kIsBossLevel, 0);
  eng().load_scene(taut::kGameScene);
  step(3);
  ASSERT_TRUE(gm().IsPlaying());
  party().BossLevel = true;
  solve();
  EXPECT_EQ(plays("celebrate_boss"), 1);
  EXPECT_EQ(plays("celebrate"), 0);
  EXPECT_GT(sparks("BossCelebrationSparks").sparks().size(), 40u);
  EXPECT_TRUE(sparks("CelebrationSparks").sparks().empty());
  ASSERT_GT(step_until(60, [&] { return on("WinPanel"); }), 0);
  EXPECT_FALSE(party().Running());
}

TEST_F(Celebrating, WithMotionReducedTheLevelIsSolvedAndTheCelebrationIsAFade) {
  start_level(kTwoBands, true);
  eng().prefs().set_int(taut::keys::kReducedMotion, 1);
  eng().load_scene(taut::kGameScene);
  step(3);
  ASSERT_TRUE(gm().IsPlaying());
  ASSERT_TRUE(party().ReducedMotion);
  stroke(0.1f, -0.1f, 3, -1);
  step(8);  // the band's cells are collected
  // Its pins stand at rest at once: no jump, no spin.
  taut::Grid& top = cell(1, 0);
  for (auto& pin : top.GridPins) {
    EXPECT_NEAR(pin->transform().local_position().y, -0.3f, 1e-5f);
    EXPECT_EQ(eng().tweens().count_for(*pin), 0);
  }
  seconds(0.5);
  EXPECT_TRUE(shows_green(0, 0));
  EXPECT_NEAR(checker(0, 0).transform().child(0)->transform().local_position().y, 0.5f, 1e-5f) << "the number is not lifted";
  stroke(0.1f, -1.1f, 3, -3);
  ASSERT_GT(step_until(60, [&] { return gm().GameStatus == taut::GameStatus::Win; }), 0);
  EXPECT_EQ(plays("celebrate"), 1);
  const std::vector<float> rest = widths();
  engine::Image& glow = *named("CelebrationGlow").get_component<engine::Image>();
  float brightest = 0;
  while (!on("WinPanel") && eng().time() < 5) {
    step();
    brightest = std::max(brightest, glow.color.a);
    EXPECT_TRUE(sparks("CelebrationSparks").sparks().empty());
    EXPECT_EQ(widths(), rest) << "no pulse";
  }
  ASSERT_TRUE(on("WinPanel"));
  EXPECT_GT(brightest, 0.2f) << "the board brightened";
  EXPECT_EQ(glow.color.a, 0) << "and faded back before the card";
}

}  // namespace
}  // namespace testing_game
