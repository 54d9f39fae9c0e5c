// The scene "Game" as the shipped data builds it: every manager in its slot and
// wired to what the battle and the screens need, the child positions the
// screens rely on, the enemy templates with their parts, and a long run that
// leaves nothing behind once its timers have run out.
#include <gtest/gtest.h>

#include <cmath>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "cards/CardManager.h"
#include "combat/Bullet.h"
#include "combat/EnemyAttack.h"
#include "combat/EnemyHealth.h"
#include "combat/EnemyMove.h"
#include "combat/PlayerHealth.h"
#include "combat/PlayerShoot.h"
#include "combat/PlayerShootRadius.h"
#include "content/DataLoader.h"
#include "content/GameScene.h"
#include "platform/Animator.h"
#include "platform/AutoRotate.h"
#include "platform/Camera.h"
#include "platform/Collider.h"
#include "platform/Engine.h"
#include "platform/FrameSnapshot.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Log.h"
#include "platform/MemorySaveBackend.h"
#include "platform/Model.h"
#include "platform/ParticleEffect.h"
#include "platform/PhysicsWorld.h"
#include "platform/RaycastHit.h"
#include "platform/Rigidbody.h"
#include "platform/Widget.h"
#include "platform/WidgetAccess.h"
#include "platform/WidgetEffects.h"
#include "platform/WidgetInput.h"
#include "run/EnemySpawner.h"
#include "run/GameManager.h"
#include "screens/TutorialManager.h"
#include "screens/UIManager.h"
#include "services/AnalyticsService.h"
#include "services/SoundManager.h"
#include "upgrades/PanelLowering.h"
#include "upgrades/TowerLook.h"
#include "upgrades/UpgradeManager.h"
#include "upgrades/UpgradePanelUI.h"

namespace th {
namespace {

// Builds the scene from data loaded once for the suite, with a new engine and in-memory save for
// each test, and checks what came out. SetUp silences the log, registers the scene and loads it.
// The tests then reach the managers through their static instance slots and compare them with
// data(), the same content the scene was built from. Tests of behaviour go on through StartRun,
// which presses the start button as a player would, and then move time forward with single frames
// or whole seconds. The band arithmetic at TowerLookTest needs no scene and runs without the
// fixture.
class GameSceneTest : public ::testing::Test {
 protected:
  // GoogleTest calls this once before the first test of the suite, so the data files are read a
  // single time and the result is shared by the tests through a pointer to const.
  static void SetUpTestSuite() {
    // The path is formed by joining two adjacent string literals, so TH_SOURCE_DIR has to expand
    // to a quoted string.
    content_ = std::make_shared<const GameContent>(LoadGameData(TH_SOURCE_DIR "/data"));
  }
  // Drops the suite's own reference when the last test is over, instead of leaving it to the
  // destruction of statics at program exit.
  static void TearDownTestSuite() { content_.reset(); }

  void SetUp() override {
    // The silent sink goes in before registration and loading, so that their messages are
    // swallowed too. The sink it replaces is kept for TearDown.
    previousSink_ = Log::SetSink([](const std::string&) {});
    RegisterGameScene(engine.loop, content_);
    // A fatal failure in SetUp makes GoogleTest skip the test body, which matters because the
    // accessors below dereference the managers without checking them.
    ASSERT_TRUE(engine.loop.LoadScene(kGameSceneName));
  }
  // Runs even when SetUp failed. The sink is set through a static call and outlives the fixture,
  // so it must be put back for whatever test comes next.
  void TearDown() override { Log::SetSink(previousSink_); }

  // The expected side of most comparisons: reading it here keeps the tests valid when a designer
  // changes a number in the data.
  const GameData& data() const { return content_->data; }
  Scene& scene() { return *engine.loop.scene(); }
  // Reads the static slot anew on each call, so it follows a second LoadScene within a test. A
  // reference kept from before such a reload would not.
  GameManager& gm() { return *GameManager::instance; }
  UIManager& ui() { return *UIManager::instance; }
  // Gun and tower health are two components of the same player object, so both accessors need the
  // run controller's player reference to be set.
  PlayerShoot& gun() { return *gm().player->GetComponent<PlayerShoot>(); }
  PlayerHealth& tower() { return *gm().player->GetComponent<PlayerHealth>(); }

  // Presses the run-start button once the home screen lets it be pressed.
  void StartRun() {
    // The press is tried before each frame and the loop stops at the first one accepted, after at
    // most 600 frames, or ten seconds of game time. No frame runs between an accepted press and
    // the check below, so the press itself has to start the run.
    for (int frame = 0; frame < 600 && !input.Press(ui().btnStart.get()); ++frame) engine.loop.Frame(1.0 / 60);
    ASSERT_TRUE(gm().isGameStart);
  }

