// The world of the battle: the camera on its rig, the maps, the tower with its
// gun, the gun's range, the tower's defence volumes and the card objects, the
// spawn points and the first-aid points. Everything the run switches on later
// (the main gun, the fence, the rings, the orbs, the card objects) starts hidden;
// the run controller and the screens show what the saved state and the run ask for.
#include "cards/CardManager.h"
#include "combat/PlayerHealth.h"
#include "combat/PlayerShoot.h"
#include "combat/PlayerShootRadius.h"
#include "content/ContentHelpers.h"
#include "content/SceneParts.h"
#include "platform/Animator.h"
#include "platform/AutoRotate.h"
#include "platform/Camera.h"
#include "platform/Collider.h"
#include "platform/GameObject.h"
#include "platform/Model.h"
#include "platform/ParticleEffect.h"
#include "platform/PhysicsWorld.h"
#include "platform/Scene.h"
#include "run/EnemySpawner.h"
#include "run/GameManager.h"
#include "services/BackgroundMusic.h"
#include "services/SoundManager.h"
#include "upgrades/TowerLook.h"

namespace th {
namespace {

// Height of the orb-like card objects above the ground, like the orbs.
constexpr float kCardObjectHeight = 1.0f;
// The tower's pieces that fall apart when it is destroyed, bottom to top.
constexpr int kTowerParts = 4;

GameObject* Hidden(GameObject* o) {
  o->SetActive(false);
  return o;
}

void BuildCamera(Scene& s, const CameraValues& c) {
  // The player's drag turns the pivot (the orbit camera, see TouchContent); the rig under it
  // circles on its own once a run is under way, and holds the camera at its offset.
  GameObject* pivot = s.CreateObject("cameraPivot");
  pivot->SetLocalPosition(c.rigPosition);
  GameObject* rig = s.CreateObject("cameraRig", pivot);
  // Circles the map once the run's camera move has ended.
  auto* orbit = rig->AddComponent<AutoRotate>();
  orbit->degreesPerSecond = c.autoRotateSpeed;
  orbit->SetEnabled(false);
  GameObject* cam = s.CreateObject("mainCamera", rig);
  cam->SetLocalPosition(c.offset);
  s.SetMainCamera(cam->AddComponent<Camera>());
}

void BuildMaps(Scene& s, const GameData& d, GameManager& gm) {
  GameObject* maps = s.CreateObject("maps");
  for (size_t i = 0; i < d.maps.size(); ++i) {
    GameObject* map = Hidden(s.CreateObject("map" + std::to_string(i), maps));
    Model* ground = AddModel(map, "map." + std::to_string(i));
    ground->material = d.maps[i].groundColor;
    gm.mapObjects.push_back(map);
  }
}

// An orb-like defence: its volume, a glow as child 0 and its burst as child 1
// (the burst plays when the orb takes an enemy with it).
GameObject* BuildOrbLike(Scene& s, GameObject* parent, const std::string& name, const std::string& modelKind,
                         const VolumeData& volume) {
  GameObject* o = s.CreateObject(name, parent);
  GameObject* glow = s.CreateObject("glow", o);
  AddModel(glow, modelKind + ".glow");
  AddEffect(s, o, "burst", "fx." + modelKind + ".burst");
  AddModel(o, modelKind);
  AddVolume(o, volume, VolumeUse::sensor);
  return o;
}

void BuildOrbs(Scene& s, GameObject* tower, const SceneValues& v, GameManager& gm) {
  GameObject* ring = s.CreateObject("orbParent", tower);
  ring->AddComponent<AutoRotate>();  // its speed comes from the defence levels at start-up
  gm.orbParent = ring;
  for (int i = 0; i < v.orbs.count; ++i) {
    float angle = 360.0f * static_cast<float>(i) / static_cast<float>(v.orbs.count);
    GameObject* orb = Hidden(BuildOrbLike(s, ring, "orb" + std::to_string(i), "orb", v.defenceVolumes.orb));
    orb->SetLocalPosition(Quat::Euler(0, angle, 0) * Vec3{0, 0, v.orbs.ringRadius} + Vec3{0, v.orbs.height, 0});
    gm.orbObjects.push_back(orb);
  }
}

// A defence ring of the tower: hidden until its upgrade or its clock shows it.
GameObject* BuildRing(Scene& s, GameObject* tower, const std::string& name, const std::string& modelKind,
                      const VolumeData& volume) {
  GameObject* o = Hidden(s.CreateObject(name, tower));
  AddModel(o, modelKind);
  AddVolume(o, volume, VolumeUse::sensor);
  return o;
}

// A card's object: a pivot on the tower that spins at the card's speed and
// carries the card's volume at its orbit radius.
GameObject* BuildCardObject(Scene& s, GameObject* tower, const std::string& name, const std::string& modelKind,
                            const CardObjectValues& c) {
  GameObject* pivot = Hidden(s.CreateObject(name, tower));
  if (c.spinSpeed != 0) pivot->AddComponent<AutoRotate>()->degreesPerSecond = {0, c.spinSpeed, 0};
  GameObject* body = pivot;
  if (c.orbitRadius > 0) {
    body = s.CreateObject(name + "Body", pivot);
    body->SetLocalPosition({0, kCardObjectHeight, c.orbitRadius});
  }
  if (c.volume.tag == "orb") {
    // What takes an enemy like an orb looks like one to the enemy: a glow and a burst.
    GameObject* glow = s.CreateObject("glow", body);
    AddModel(glow, modelKind + ".glow");
    AddEffect(s, body, "burst", "fx." + modelKind + ".burst");
  }
  AddModel(body, modelKind);
  AddVolume(body, c.volume, VolumeUse::sensor);
  return pivot;
}

void BuildCardObjects(Scene& s, GameObject* tower, GameObject* gunMount, const SceneValues& v, CardManager& cm) {
  GameObject* quicksand = Hidden(s.CreateObject("quicksandFX", tower));
  AddModel(quicksand, "fx.quicksand");
  cm.quicksandFX = quicksand;
  cm.lightningBall = BuildCardObject(s, tower, "lightningBall", "lightningball", v.cardObjects.lightningBall);
  cm.deathRay = BuildCardObject(s, tower, "deathRay", "deathray", v.cardObjects.deathRay);
  cm.wingParent = BuildCardObject(s, tower, "wingParent", "wings", v.cardObjects.wings);
  ParticleEffect* capacitor = AddEffect(s, gunMount, "capacitorFX", "fx.capacitor");
  cm.capacitorFX = Hidden(capacitor->gameObject());
  GameObject* ankh = Hidden(s.CreateObject("ankhShield", tower));
  AddModel(ankh, "ankh");
  cm.ankhShield = ankh;
}

// The gun on the tower's top: the lobby model for the home screen and the
// battle gun with the gunner, whose muzzle assembly turns onto the target.
void BuildGun(Scene& s, GameObject* player, const GunValues& g, const TemplateLibrary& t, GameManager& gm,
              PlayerShoot& ps) {
  GameObject* lobby = s.CreateObject("lobbyDemoGun", player);
  AddModel(lobby, "gun.lobby");
  gm.lobbyDemoGun = lobby;

  GameObject* gun = Hidden(s.CreateObject("mainGun", player));
  AddModel(gun, "gun");
  gm.mainGun = gun;
  GameObject* spine = s.CreateObject("playerSpine", gun);
  AddModel(spine, "gunner");
  // The muzzle assembly sits on the tower's top so the aim line runs from the
  // gun's position straight to the target.
  GameObject* shootParent = s.CreateObject("shootParent", spine);
  GameObject* weapon = s.CreateObject("weaponParent", shootParent);
  AddModel(weapon, "gun.weapon");
  weapon->AddComponent<Animator>();  // the recoil
  GameObject* shootPos = s.CreateObject("shootPos", weapon);
  shootPos->SetLocalPosition({0, 0, 1.0f});
  GameObject* casePos = s.CreateObject("casePos", weapon);
  casePos->SetLocalPosition({0.35f, 0.1f, 0.2f});
  ParticleEffect* flash = AddEffect(s, shootPos, "muzzleFlashFX", "fx.muzzle");
  flash->gameObject()->SetActive(false);

  ParticleEffect* rapid = AddEffect(s, player, "rapidFireFX", "fx.rapidfire");
  Hidden(rapid->gameObject());

  ps.bulletTemplate = t.Projectile(g.bullet);
  ps.bulletCaseTemplate = &t.bulletCase;
  ps.damageUITemplate = &t.damagePopup;
  ps.shootPos = shootPos;
  ps.casePos = casePos;
  ps.weaponParent = weapon;
  ps.muzzleFlashFX = flash->gameObject();
  ps.rotationSpeed = g.rotationSpeed;
  ps.playerSpine = spine;
  ps.shootParent = shootParent;
  ps.rapidFireFX = rapid->gameObject();
}

// The tower: its base (what enemies walk to), the pieces that fall apart, and
// on top the player object with the gun and the tower's health. The player
// object stands at the muzzle's height; its collider covers the whole tower.
GameObject* BuildTower(Scene& s, const GameData& d, const TemplateLibrary& t, SceneManagers& m) {
  const TowerValues& tv = d.scene.tower;
  GameManager& gm = *m.game;
  GameObject* tower = s.CreateObject("tower");
  tower->SetLocalPosition(tv.position);

  GameObject* base = s.CreateObject("towerBase", tower);
  // The tower's pieces and its gun show the levels bought; the look sits on the foot, which never
  // moves (so that being placed every frame changes nothing of how it is drawn).
  auto* look = base->AddComponent<TowerLook>();
  look->models.push_back(AddModel(base, "tower"));
  gm.towerBase = base;
  for (int i = 0; i < kTowerParts; ++i) {
    GameObject* part = s.CreateObject("towerPart" + std::to_string(i), tower);
    part->SetLocalPosition({0, tv.colliderSize.y * (static_cast<float>(i) + 0.5f) / kTowerParts, 0});
    look->models.push_back(AddModel(part, "tower.part" + std::to_string(i)));
    gm.tower1Parts.push_back(part);
  }

  GameObject* player = s.CreateObject("player", tower);
  player->SetLocalPosition({0, d.scene.gun.muzzleHeight, 0});
  auto* shell = player->AddComponent<BoxCollider>();
  shell->size = tv.colliderSize;
  shell->layer = Layers::kTower;
  shell->center = tv.colliderCenter - Vec3{0, d.scene.gun.muzzleHeight, 0};
  m.gun = player->AddComponent<PlayerShoot>();
  m.tower = player->AddComponent<PlayerHealth>();
  gm.player = player;
  BuildGun(s, player, d.scene.gun, t, gm, *m.gun);
  look->models.push_back(m.gun->weaponParent->GetComponent<Model>());

  // The gun's range: registers every enemy that walks into it.
  GameObject* range = s.CreateObject("playerShootRadius", tower);
  auto* sphere = range->AddComponent<SphereCollider>();
  sphere->radius = d.scene.gun.rangeColliderRadius;
  sphere->isTrigger = true;
  sphere->ignoreRaycast = true;
  range->SetLocalScale(Vec3::One() * d.scene.gun.rangeBaseScale);
  range->AddComponent<PlayerShootRadius>();

  const DefenceVolumes& dv = d.scene.defenceVolumes;
  GameObject* quicksandZone = s.CreateObject("playerRadius", tower);
  AddVolume(quicksandZone, dv.playerRadius, VolumeUse::sensor);
  gm.fence = BuildRing(s, tower, "fence", "fence", dv.thornfence);
  gm.knockbackCircle = BuildRing(s, tower, "knockbackCircle", "ring.knockback", dv.knockbackradius);
  gm.knockbackFX = AddEffect(s, tower, "knockbackFX", "fx.knockback")->gameObject();
  gm.shockwaveCircle = BuildRing(s, tower, "shockwaveCircle", "ring.shockwave", dv.shockwaveradius);
  gm.shockwaveFX = AddEffect(s, tower, "shockwaveFX", "fx.shockwave")->gameObject();
  BuildOrbs(s, tower, d.scene, gm);
  BuildCardObjects(s, tower, player, d.scene, *m.cards);
  return tower;
}

void BuildPoints(Scene& s, const SceneValues& v, GameManager& gm, EnemySpawner& spawner) {
  GameObject* spawns = s.CreateObject("spawnPoints");
  for (size_t i = 0; i < v.spawnPoints.size(); ++i) {
    GameObject* p = s.CreateObject("spawnPos" + std::to_string(i), spawns);
    p->SetLocalPosition(v.spawnPoints[i]);
    spawner.spawnPos.push_back(p);
  }
  GameObject* aid = s.CreateObject("firstAidPoints");
  for (size_t i = 0; i < v.firstAidPoints.size(); ++i) {
    GameObject* p = s.CreateObject("firstAidPos" + std::to_string(i), aid);
    p->SetLocalPosition(v.firstAidPoints[i]);
    gm.firstAidPos.push_back(p);
  }
}

}  // namespace

void BuildBattle(Scene& scene, const GameData& data, const TemplateLibrary& templates, SceneManagers& m) {
  // Falling pieces (a broken weapon, the collapsing tower) come to rest on the ground.
  scene.physics().groundHeight = 0.0f;
  BuildCamera(scene, data.scene.camera);
  BuildMaps(scene, data, *m.game);
  BuildTower(scene, data, templates, m);
  BuildPoints(scene, data.scene, *m.game, *m.spawner);
  // The background music: shown while sound is on; its tune follows the screen.
  GameObject* music = scene.CreateObject("bgSound");
  AddModel(music, BackgroundMusic::kModelKind)->material = BackgroundMusic::kHomeTune;
  music->AddComponent<BackgroundMusic>();
  m.sound->bgSound = music;
}

}  // namespace th
