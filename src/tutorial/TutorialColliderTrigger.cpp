// Readies the target collider (a physics body if it has none, a fresh listener, the trigger flag)
// and ties a tag test on it to the stage.
#include "tutorial/TutorialColliderTrigger.h"

#include "platform/GameObject.h"
#include "tutorial/CollisionListener.h"
#include "tutorial/Tutorial.h"
#include "tutorial/TutorialManager.h"
#include "tutorial/TutorialStage.h"

namespace QUENTARO::TUTORIAL_SYSTEM {

namespace {
// Turns a contact on the target collider into the start or completion of one stage. Initialize
// prepares the collider's object, adds a listener and registers a tag test on one of its signals;
// on each contact the test finds its stage again by index through StageAt. The manager's Tutorials
// and the tutorial's Stages must be filled before Initialize runs, otherwise the test is
// registered without an owner.
TutorialStage* StageAt(int tutorialIndex, int stageIndex) {
  TutorialManager* m = TutorialManager::Instance.get();
  if (!m || tutorialIndex < 0 || tutorialIndex >= static_cast<int>(m->Tutorials.size())) return nullptr;
  Tutorial* t = m->Tutorials[static_cast<std::size_t>(tutorialIndex)].get();
  if (!t || stageIndex < 0 || stageIndex >= static_cast<int>(t->Stages.size())) return nullptr;
  return t->Stages[static_cast<std::size_t>(stageIndex)].get();
}
std::string StageName(int tutorialIndex, int stageIndex) {
  TutorialStage* s = StageAt(tutorialIndex, stageIndex);
  return s ? s->TutorialStageName : std::string();
}
}  // namespace

void TutorialColliderTrigger::Initialize(int tutorialIndex, int stageIndex, bool startTheStage) {
  // The record lives inside its stage, so the stage's end is also the end of this test.
  TutorialStage* owner = StageAt(tutorialIndex, stageIndex);
  // Holds indices instead of a stage pointer, so a contact does nothing once the stage is gone.
  // `this` is held raw, so the record must keep its address; TargetTag is read at contact time, so
  // later edits count.
  auto tagTest = [this, tutorialIndex, stageIndex, startTheStage](const std::string& tag) {
    TutorialStage* stage = StageAt(tutorialIndex, stageIndex);
    if (!stage || tag != TargetTag) return;
    if (startTheStage) stage->StageStarted();
    else stage->StageCompleted();
  };

  // The flag alone picks the branch: a collider set only for the other kind is ignored and nothing
  // is registered.
  if (Collider2D) {
    engine::Collider2D* collider = TargetCollider2D.get();
    if (!collider) return;
    engine::GameObject& obj = collider->game_object();
    if (!obj.get_component<engine::Rigidbody2D>()) {
      obj.add_component<engine::Rigidbody2D>();
      TutorialManager::DebugLog("Added rigidbody2D to Target Collider(name:" + obj.name + ") 2D in stage '" +
                                    StageName(tutorialIndex, stageIndex) + "'",
                                DebugType::Info);
    }
    auto& listener = obj.add_component<CollisionListener>();
    // Must agree with the signal picked below, since solid and trigger contacts raise different
    // ones. Among records sharing a collider, the last initialized sets the flag.
    collider->is_trigger = IsTrigger;
    (IsTrigger ? listener.OnTrigger2D : listener.OnCollision2D).add({this, "TagTest"}, tagTest, owner);
  } else {
    engine::Collider* collider = TargetCollider.get();
    if (!collider) return;
    engine::GameObject& obj = collider->game_object();
    if (!obj.get_component<engine::Rigidbody>()) {
      obj.add_component<engine::Rigidbody>();
      TutorialManager::DebugLog("Added rigidbody to Target Collider(name:" + obj.name + ") in stage '" +
                                    StageName(tutorialIndex, stageIndex) + "'",
                                DebugType::Info);
    }
    auto& listener = obj.add_component<CollisionListener>();
    collider->is_trigger = IsTrigger;
    (IsTrigger ? listener.OnTrigger : listener.OnCollision).add({this, "TagTest"}, tagTest, owner);
  }
}

}  // namespace QUENTARO::TUTORIAL_SYSTEM
