/*
 * Gives each test its own engine and templates, to be used in a set order. Saved cards, saved
 * levels and the configure hook come first; Load then registers Build as the scene, loads it and
 * steps it once. After that the accessors, Spawn and Hit work on the live scene. Build creates the
 * managers ahead of the tower and the range volume and calls configure last. Components keep
 * pointers to the fixture's templates, so the templates have to outlive the scene.
 */
#pragma once
// A small battle scene for the combat tests: the catalogues, the screen manager
// with the widgets the tower writes, the sound manager, the run controller with
// plain drop, popup and effect objects, the tower (gun and health on one object,
// a solid collider around its base at the origin), the gun's range volume of
// radius 10, and enemy templates of every kind (standing still unless a test
// gives them a speed). Time is stepped exactly, one fixed step at a time.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>

#include "cards/CardManager.h"
#include "combat/Bullet.h"
#include "combat/EnemyAttack.h"
#include "combat/EnemyHealth.h"
#include "combat/EnemyMove.h"
#include "combat/PlayerHealth.h"
#include "combat/PlayerShoot.h"
#include "combat/PlayerShootRadius.h"
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Collider.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/MemorySaveBackend.h"
#include "platform/Model.h"
#include "platform/ParticleEffect.h"
#include "platform/Rigidbody.h"
#include "platform/Scene.h"
#include "platform/WidgetAccess.h"
#include "run/GameManager.h"
#include "screens/UIManager.h"
#include "services/SoundManager.h"
#include "upgrades/tests/ShippedItemKinds.h"
#include "upgrades/UpgradeManager.h"

namespace th::test {

// A seed whose first draws of a 0..100 roll are as asked: a number, or -1 for "anything but 0".
inline uint64_t SeedForRolls(std::initializer_list<int> rolls) {
  for (uint64_t seed = 1; seed < 1000000; ++seed) {
    // Every candidate starts from a fresh generator, just as NextRolls reseeds the engine's. A
    // draw made between NextRolls and the code under test would shift the sequence.
    Random r(seed);
    bool match = true;
    for (int want : rolls) {
      int got = r.Range(0, 101);
      // The rolls {-1, 0} ask for a first draw of 1 to 100 and a second of exactly 0.
      if (want < 0 ? got == 0 : got != want) {
        match = false;
        break;
      }
    }
    if (match) return seed;
  }
  // The failure is recorded without stopping the test, so a usable seed is still returned.
  ADD_FAILURE() << "no seed gives these rolls";
  return 1;
}

struct CombatFixture : ::testing::Test {
  static constexpr float kGunDamage = 10;
  static constexpr float kTowerHealth = 100;
  static constexpr float kEnemyReach = 4;  // radius of a ranged enemy's shooting-range volume

  // Enemy kinds by number; every one stands still (speed 0) unless a test says otherwise.
  std::array<float, 7> enemySpeed{};
  // Enemy reads this while it builds a ranged kind; when false, the kind gets no shooting-range
  // volume.
  bool shootRadiusVolumes = true;

  Template enemies[7];
  // Speed 0 keeps this round where Hit puts it, so it lands without any flight time or aiming.
  Template round{"round", [](Scene& s) { return Projectile(s, "round", "bullet", 0, BulletType::enemyBullet); }};
  Template gunBullet{"gunBullet",
                     [](Scene& s) { return Projectile(s, "gunBullet", "bullet", 40, BulletType::enemyBullet); }};
  Template enemyBullet{"enemyBullet", [](Scene& s) {
                         return Projectile(s, "enemyBullet", "bulletEnemy", 20, BulletType::enemyBullet);
                       }};
  Template coin{"drop.coin", [](Scene& s) { return s.CreateObject("drop.coin"); }};
  Template thunder{"drop.thunder", [](Scene& s) { return s.CreateObject("drop.thunder"); }};
  Template coinPopup{"coinPopup", [](Scene& s) { return Popup(s, "coinPopup", true); }};
  Template thunderPopup{"thunderPopup", [](Scene& s) { return Popup(s, "thunderPopup", true); }};
  Template damagePopup{"damagePopup", [](Scene& s) { return Popup(s, "damagePopup", false); }};
  Template effect{"effect", [](Scene& s) { return s.CreateObject("effect"); }};
  Template mine{"mine", [](Scene& s) { return s.CreateObject("mine"); }};