  static std::shared_ptr<const GameContent> content_;
  // GoogleTest constructs a new fixture for every test, so each one starts with an empty save, as
  // on a fresh install, and nothing bought in one test reaches the next.
  Engine engine{std::make_unique<MemorySaveBackend>(), 7};
  WidgetInput input;
  Log::Sink previousSink_;
};

std::shared_ptr<const GameContent> GameSceneTest::content_;

// Counts the references that are set, not the slots: a list of six with one empty slot gives 5.
// Comparing this with an expected size therefore also rules out empty slots.
int Count(const std::vector<Ref<GameObject>>& list) {
  int n = 0;
  for (const auto& r : list) n += r ? 1 : 0;
  return n;
}

TEST_F(GameSceneTest, EveryManagerTakesItsSlotAndTheRunControllerStartsFirst) {
  EXPECT_TRUE(UpgradeManager::instance);
  EXPECT_TRUE(CardManager::instance);
  EXPECT_TRUE(GameManager::instance);
  EXPECT_TRUE(EnemySpawner::instance);
  EXPECT_TRUE(UIManager::instance);
  EXPECT_TRUE(TutorialManager::instance);
  EXPECT_TRUE(SoundManager::Instance);
  EXPECT_TRUE(UpgradePanelUI::instance);
  EXPECT_TRUE(PlayerShootRadius::instance);
  // This service is looked up in the scene by type, unlike the managers above, which are checked
  // through their static slots.
  EXPECT_NE(scene().FindComponent<AnalyticsService>(), nullptr);
  // The start-ups that show what the run controller loaded have run after it.
  EXPECT_EQ(ui().gm, GameManager::instance.get());
  // Here um is the screens' manager, not the UpgradeManager that local variables called um stand
  // for in other tests. With the check above, it shows that the two managers refer to each other.
  EXPECT_EQ(gm().um, UIManager::instance.get());
  // This amount is a literal, while the coins on the next line follow the data, so a change to the
  // starting thunder has to be made here as well.
  EXPECT_EQ(gm().thunderAmount, 200.0f);
  EXPECT_EQ(gm().coinAmount, static_cast<float>(data().scene.startingCoins));
}

TEST_F(GameSceneTest, TheCataloguesAndTheRunComeFromTheData) {
  UpgradeManager& um = *UpgradeManager::instance;
  EXPECT_EQ(um.atkNames.size(), data().upgrades.atk.size());
  EXPECT_EQ(um.defNames.size(), data().upgrades.def.size());
  EXPECT_EQ(um.utilNames.size(), data().upgrades.util.size());
  // The number of cards is fixed in the test, so adding or removing a card fails here until the
  // count is updated on purpose.
  EXPECT_EQ(CardManager::instance->cardName.size(), 21u);
  EXPECT_EQ(gm().fighterPerWave, data().waves.fighterPerWave);
  EXPECT_EQ(gm().bossPerWave, data().waves.bossPerWave);
  // The run has not begun, so the enemy count must be the one the wave data gives for index 0.
  EXPECT_EQ(gm().enemyPerWave, data().waves.EnemiesAt(0));
  ASSERT_EQ(gm().mapObjects.size(), data().maps.size());
  EXPECT_EQ(gm().mapNames[1], data().maps[1].name);
  // Map 0 is the one a fresh install shows; the others wait hidden.
  for (size_t i = 0; i < gm().mapObjects.size(); ++i) EXPECT_EQ(gm().mapObjects[i]->activeSelf(), i == 0) << i;
  EXPECT_EQ(SoundManager::Instance->waveStart, data().scene.sounds.waveStart);
  EXPECT_TRUE(SoundManager::Instance->bgSound);
}

TEST_F(GameSceneTest, TheRunControllerHasEveryObjectAndTemplateItUses) {
  GameManager& g = gm();
  // Templates are held as plain pointers, so null is the sign of one that was never wired. The
  // scene objects in the next loop are references and are tested for being set.
  for (const Template* t : {g.coinTemplate, g.thunderTemplate, g.coinPopupTemplate, g.thunderPopupTemplate,
                            g.shootSmokeFX, g.bloodFX, g.towerHitsmallFX, g.towerTankBlastFX, g.towerHitBigFX,
                            g.enemySpawnFX, g.mineTemplate, g.firstAidTemplate, g.helicopterTemplate}) {
    EXPECT_NE(t, nullptr);
  }
  for (const Ref<GameObject>* r : {&g.player, &g.towerBase, &g.fence, &g.knockbackCircle,
                                   &g.knockbackFX, &g.shockwaveCircle, &g.shockwaveFX, &g.lobbyDemoGun, &g.mainGun,
                                   &g.orbParent}) {
    EXPECT_TRUE(*r);
  }
  EXPECT_GE(Count(g.tower1Parts), 1);
  // Exactly six, with no slot empty: the test of the defence volumes reads orbObjects[0] and
  // orbObjects[5] directly.
  EXPECT_EQ(Count(g.orbObjects), 6);
  EXPECT_EQ(Count(g.firstAidPos), static_cast<int>(data().scene.firstAidPoints.size()));
  EXPECT_NE(g.orbParent->GetComponent<AutoRotate>(), nullptr);

  EnemySpawner& sp = *EnemySpawner::instance;
  EXPECT_EQ(sp.fighterTemplates.size(), data().enemies.fighters.size());
  for (const Template* t : {sp.fighterSpecialTemplate, sp.tankTemplate, sp.shotgunTemplate, sp.sniperTemplate,
                            sp.shieldBearerTemplate, sp.bossTemplate}) {
    EXPECT_NE(t, nullptr);
  }
  // Four set references prove that index 3 exists in the spawner's list before the next line reads
  // it.
  ASSERT_GE(Count(sp.spawnPos), 4);
  EXPECT_EQ(sp.spawnPos[3]->position(), data().scene.spawnPoints[3]);

  CardManager& cm = *CardManager::instance;
  // Two things are asked of each card object: that it was built and wired, and that it is still
  // inactive. The first is fatal because the second dereferences the reference.
  for (const Ref<GameObject>* r :
       {&cm.quicksandFX, &cm.lightningBall, &cm.deathRay, &cm.capacitorFX, &cm.ankhShield, &cm.wingParent}) {
    ASSERT_TRUE(*r);
    EXPECT_FALSE((*r)->activeSelf()) << (*r)->name << " shows only while its card is equipped";
  }
}

TEST_F(GameSceneTest, TheGunAndTheTowerAreReadyToFight) {
  PlayerShoot& ps = gun();
  // Compares with what the template library returns for the bullet named in the gun's data, so a
  // gun wired to some other projectile fails even though its template is not null.
  EXPECT_EQ(ps.bulletTemplate, content_->templates.Projectile(data().scene.gun.bullet));
  EXPECT_NE(ps.bulletCaseTemplate, nullptr);
  EXPECT_NE(ps.damageUITemplate, nullptr);
  for (const Ref<GameObject>* r : {&ps.shootPos, &ps.casePos, &ps.weaponParent, &ps.muzzleFlashFX, &ps.playerSpine,
                                   &ps.shootParent, &ps.rapidFireFX}) {
    EXPECT_TRUE(*r);
  }
  EXPECT_NE(ps.weaponParent->GetComponentInChildren<Animator>(true), nullptr);
  EXPECT_EQ(ps.rotationSpeed, data().scene.gun.rotationSpeed);
  // The gun aims from the tower's top: its muzzle is on the line from the gun to the target.
  EXPECT_FLOAT_EQ(gm().player->position().y, data().scene.tower.position.y + data().scene.gun.muzzleHeight);

  EXPECT_TRUE(tower().healthBar);
  EXPECT_TRUE(tower().healthBar->GetComponent<Image>()->filled);
  auto* shell = gm().player->GetComponent<BoxCollider>();
  ASSERT_NE(shell, nullptr);
  // The tower's box is solid, whereas the range sphere checked below is a trigger: one is there to
  // be hit, the other to notice what enters it.
  EXPECT_FALSE(shell->isTrigger);

  // The range volume covers the data's base range around the tower.
  GameObject* range = PlayerShootRadius::instance->gameObject();
  auto* sphere = range->GetComponent<SphereCollider>();
  ASSERT_NE(sphere, nullptr);
  EXPECT_TRUE(sphere->isTrigger);
  EXPECT_FLOAT_EQ(sphere->WorldShape().radius, data().scene.gun.BaseRange());
  ASSERT_NE(scene().mainCamera(), nullptr);
  EXPECT_NE(scene().mainCamera()->gameObject()->GetComponentInParent<AutoRotate>(), nullptr);
  // The camera's rotating parent exists but is switched off at load, so the view does not turn by
  // itself on a freshly loaded scene.
  EXPECT_FALSE(scene().mainCamera()->gameObject()->GetComponentInParent<AutoRotate>()->enabled());
}

// The variant numbers the frame carries for each drawn kind of the tower (all its models alike).
std::map<std::string, nlohmann::json> TowerVariants(Engine& engine, FrameSnapshot& snapshot) {
  // Goes through the written frame text and not through the scene objects, so the test sees what a
  // reader of the frame would receive.
  const nlohmann::json f = nlohmann::json::parse(std::string(snapshot.Write(engine)));
  // Joins the two lists of the frame: element 0 of a model row is its number and element 1 its
  // kind, and variant rows refer to that number.
  std::map<double, std::string> kinds;
  for (const auto& m : f.at("models")) kinds[m.at(0).get<double>()] = m.at(1).get<std::string>();
  std::map<std::string, nlohmann::json> out;
  for (const auto& v : f.at("variants")) {
    // The first element selects the kind and the rest are the band numbers: a row [7,1,0,2,1]
    // stores [1,0,2,1] under the kind of model 7. A row whose number matches no model makes at()
    // throw, which fails the test. Models of one kind share an entry, so the last row read is the
    // one returned.
    out[kinds.at(v.at(0).get<double>())] = nlohmann::json(std::vector<int>(v.begin() + 1, v.end()));
  }
  return out;
}

TEST_F(GameSceneTest, TheTowersModelsShowTheBandsOfTheLevelsBought) {
  FrameSnapshot snapshot;
  engine.loop.Frame(1.0 / 60);
  EXPECT_TRUE(TowerVariants(engine, snapshot).empty()) << "nothing bought yet: the plain tower";

  StartRun();
  // Enough coins that the price cannot stop any of the purchases below.
  gm().coinAmount = 1e9f;
  UpgradeManager& um = *UpgradeManager::instance;
  UpgradePanelUI& panel = *UpgradePanelUI::instance;
  // Finds the item by its effect, so the test does not depend on catalogue order, and buys it
  // through the panel's own methods. Categories 0 and 1 are attack and defence; an item of another
  // category would buy nothing. The closing frame lets the models take up the new levels before a
  // snapshot is written.
  auto buy = [&](ItemEffect e, int times) {
    const ItemRef item = um.ItemWith(e);
    ASSERT_TRUE(item);
    for (int n = 0; n < times; ++n) {
      if (item.category == 0) panel.UpgradeAttack(item.index, false, false);
      if (item.category == 1) panel.UpgradeDefense(item.index, false, false);
    }
    engine.loop.Frame(1.0 / 60);
  };
  buy(ItemEffect::GunDamage, 4);
  EXPECT_TRUE(TowerVariants(engine, snapshot).empty()) << "four levels are not yet the first band";
  // The fifth damage level is the first that counts: 4 gave band 0 and left the variants empty, 5
  // gives band 1.
  buy(ItemEffect::GunDamage, 1);
  buy(ItemEffect::GunReach, 20);
  // Armour counts health and both defences together: 10 levels in all make its first band.
  buy(ItemEffect::TowerHealth, 4);
  buy(ItemEffect::DefensePercent, 3);
  buy(ItemEffect::AbsDefense, 3);
  const auto shown = TowerVariants(engine, snapshot);
  for (const char* kind : {"tower", "tower.part0", "tower.part1", "tower.part2", "tower.part3", "gun.weapon"}) {
    ASSERT_EQ(shown.count(kind), 1u) << kind;
    // Traced from the purchases: damage 4 + 1 = 5 gives band 1, rate was never bought and gives 0,
    // reach 20 gives band 2, and armour 4 + 3 + 3 = 10 gives band 1.
    EXPECT_EQ(shown.at(kind), nlohmann::json::parse("[1,0,2,1]")) << kind << ": damage, rate, reach, armour";
  }
  // Together with the six names checked in the loop, a size of six proves that no other kind, such
  // as an enemy's, carries variants.
  EXPECT_EQ(shown.size(), 6u) << "only the tower's own models";
  // The levels are the game's own: the bands leave every value as it was.
  EXPECT_EQ(um.LevelOf(ItemEffect::GunDamage), 5);
}

TEST(TowerLookTest, ABandBeginsAtItsStepAndStopsAtTheTop) {
  struct Case {
    TowerLook::Line line;
    int level, band;
  };
  // The pairs sit on both sides of a step, so a comparison that is off by one shows: damage 4 and
  // 5, rate 19 and 20, reach 59 and 60, armour 9 and 10. The last values check the limits: a
  // million levels stay at band 3 and a negative level gives band 0.
  for (const Case& c : {Case{TowerLook::kDamage, 0, 0}, Case{TowerLook::kDamage, 4, 0}, Case{TowerLook::kDamage, 5, 1},
                        Case{TowerLook::kRate, 19, 1}, Case{TowerLook::kRate, 20, 2}, Case{TowerLook::kReach, 59, 2},
                        Case{TowerLook::kReach, 60, 3}, Case{TowerLook::kReach, 1'000'000, 3},
                        Case{TowerLook::kArmour, 9, 0}, Case{TowerLook::kArmour, 10, 1}, Case{TowerLook::kArmour, 120, 3},
                        Case{TowerLook::kDamage, -3, 0}}) {
    EXPECT_EQ(TowerLook::Band(c.line, c.level), c.band) << c.line << " at level " << c.level;
  }
}

TEST_F(GameSceneTest, TheDefenceVolumesCarryTheTagsEnemiesReactTo) {
  struct Case {
    GameObject* object;
    const char* tag;
  };
  GameManager& g = gm();
  CardManager& cm = *CardManager::instance;
  // A card object may carry its collider itself or be a bare pivot with the volume as its first
  // child. This returns whichever object holds the tag; a pivot without a collider must have a
  // child 0.
  auto bodyOf = [](GameObject* pivot) { return pivot->GetComponent<Collider>() ? pivot : pivot->GetChild(0); };
  // These tags are spelled out because they are fixed names, while those of the card volumes
  // further down are compared with the data.
  for (const Case& c : {Case{g.fence.get(), "thornfence"}, Case{g.knockbackCircle.get(), "knockbackradius"},
                        Case{g.shockwaveCircle.get(), "shockwaveradius"}, Case{g.orbObjects[0].get(), "orb"},
                        Case{scene().FindObject("playerRadius"), "playerRadius"}}) {
    ASSERT_NE(c.object, nullptr) << c.tag;
    EXPECT_EQ(c.object->tag, c.tag);
    ASSERT_NE(c.object->GetComponent<Collider>(), nullptr) << c.tag;
    EXPECT_TRUE(c.object->GetComponent<Collider>()->isTrigger) << c.tag;
  }
  EXPECT_EQ(bodyOf(cm.lightningBall.get())->tag, data().scene.cardObjects.lightningBall.volume.tag);
  EXPECT_EQ(bodyOf(cm.deathRay.get())->tag, data().scene.cardObjects.deathRay.volume.tag);
  EXPECT_EQ(bodyOf(cm.wingParent.get())->tag, data().scene.cardObjects.wings.volume.tag);
  // Whatever takes an enemy like an orb plays the burst of its child 1.
  for (GameObject* o : {g.orbObjects[5].get(), bodyOf(cm.lightningBall.get())}) {
    // The lightning ball's tag comes from the data, so the burst is required of it only when that
    // tag makes it act as an orb.
    if (o->tag != "orb") continue;
    ASSERT_NE(o->GetChild(1), nullptr);
    EXPECT_NE(o->GetChild(1)->GetComponent<ParticleEffect>(), nullptr);
  }
  // Defences switched on by upgrades start hidden on a fresh install.
  EXPECT_FALSE(g.fence->activeSelf());
  EXPECT_FALSE(g.knockbackCircle->activeSelf());
  EXPECT_FALSE(g.shockwaveCircle->activeSelf());
  EXPECT_FALSE(g.orbObjects[0]->activeSelf());
}

// With every defence and card object shown, a finger's ray from the camera
// still passes through their volumes to a first-aid kit or a mine.
TEST_F(GameSceneTest, ATapReachesKitsAndMinesThroughTheTowersVolumes) {
  GameManager& g = gm();
  CardManager& cm = *CardManager::instance;
  for (const Ref<GameObject>* r : {&g.fence, &g.knockbackCircle, &g.shockwaveCircle, &cm.lightningBall, &cm.deathRay,
                                   &cm.wingParent}) {
    (*r)->SetActive(true);
  }
  for (const auto& orb : g.orbObjects) orb->SetActive(true);
  // Kit and mine are placed at two different first-aid points, so that neither stands in for the
  // other when the ray is cast.
  GameObject* kit = scene().Instantiate(*g.firstAidTemplate, g.firstAidPos[0]->position());
  GameObject* mine = scene().Instantiate(*g.mineTemplate, g.firstAidPos[1]->position() + Vec3{0, -3.2f, 0});
  Camera& cam = *scene().mainCamera();
  for (GameObject* target : {kit, mine}) {
    // Projects a point slightly above the target's origin and then casts back through the same
    // screen position, so the ray must run through that point.
    Vec3 onScreen = cam.WorldToScreenPoint(target->position() + Vec3{0, 0.3f, 0});
    // A point behind the camera can also yield screen coordinates, and the ray built from them
    // would lead away from the target.
    ASSERT_GT(onScreen.z, 0) << target->name << " is in front of the camera";
    RaycastHit hit;
    ASSERT_TRUE(scene().physics().Raycast(cam.ScreenPointToRay(onScreen.x, onScreen.y), PhysicsWorld::kNoLimit, &hit))
        << target->name;
    // The hit must be the target itself. A defence volume that stopped the ray would be reported
    // in its place, and its name appears in the message.
    EXPECT_EQ(hit.gameObject(), target) << "hit " << hit.gameObject()->name;
  }
}

// A sideways drag across the 3D view turns the battle camera about the tower; its height, its
// distance from the tower's axis and its tilt stay, so the framing is the same from every side.
TEST_F(GameSceneTest, ADragAcrossTheViewTurnsTheCameraAboutTheTowerAndKeepsItsFraming) {
  StartRun();
  for (int frame = 0; frame < 400; ++frame) engine.loop.Frame(1.0 / 60);  // the camera has flown in
  GameObject* cam = scene().mainCamera()->gameObject();
  Vec3 tower = gm().player->position();
  // Heading in degrees about the vertical axis: a forward of (0,0,1) gives 0 and (1,0,0) gives 90.
  auto yawOf = [](Vec3 forward) { return std::atan2(forward.x, forward.z) * 180.0f / 3.14159265f; };
  Vec3 before = cam->position();
  Vec3 forwardBefore = cam->forward();
  // Horizontal distance only, since the height is compared separately.
  float reach = std::hypot(before.x - tower.x, before.z - tower.z);

  PointerInput& pointer = engine.pointer;
  // Press, drag and release each get a frame of their own, so the game sees them as successive
  // states and not as one merged change.
  pointer.Down({540, 900});
  engine.loop.Frame(1.0 / 60);
  pointer.MoveTo({740, 900});
  // The drag distance is fed in separately from the position and has to agree with it: 740 - 540 =
  // 200.
  pointer.AddHorizontalDrag(200);
  engine.loop.Frame(1.0 / 60);
  pointer.Up({740, 900});
  engine.loop.Frame(1.0 / 60);

  Vec3 after = cam->position();
  // Wraps the difference into -180 to 180, so crossing the seam does no harm: from 170 to -160 the
  // raw difference is -330, which becomes 30.
  float turned = std::remainder(yawOf(cam->forward()) - yawOf(forwardBefore), 360.0f);
  // The absolute value is compared, so the test fixes how far the view turns but not in which
  // direction.
  EXPECT_NEAR(std::fabs(turned), 30.0f, 2.0f) << "a drag over a fifth of the screen turns the view a twelfth of a turn";
  EXPECT_NEAR(after.y, before.y, 1e-3f);
  EXPECT_NEAR(std::hypot(after.x - tower.x, after.z - tower.z), reach, 1e-2f);
  EXPECT_NEAR(cam->forward().y, forwardBefore.y, 1e-4f) << "the tilt stays";
  // Where the camera looks on the ground is still the tower.
  Vec3 f = cam->forward();
  // Solves height + f.y * t = 0 for the point where the line of sight meets the ground. From a
  // height of 10 with f.y = -0.5, t is 20. The camera must be looking downwards, or the division
  // has no useful result.
  float t = -after.y / f.y;
  EXPECT_NEAR(after.x + f.x * t, tower.x, 0.05f);
  EXPECT_NEAR(after.z + f.z * t, tower.z, 0.05f);
}

TEST_F(GameSceneTest, TheMusicPlaysTheHomeTuneAtHomeAndTheBattleTuneInARun) {
  GameObject* music = SoundManager::Instance->bgSound.get();
  ASSERT_TRUE(music);
  // The same component is read before and after the run starts, so the tune has to change on this
  // object; a replacement object would not satisfy the test.
  const Model* tune = music->GetComponent<Model>();
  ASSERT_TRUE(tune);
  engine.loop.Frame(1.0 / 60);
  EXPECT_EQ(tune->kind, "sound.music");
  EXPECT_EQ(tune->material, "home");
  StartRun();
  engine.loop.Frame(1.0 / 60);
  EXPECT_EQ(tune->material, "battle");
}

// The panel's handle lowers its content to the tab row and raises it again, and so does a tab;
// the handle rides on the content's top edge. The slide runs on real time, paused or not.
TEST_F(GameSceneTest, TheUpgradePanelLowersToItsTabRowAndRisesAgain) {
  StartRun();
  for (int frame = 0; frame < 180; ++frame) engine.loop.Frame(1.0 / 60);  // slid in
  auto* lowering = ui().panelUpgradeingame->GetComponent<PanelLowering>();
  ASSERT_TRUE(lowering);
  Widget* content = lowering->content->GetComponent<Widget>();
  Widget* handle = lowering->handle->GetComponent<Widget>();
  // The distance the panel travels is derived from its laid-out height, so the expectations below
  // hold for any panel size.
  const float panelH = ui().panelUpgradeingame->GetComponent<Widget>()->ScreenRect().height;
  // The handle's resting position has to be taken before the first press, because later positions
  // are measured from it.
  const float handleY = handle->anchoredPosition.y;
  // Everything after this happens while paused, so a slide driven by game time would never arrive
  // and the checks would fail.
  ui().BtnPause();
  // Thirty frames are half a second, the time within which a slide must have reached its end
  // exactly.
  auto settle = [&] {
    for (int frame = 0; frame < 30; ++frame) engine.loop.Frame(1.0 / 60);
  };
  ASSERT_TRUE(input.Press(lowering->handle.get()));
  settle();
  EXPECT_TRUE(lowering->lowered);
  // The content sinks by the panel's height less the strip that stays visible: with a height of
  // 600 and a strip of 100 it rests at -500, and the handle 500 below its starting place.
  EXPECT_FLOAT_EQ(content->anchoredPosition.y, -(panelH - lowering->stripHeight));
  EXPECT_FLOAT_EQ(handle->anchoredPosition.y, handleY - (panelH - lowering->stripHeight));
  ASSERT_TRUE(input.Press(lowering->handle.get()));
  settle();
  EXPECT_FALSE(lowering->lowered);
  EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0);
  // Lowers the panel a second time, so that the tab pressed next has something to raise.
  ASSERT_TRUE(input.Press(lowering->handle.get()));
  settle();
  ASSERT_TRUE(input.Press(UpgradePanelUI::instance->btnOpenDef.get()));
  settle();
  EXPECT_FALSE(lowering->lowered) << "a tab raises the panel";
  EXPECT_FLOAT_EQ(content->anchoredPosition.y, 0);
  EXPECT_FLOAT_EQ(handle->anchoredPosition.y, handleY);
}

TEST_F(GameSceneTest, TheScreensHaveEveryWidget) {
  // Pointers to members let one loop test the whole list on the live manager. A widget added to
  // UIManager is covered only once it is listed here.
  const Ref<GameObject> UIManager::*widgets[] = {
      &UIManager::panelHome, &UIManager::panelWorkshop, &UIManager::panelCards, &UIManager::panelMarket,
      &UIManager::panelStart, &UIManager::panelGame, &UIManager::panelUpgradeingame, &UIManager::panelSettingsIG,
      &UIManager::panelSettingsHome, &UIManager::panelGameover, &UIManager::panelLastChance, &UIManager::panelBoss,
      &UIManager::panelCloud, &UIManager::panelHurt, &UIManager::workshopNotify, &UIManager::newMapUnlockedPopup,
      &UIManager::adNotLoadedpopup, &UIManager::mapLockImg, &UIManager::bossComing, &UIManager::bossDefeated,
      &UIManager::btnStart, &UIManager::btnHome, &UIManager::btnWorkshop, &UIManager::btnCards,
      &UIManager::btnMarket, &UIManager::btnMapLeft, &UIManager::btnMapRight, &UIManager::btnTimeDown,
      &UIManager::btnTimeUp, &UIManager::btnPause, &UIManager::btnEarnDouble, &UIManager::btnNext,
      &UIManager::btnLastChance, &UIManager::btnOpenSettings, &UIManager::btnCloseSettings,
      &UIManager::btnEndBattle, &UIManager::btnSoundToggle, &UIManager::btnHapticToggle,
      &UIManager::btnOpenSettingsHome, &UIManager::btnCloseSettingsHome, &UIManager::btnSoundToggleHome,
      &UIManager::btnHapticToggleHome, &UIManager::txtCoinAmount, &UIManager::txtThunderAmount,
      &UIManager::txtGemAmount, &UIManager::txtThunderAmountHome, &UIManager::txtGemAmountHome,
      &UIManager::txtWaveCount, &UIManager::txtWaveNotify, &UIManager::txtTime, &UIManager::imgWaveBar,
      &UIManager::txtHealthAmount, &UIManager::txtMapName, &UIManager::txtMaxWave, &UIManager::txtUnlocksAtWave,
      &UIManager::txtPlayerDamage, &UIManager::txtPlayerRegen, &UIManager::txtPlayerThunder,
      &UIManager::txtEnemyDamage, &UIManager::txtEnemyHealth, &UIManager::txttimeSurvived,
      &UIManager::txtwaveSurvived, &UIManager::txtkillFigh, &UIManager::txtkillTank, &UIManager::txtkillShot,
      &UIManager::txtkillSnip, &UIManager::txtkillShie, &UIManager::txtkillBoss,
      &UIManager::txtGameoverThunderAmount, &UIManager::txtGameoverGemAmount};
  int missing = 0;
  // Adds up the unset references, so one failure tells how many are missing, though not which.
  for (auto w : widgets) missing += (ui().*w) ? 0 : 1;
  EXPECT_EQ(missing, 0);
  // Every button is a Button, every label a Label.
  for (auto w : {&UIManager::btnStart, &UIManager::btnNext, &UIManager::btnLastChance, &UIManager::btnEarnDouble,
                 &UIManager::btnPause, &UIManager::btnEndBattle}) {
    EXPECT_NE((ui().*w)->GetComponent<Button>(), nullptr) << (ui().*w)->name;
  }
  for (auto w : {&UIManager::txtCoinAmount, &UIManager::txtWaveNotify, &UIManager::txtTime,
                 &UIManager::txtHealthAmount, &UIManager::txtkillBoss, &UIManager::txtGameoverGemAmount}) {
    EXPECT_NE((ui().*w)->GetComponent<Label>(), nullptr) << (ui().*w)->name;
  }
  EXPECT_NE(ui().btnNextTemplate, nullptr);
  for (auto* sprites : {&ui().homeBtnSelectDetector, &ui().pauseplayIcon, &ui().playBtnStatusSprite,
                        &ui().btnSoundSprite, &ui().btnHapticSprite}) {
    EXPECT_EQ(sprites->size(), 2u);
  }
  // Ties the number of set tutorial objects to the last step's number, so adding a step without
  // its object fails here.
  EXPECT_EQ(Count(TutorialManager::instance->tutObjects), TutorialManager::kLastStep);
}

TEST_F(GameSceneTest, TheScreensKeepTheChildPositionsTheGameReliesOn) {
  // The path is a chain of child indices, so inserting a sibling ahead of the countdown in the
  // panel breaks this lookup.
  GameObject* countdown = ui().panelLastChance->FindByPath({0, 3});
  ASSERT_NE(countdown, nullptr);
  EXPECT_NE(countdown->GetComponent<Label>(), nullptr);
  // If child 1 exists then child 0 does too, which makes the dereference on the next line valid.
  ASSERT_NE(ui().panelUpgradeingame->GetChild(1), nullptr);
  EXPECT_NE(ui().panelUpgradeingame->GetChild(0)->GetComponent<Widget>(), nullptr);
  for (auto w : {&UIManager::btnHome, &UIManager::btnWorkshop, &UIManager::btnCards, &UIManager::btnMarket,
                 &UIManager::btnSoundToggle, &UIManager::btnSoundToggleHome, &UIManager::btnHapticToggle,
                 &UIManager::btnHapticToggleHome}) {
    ASSERT_NE((ui().*w)->GetChild(0), nullptr) << (ui().*w)->name;
    EXPECT_NE((ui().*w)->GetChild(0)->GetComponent<Image>(), nullptr) << (ui().*w)->name << ": icon first";
  }
  ASSERT_NE(ui().btnMapRight->GetChild(0), nullptr);
  ASSERT_EQ(ui().imgWaveCounters.size(), 10u);
  for (const auto& counter : ui().imgWaveCounters) {
    EXPECT_NE(counter->GetComponent<Image>(), nullptr);
    ASSERT_NE(counter->GetChild(0), nullptr);
    EXPECT_NE(counter->GetChild(0)->GetComponent<Label>(), nullptr);
  }

  UpgradePanelUI& p = *UpgradePanelUI::instance;
  // Two managers hold a reference to this panel, and they must mean the same object.
  EXPECT_EQ(p.upgradePanelParent, ui().panelUpgradeingame);
  for (const Ref<GameObject>* tab : {&p.btnOpenAtk, &p.btnOpenDef, &p.btnOpenUtil}) {
    ASSERT_TRUE(*tab);
    EXPECT_NE((*tab)->GetChild(0)->GetComponent<ShineEffect>(), nullptr);
  }
  // Gathers what differs between the three tabs, including the method that finds a row, so that
  // one loop can check them all.
  struct Category {
    std::vector<Ref<GameObject>>* buy;
    std::vector<Ref<GameObject>>* ad;
    size_t items;
    GameObject* (UpgradePanelUI::*row)(int) const;
  };
  // Buy buttons must match the item count exactly, while the ad lists may be longer, since just
  // the first entries are read by index.
  for (const Category& c : {Category{&p.atkBtns, &p.atkBtnsAd, 12, &UpgradePanelUI::AtkRow},
                            Category{&p.defBtns, &p.defBtnsAd, 16, &UpgradePanelUI::DefRow},
                            Category{&p.utilBtns, &p.utilBtnsAd, 10, &UpgradePanelUI::UtilRow}}) {
    ASSERT_EQ(c.buy->size(), c.items);
    ASSERT_GE(c.ad->size(), c.items);
    for (size_t i = 0; i < c.items; ++i) {
      GameObject* row = (p.*c.row)(static_cast<int>(i));
      ASSERT_NE(row, nullptr) << i;
      EXPECT_NE(row->GetChild(0)->GetComponent<Label>(), nullptr);
      EXPECT_NE(UpgradePanelUI::ValueLabel(row)->GetComponent<Label>(), nullptr);
      ASSERT_NE(UpgradePanelUI::PriceLabel(row), nullptr);
      EXPECT_NE(UpgradePanelUI::PriceLabel(row)->GetComponent<Label>(), nullptr);
      EXPECT_NE((*c.buy)[i]->GetComponent<Button>(), nullptr);
      EXPECT_NE((*c.buy)[i]->GetChild(0)->GetComponent<Label>(), nullptr);
      EXPECT_NE((*c.ad)[i]->GetComponent<Button>(), nullptr);
    }
  }
  // The start-up wrote the catalogue into the rows.
  EXPECT_EQ(TextOf(p.AtkRow(0)->GetChild(0)), data().upgrades.atk[0].name);
}

TEST_F(GameSceneTest, EveryEnemyTemplateBuildsTheKindTheDataDescribes) {
  // Each template is paired with the data record it should have been built from, and the same
  // checks run on every pair.
  const TemplateLibrary& t = content_->templates;
  const EnemyTemplates& en = data().enemies;
  struct Case {
    const Template* tmpl;
    const EnemyTemplateData* d;
  };
  std::vector<Case> cases = {{&t.fighterSpecial, &en.fighterSpecial}, {&t.tank, &en.tank},
                             {&t.shotgun, &en.shotgun},               {&t.shieldBearer, &en.shieldBearer},
                             {&t.sniper, &en.sniper},                 {&t.boss, &en.boss}};
  // Fighters are paired by index, so the library must keep them in the order of the data.
  for (size_t i = 0; i < en.fighters.size(); ++i) cases.push_back({t.fighters[i].get(), &en.fighters[i]});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.d->name);
    // No frame runs between building the enemy and checking it, so the values seen are those of
    // the template, untouched by movement or attacks.
    GameObject* e = scene().Instantiate(*c.tmpl, {40, 0, 40});
    EXPECT_EQ(e->tag, "Enemy");
    ASSERT_NE(e->GetComponent<BoxCollider>(), nullptr);
    EXPECT_EQ(e->GetComponent<BoxCollider>()->size, c.d->colliderSize);
    ASSERT_NE(e->GetComponent<Rigidbody>(), nullptr);
    EXPECT_TRUE(e->GetComponent<Rigidbody>()->isKinematic);
    auto* move = e->GetComponent<EnemyMove>();
    auto* attack = e->GetComponent<EnemyAttack>();
    auto* health = e->GetComponent<EnemyHealth>();
    ASSERT_TRUE(move && attack && health);
    EXPECT_EQ(move->speed, c.d->speed);
    EXPECT_EQ(static_cast<int>(attack->enemyType), c.d->enemyType);
    EXPECT_EQ(attack->damage, c.d->damage);
    EXPECT_EQ(attack->attackDelayMax, c.d->attackDelayMax);
    EXPECT_NE(e->GetComponentInChildren<Animator>(true), nullptr);
    ASSERT_NE(e->GetComponentInChildren<Model>(true), nullptr);
    // The root carries the collider and behaviour while the visible model hangs below it, so a
    // Model on the root itself would be an error in the template.
    EXPECT_EQ(e->GetComponent<Model>(), nullptr) << "the drawn body is a child";

    bool tank = c.d->enemyType == static_cast<int>(EnemyType::tank);
    // Tanks are made of three parts and hold no weapon; the other kinds must have a hat and a
    // weapon with at least one piece.
    if (tank) {
      ASSERT_EQ(health->tankParts.size(), 3u);
      EXPECT_NE(health->tankParts[0]->GetComponent<Animator>(), nullptr);
      EXPECT_FALSE(attack->weapon);
    } else {
      EXPECT_TRUE(health->hat);
      ASSERT_TRUE(attack->weapon);
      ASSERT_GT(attack->weapon->childCount(), 0);
      // The pieces of a held weapon start with their colliders off and their bodies kinematic, so
      // they are not loose physical objects while the enemy carries them.
      for (GameObject* piece : attack->weapon->children()) {
        EXPECT_FALSE(piece->GetComponent<BoxCollider>()->enabled());
        EXPECT_TRUE(piece->GetComponent<Rigidbody>()->isKinematic);
      }
    }
    if (c.d->IsRanged()) {
      EXPECT_TRUE(attack->shootPos);
      EXPECT_TRUE(attack->muzzleFlashFX);
      ASSERT_NE(attack->bulletTemplate, nullptr);
      GameObject* shot = scene().Instantiate(*attack->bulletTemplate, {40, 1, 40});
      EXPECT_EQ(shot->tag, "bulletEnemy");
      EXPECT_NE(shot->GetComponent<Bullet>(), nullptr);
      scene().Destroy(shot);
      GameObject* range = nullptr;
      // The range volume is found by its tag among the direct children, so its position in the
      // child order is free.
      for (GameObject* child : e->children()) {
        if (child->tag == "enemyShootRadius") range = child;
      }
      ASSERT_NE(range, nullptr);
      EXPECT_TRUE(range->GetComponent<SphereCollider>()->isTrigger);
      EXPECT_EQ(range->GetComponent<SphereCollider>()->radius, c.d->shootRangeRadius);
    } else {
      // An enemy that is not ranged must have no projectile at all, so a stray template in its
      // data is caught here.
      EXPECT_EQ(attack->bulletTemplate, nullptr);
    }
    scene().Destroy(e);
  }
}