  // Declared after the templates, so it is destroyed before them: the objects of its scene hold
  // the templates' addresses.
  Engine engine{std::make_unique<MemorySaveBackend>(), 7};
  // Runs while the scene is built, before its creation steps.
  std::function<void(GameManager&, UpgradeManager&)> configure;

  CombatFixture() {
    for (int k = 0; k < 7; ++k) {
      // The builder captures this, so enemySpeed and shootRadiusVolumes are read when it runs, not
      // when the fixture is constructed.
      enemies[k] = Template{"enemy" + std::to_string(k), [this, k](Scene& s) { return Enemy(s, k); }};
    }
  }

  // May be called again within one test for a new scene. The save belongs to the engine and
  // carries over, so whatever Equip and AtkLevel wrote earlier still applies.
  void Load() {
    engine.loop.RegisterScene("Game", [this](Scene& s) { Build(s); });
    ASSERT_TRUE(engine.loop.LoadScene("Game"));
    // The first fixed step runs every start-up step; the gun is then at rest.
    engine.loop.RunFixedSteps(1);
  }
  // Call before Load when the card has to be in force from the start of the run.
  void Equip(int card) { engine.save.SetInt(SavedState::Indexed(SavedState::kCardActiveStatus, card), 1); }
  void AtkLevel(int item, int level) { engine.save.SetInt(SavedState::Indexed(SavedState::kAtkLevel, item), level); }
  void Steps(int n) { engine.loop.RunFixedSteps(n); }
  // Rounded to the nearest whole step, so an inexact quotient does not lose one: with steps of
  // 0.02, 0.1 seconds is 5 steps.
  void Seconds(double s) { Steps(static_cast<int>(std::lround(s / GameTime::kFixedStep))); }
  void NextRolls(std::initializer_list<int> rolls) { engine.random.Seed(SeedForRolls(rolls)); }

  // This and the accessors below dereference without a check, so they are for use after Load. The
  // references belong to the current scene and must not be kept across another Load.
  Scene& scene() { return *engine.loop.scene(); }
  GameManager& gm() { return *GameManager::instance; }
  CardManager& cards() { return *CardManager::instance; }
  UIManager& ui() { return *UIManager::instance; }
  GameObject& player() { return *gm().player; }
  PlayerShoot& gun() { return *player().GetComponent<PlayerShoot>(); }
  PlayerHealth& tower() { return *player().GetComponent<PlayerHealth>(); }

  // An enemy of a kind at a place, started.
  GameObject* Spawn(EnemyType kind, Vec3 at = {0, 0, 30}) {
    GameObject* e = scene().Instantiate(enemies[static_cast<int>(kind)], at);
    // Start-up runs here rather than in the next fixed step, so a test can read or overwrite
    // fields such as health at once, and no time has passed.
    scene().RunPendingStarts();
    return e;
  }
  static EnemyHealth& Health(GameObject* e) { return *e->GetComponent<EnemyHealth>(); }
  static EnemyMove& Mover(GameObject* e) { return *e->GetComponent<EnemyMove>(); }

  // One gun round landing on the enemy, then enough time for its hit window to pass.
  void Hit(GameObject* enemy) {
    // The round appears inside the enemy's collider, so the hit does not depend on the gun's
    // target, its range or its firing interval.
    scene().Instantiate(round, enemy->position());
    Steps(4);
  }
  // A trigger volume with a tag where an enemy will meet it.
  GameObject* Volume(const std::string& tag, Vec3 at, float radius = 1) {
    GameObject* v = scene().CreateObject(tag);
    v->tag = tag;
    v->SetPosition(at);
    auto* c = v->AddComponent<SphereCollider>();
    c->radius = radius;
    c->isTrigger = true;
    return v;
  }
  int Roots(const std::string& name) {
    int n = 0;
    // Adds 1 for each match. Only top-level objects are looked at, and one that is already marked
    // destroyed does not count even while it is still listed.
    for (GameObject* o : scene().roots()) n += o->name == name && !o->destroyed();
    return n;
  }
  // Later matches overwrite earlier ones, so the last in root order wins; the result is null when
  // nothing matches.
  GameObject* LastRoot(const std::string& name) {
    GameObject* found = nullptr;
    for (GameObject* o : scene().roots())
      if (o->name == name && !o->destroyed()) found = o;
    return found;
  }