// A run of many waves against a tower that cannot fall, then a quiet minute:
// every enemy, projectile, drop, popup and effect has gone by its timer. Mines
// stay by design until an enemy walks into one.
TEST_F(GameSceneTest, ALongRunLeavesNothingBehindOnceItsTimersRunOut) {
  // Taken before the run starts, so anything that starting or playing a run adds for good shows up
  // as a difference at the end.
  const size_t base = scene().ObjectCount();
  StartRun();
  CardManager::instance->ankhShielded = true;
  CardManager::instance->wingShielded = true;
  const int wavesWanted = 10;
  // Stops as soon as the tenth wave is reached; the limit of 1200 simulated seconds keeps a
  // stalled run from looping for ever, and the check after it reports the stall.
  for (int second = 0; second < 1200 && gm().waveCountTemp < wavesWanted; ++second) engine.loop.Advance(1);
  ASSERT_GE(gm().waveCountTemp, wavesWanted);
  EXPECT_FALSE(gm().isGameOver);

  // No more enemies; the gun finishes those still standing.
  EnemySpawner::instance->spawnDelayMax = 1e9f;
  // Looks at root objects alone, so parts hanging below an enemy are not counted as further
  // enemies.
  auto enemiesLeft = [&] {
    int n = 0;
    for (GameObject* r : scene().roots()) n += r->tag == "Enemy" ? 1 : 0;
    return n;
  };
  for (int second = 0; second < 300 && enemiesLeft() > 0; ++second) engine.loop.Advance(1);
  ASSERT_EQ(enemiesLeft(), 0);
  // With the last enemy gone, this stretch of time is for the timers of drops, popups and effects
  // still on the scene.
  engine.loop.Advance(40);

  size_t mines = 0;
  for (GameObject* r : scene().roots()) {
    // A mine accounts for itself and its direct children: one with two children adds 3. Deeper
    // nesting in the mine's template would need a recursive count here.
    if (r->tag == "mine") mines += 1 + r->childCount();
  }
  // The match is exact, so the test fails for leftovers and equally if the run destroyed an object
  // that belongs to the scene.
  EXPECT_EQ(scene().ObjectCount(), base + mines);
}


TEST_F(GameSceneTest, WavesStillEndWithKnockbackAndShockwaveFarPastTheirDesignLevels) {
  // A sure knockback thrown over a thousand units, a shockwave ring hundreds of times the gun's
  // reach every tenth of a second, and a tower that cannot fall: no enemy may end up where the gun
  // cannot reach it, or the wave would never end.
  Save().SetInt("deflevelkey0", 100000);
  Save().SetInt("deflevelkey6", 1000);
  Save().SetInt("deflevelkey7", 5000);
  Save().SetInt("deflevelkey10", 5000);
  Save().SetInt("deflevelkey11", 1000);
  Save().SetInt("defUnlockedKey", 7);
  // SetUp has already loaded the scene with an empty save, so it is loaded again for the managers
  // to start from the levels just written.
  ASSERT_TRUE(engine.loop.LoadScene(kGameSceneName));
  // Confirms that the saved levels reached the run before any time is spent on it; without this
  // the waves could pass with ordinary values and prove nothing.
  ASSERT_FLOAT_EQ(gm().knockbackChance, 100);
  StartRun();
  const int wavesWanted = 3;
  // Three waves within 900 seconds is ample; an enemy stranded out of reach would hold the wave
  // count still until the limit, and the next check would fail.
  for (int second = 0; second < 900 && gm().waveCountTemp < wavesWanted; ++second) engine.loop.Advance(1);
  EXPECT_GE(gm().waveCountTemp, wavesWanted);
  EXPECT_FALSE(gm().isGameOver);
}

}  // namespace
}  // namespace th