 private:
  // All three projectiles are built here and differ only in name, tag, speed and type; the tag is
  // what tells the gun's rounds from an enemy's.
  static GameObject* Projectile(Scene& s, const char* name, const char* tag, float speed, BulletType type) {
    GameObject* o = s.CreateObject(name);
    o->tag = tag;
    auto* c = o->AddComponent<SphereCollider>();
    c->radius = 0.2f;
    c->isTrigger = true;
    auto* b = o->AddComponent<Bullet>();
    b->speed = speed;
    b->bulletType = type;
    return o;
  }
  static GameObject* Popup(Scene& s, const char* name, bool icon) {
    GameObject* o = s.CreateObject(name);
    // The icon is a child object, while the label sits on the popup itself, where the tests read
    // its text.
    if (icon) s.CreateObject("icon", o)->AddComponent<Image>();
    o->AddComponent<Label>();
    return o;
  }
  static Ref<GameObject> Widget(Scene& s, const char* name, bool label = false) {
    GameObject* o = s.CreateObject(name);
    if (label) o->AddComponent<Label>();
    return o;
  }

  // Builds one enemy of kind k with the parts its components are wired to. The tag on the root is
  // what PlayerShootRadius checks, and the root's box is the collider that carries it.
  GameObject* Enemy(Scene& s, int k) {
    auto kind = static_cast<EnemyType>(k);
    GameObject* e = s.CreateObject("enemy" + std::to_string(k));
    e->tag = "Enemy";
    e->AddComponent<BoxCollider>();
    auto* body = e->AddComponent<Rigidbody>();
    body->useGravity = false;
    // Kinematic and without gravity, the enemy is not moved by forces, so with speed 0 it stays
    // where a test puts it.
    body->isKinematic = true;
    GameObject* model = s.CreateObject("body", e);
    model->AddComponent<Model>("enemy");
    model->AddComponent<Animator>();
    auto* move = e->AddComponent<EnemyMove>();
    move->speed = enemySpeed[k];
    move->rotationSpeed = 5;
    auto* attack = e->AddComponent<EnemyAttack>();
    attack->enemyType = kind;
    attack->damage = 3;
    attack->attackDelayMax = 1;
    GameObject* muzzle = s.CreateObject("shootPos", e);
    muzzle->SetLocalPosition({0, 1, 1});
    attack->shootPos = muzzle;
    attack->bulletTemplate = &enemyBullet;
    auto* health = e->AddComponent<EnemyHealth>();
    // The tank carries a hull that can break off, where the other kinds wear a hat.
    if (kind != EnemyType::tank) {
      GameObject* hat = s.CreateObject("hat", e);
      hat->AddComponent<Model>("hat");
      health->hat = hat;
    } else {
      GameObject* hull = s.CreateObject("hull", e);
      hull->AddComponent<Animator>();
      // Disabled, so the box on the root is the tank's only active solid collider.
      hull->AddComponent<BoxCollider>()->SetEnabled(false);
      health->tankParts.push_back(hull);
    }
    if (!IsMeleeKind(kind) && shootRadiusVolumes) {
      GameObject* reach = s.CreateObject("shootRadius", e);
      // The separate tag matters: this volume can overlap the gun's range before the enemy's body
      // does, and PlayerShootRadius ignores it because its tag is not "Enemy".
      reach->tag = "enemyShootRadius";
      auto* c = reach->AddComponent<SphereCollider>();
      c->radius = kEnemyReach;
      c->isTrigger = true;
    }
    return e;
  }

  // Creates and wires everything by hand. References such as the player, the templates and the
  // widgets are filled in here, before the components' start-up steps look for them.
  void Build(Scene& s) {
    auto* upg = s.CreateObject("UpgradeManager")->AddComponent<UpgradeManager>();
    // The tables are sized first because the lines below write to them by index.
    upg->atkData.resize(12);
    upg->defData.resize(16);
    upg->utilData.resize(10);
    th::testing::TakeShippedKinds(*upg);
    // Ten per hit keeps the sums plain: a boss with 70 health takes seven hits, and a critical at
    // factor 2 takes off 20.
    upg->atkData[0].initvalue = kGunDamage;
    upg->atkData[3].initvalue = 2;  // critical factor
    upg->defData[0].initvalue = kTowerHealth;
    upg->utilData[0].initvalue = 4;  // coins per fighter
    upg->utilData[2].initvalue = 1;  // thunder per kill
    auto* cm = s.CreateObject("CardManager")->AddComponent<CardManager>();
    cm->cardName.resize(CardManager::kCardCount);
    th::testing::TakeShippedModifiers(*cm);

    s.SetMainCamera(s.CreateObject("camera")->AddComponent<Camera>());
    auto* sound = s.CreateObject("SoundManager")->AddComponent<SoundManager>();
    // The sounds are plain names, so a test can ask the engine's audio how often each one was
    // played.
    sound->firePistol = "firePistol";
    sound->tankExplosion = "tankExplosion";
    sound->towerDestroy = "towerDestroy";
    sound->criticalHit = "crit";
    for (int kind = 0; kind < 7; ++kind) {
      sound->enemyHitSFX.push_back("hit" + std::to_string(kind));
      // The tank gets an entry as well, which keeps the index equal to the kind number; its death
      // is heard as tankExplosion.
      sound->enemyDeathSFX.push_back(kind == static_cast<int>(EnemyType::tank) ? "" : "death" + std::to_string(kind));
    }

    auto* ui = s.CreateObject("UIManager")->AddComponent<UIManager>();
    ui->txtHealthAmount = Widget(s, "txtHealthAmount", true);
    GameObject* lastChance = s.CreateObject("panelLastChance");
    // The panel starts hidden.
    lastChance->SetActive(false);
    GameObject* frame = s.CreateObject("frame", lastChance);
    for (int i = 0; i < 4; ++i) s.CreateObject("part", frame)->AddComponent<Label>();
    ui->panelLastChance = lastChance;
    ui->panelHurt = Widget(s, "panelHurt");
    ui->panelGameover = Widget(s, "panelGameover");

    auto* g = s.CreateObject("GameManager")->AddComponent<GameManager>();
    // Every quota list gets thirty zeros, then the fighters' list is refilled with fives, so a
    // wave has fighters and no other kind.
    for (auto* quota : {&g->fighterPerWave, &g->tankPerWave, &g->shotgunPerWave, &g->shieldBearerPerWave,
                        &g->sniperPerWave, &g->bossPerWave, &g->fighterSpecialPerWave})
      quota->assign(30, 0);
    g->fighterPerWave.assign(30, 5);
    g->coinTemplate = &coin;
    g->thunderTemplate = &thunder;
    g->coinPopupTemplate = &coinPopup;
    g->thunderPopupTemplate = &thunderPopup;
    // Five effect fields share one template, so their objects all have the same name and cannot be
    // told apart by it.
    g->shootSmokeFX = g->bloodFX = g->towerHitsmallFX = g->towerTankBlastFX = g->towerHitBigFX = &effect;
    g->mineTemplate = &mine;
    GameObject* knockFX = s.CreateObject("knockbackFX");
    knockFX->AddComponent<ParticleEffect>();
    g->knockbackFX = knockFX;

    GameObject* base = s.CreateObject("towerBase");
    g->towerBase = base;
    GameObject* p = s.CreateObject("player");
    auto* towerCollider = p->AddComponent<BoxCollider>();
    towerCollider->size = {2, 6, 2};
    auto* shoot = p->AddComponent<PlayerShoot>();
    shoot->bulletTemplate = &gunBullet;
    shoot->damageUITemplate = &damagePopup;
    shoot->rotationSpeed = 8;
    GameObject* muzzle = s.CreateObject("shootPos", p);
    muzzle->SetLocalPosition({0, 1, 1});
    shoot->shootPos = muzzle;
    auto* health = p->AddComponent<PlayerHealth>();
    GameObject* bar = s.CreateObject("healthBar");
    bar->AddComponent<Image>()->filled = true;
    health->healthBar = bar;
    // PlayerShootRadius::Start reaches the gun through this field; if it were unset, the range
    // volume would ignore every enemy.
    g->player = p;
    for (int i = 0; i < 2; ++i) g->tower1Parts.push_back(s.CreateObject("towerPart", p));

    GameObject* range = s.CreateObject("range");
    auto* rc = range->AddComponent<SphereCollider>();
    // Spawn's default place is 30 away, well outside this radius, so an enemy left there is not
    // queued for the gun and takes only the rounds a test lands on it.
    rc->radius = 10;
    rc->isTrigger = true;
    range->AddComponent<PlayerShootRadius>();

    // Comes last so that a test can override any value set above, while start-up still sees the
    // changed values.
    if (configure) configure(*g, *upg);
  }
};

}  // namespace th::test
