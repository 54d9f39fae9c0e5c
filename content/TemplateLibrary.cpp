/*
 * Turns the plain values of GameData into templates, each a name paired with a function that
 * builds one new object in the scene it is given. The constructor stores the projectiles first,
 * because a ranged enemy looks its projectile up by name and keeps a pointer to it. An enemy is
 * then built in two steps, body and behaviour, with EnemyParts carrying the pointers from one to
 * the other. The functions own copies of their values and no longer read GameData, but the
 * enemies' projectile pointers lead into this library, which must outlive their use.
 */
#include "content/TemplateLibrary.h"

#include "combat/Bullet.h"
#include "combat/EnemyAttack.h"
#include "combat/EnemyHealth.h"
#include "combat/EnemyMove.h"
#include "combat/EnemyType.h"
#include "content/ContentHelpers.h"
#include "content/DataError.h"
#include "content/ExpireWhenShown.h"
#include "platform/Animator.h"
#include "platform/AutoRotate.h"
#include "platform/Button.h"
#include "platform/Collider.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Model.h"
#include "platform/ParticleEffect.h"
#include "platform/Rigidbody.h"
#include "platform/Scene.h"
#include "platform/WidgetBuilder.h"

namespace th {
namespace {

// The names the front-end draws enemies by, in EnemyType order.
const char* const kEnemyModel[] = {"enemy.melee",        "enemy.shooter", "enemy.tank",  "enemy.shotgun",
                                   "enemy.specialMelee", "enemy.boss",    "enemy.sniper"};

// The bound 7 must match the length of kEnemyModel. Type 2 gives "enemy.tank", while 9 or -1 falls
// back to "enemy"; callers append suffixes such as ".hat" to either result.
std::string EnemyModel(const EnemyTemplateData& d) {
  return d.enemyType >= 0 && d.enemyType < 7 ? kEnemyModel[d.enemyType] : "enemy";
}

// The tag is tested before the type, so a projectile tagged "bullet" gets the gun's model even if
// its bulletType is 1. Among the others, type 1 alone selects the tank's model.
std::string ProjectileModel(const ProjectileTemplateData& p) {
  if (p.tag == "bullet") return "bullet.gun";
  return p.bulletType == 1 ? "bullet.tank" : "bullet.enemy";
}

// A weapon that breaks apart when its bearer dies: pieces that lie still
// (colliders off, bodies kinematic) until the death sequence lets them fall.
GameObject* BuildWeapon(Scene& s, GameObject* enemy, const EnemyTemplateData& d) {
  GameObject* weapon = s.CreateObject("weapon", enemy);
  // The weapon hangs on the enemy's root, which is not scaled, so the offset has to be multiplied
  // here: a modelScale of 2 puts it at (0.9, 1.8, 0.6).
  weapon->SetLocalPosition({0.45f * d.modelScale, 0.9f * d.modelScale, 0.3f * d.modelScale});
  AddModel(weapon, EnemyModel(d) + ".weapon");
  const char* pieces[] = {"grip", "blade"};
  for (int i = 0; i < 2; ++i) {
    GameObject* piece = s.CreateObject(pieces[i], weapon);
    // Piece 0 sits at the weapon's origin and piece 1 is raised by 0.35 times the scale, or 0.7 at
    // a modelScale of 2.
    piece->SetLocalPosition({0, 0.35f * i * d.modelScale, 0});
    AddModel(piece, EnemyModel(d) + ".weapon." + pieces[i]);
    auto* box = piece->AddComponent<BoxCollider>();
    box->size = Vec3{0.15f, 0.4f, 0.15f} * d.modelScale;
    box->SetEnabled(false);
    auto* body = piece->AddComponent<Rigidbody>();
    body->isKinematic = true;
    body->useGravity = false;
  }
  return weapon;
}

// The tank's hull pieces, in the order its death takes them apart; the first
// carries the tank's animation controller.
std::vector<GameObject*> BuildTankParts(Scene& s, GameObject* tank, const EnemyTemplateData& d) {
  struct Part {
    const char* name;
    Vec3 position;
    Vec3 size;
  };
  // Centres and sizes at scale 1. The heights fit together: the turret spans 1.0 to 1.6 and rests
  // on the hull, which spans 0.2 to 1.0, and the tracks reach from 0 to 0.4. Change a size
  // together with its centre.
  const Part parts[] = {{"turret", {0, 1.3f, 0}, {1.2f, 0.6f, 1.4f}},
                        {"hull", {0, 0.6f, 0}, {2.0f, 0.8f, 2.8f}},
                        {"tracks", {0, 0.2f, 0}, {2.2f, 0.4f, 3.0f}}};
  std::vector<GameObject*> made;
  for (const Part& p : parts) {
    GameObject* o = s.CreateObject(p.name, tank);
    o->SetLocalPosition(p.position * d.modelScale);
    AddModel(o, std::string("enemy.tank.") + p.name);
    auto* box = o->AddComponent<BoxCollider>();
    box->size = p.size * d.modelScale;
    // While these are off, the box on the tank's root stands for its body. The pieces get no
    // Rigidbody here, unlike those of a weapon.
    box->SetEnabled(false);
    made.push_back(o);
  }
  // Index 0 is the turret; reordering the table would move the controller to another piece.
  made[0]->AddComponent<Animator>();
  return made;
}

// The parts of an enemy every kind shares; the game's components are added by
// AttachEnemyBehaviour.
struct EnemyParts {
  GameObject* root = nullptr;
  // Null for a tank, as is weapon: a tank has hull pieces instead.
  GameObject* hat = nullptr;
  GameObject* weapon = nullptr;
  // Null unless the template is ranged, as is muzzleFlash.
  GameObject* shootPos = nullptr;
  GameObject* muzzleFlash = nullptr;
  // Filled for a tank and empty for every other kind, in the order of the table in BuildTankParts.
  std::vector<GameObject*> tankParts;
};

// Builds the objects, colliders and models, without any game behaviour. The kind decides between
// hull pieces and a body with hat and weapon; being ranged is a separate choice, so a tank can
// have a muzzle too.
EnemyParts BuildEnemyBody(Scene& s, const EnemyTemplateData& d) {
  EnemyParts e;
  e.root = s.CreateObject(d.name);
  e.root->tag = "Enemy";
  auto* box = e.root->AddComponent<BoxCollider>();
  // Taken from the data as it stands: a larger modelScale enlarges the models but not this box.
  box->size = d.colliderSize;
  box->center = d.colliderCenter;
  auto* body = e.root->AddComponent<Rigidbody>();
  body->isKinematic = true;

  if (d.enemyType == static_cast<int>(EnemyType::tank)) {
    e.tankParts = BuildTankParts(s, e.root, d);
  } else {
    // Child 0: the skinned body with its animation controller, the first model
    // the death sequence finds for the death material.
    GameObject* mesh = s.CreateObject("body", e.root);
    // The scale goes on the body and not on the root, where it would also stretch the collider,
    // the muzzle offset and the range volume.
    mesh->SetLocalScale(Vec3::One() * d.modelScale);
    AddModel(mesh, EnemyModel(d));
    mesh->AddComponent<Animator>();
    e.hat = s.CreateObject("hat", e.root);
    // Puts the hat just above the collider's height: a collider 1.8 high gives y = 1.85.
    e.hat->SetLocalPosition({0, d.colliderSize.y + 0.05f, 0});
    e.hat->SetLocalScale(Vec3::One() * d.modelScale);
    AddModel(e.hat, EnemyModel(d) + ".hat");
    e.weapon = BuildWeapon(s, e.root, d);
  }

  if (d.IsRanged()) {
    e.shootPos = s.CreateObject("shootPos", e.root);
    e.shootPos->SetLocalPosition(d.shootPos);
    ParticleEffect* flash = AddEffect(s, e.shootPos, "muzzleFlash", "fx.muzzle.enemy");
    e.muzzleFlash = flash->gameObject();
    // Hidden until it is needed; EnemyAttack receives the object as muzzleFlashFX.
    e.muzzleFlash->SetActive(false);
    // Touching the tower with this volume is what stops a ranged enemy to fire.
    GameObject* range = s.CreateObject("shootRadius", e.root);
    range->tag = "enemyShootRadius";
    auto* sphere = range->AddComponent<SphereCollider>();
    sphere->radius = d.shootRangeRadius;
    sphere->isTrigger = true;
    // Rays pass through this sphere, which can be far wider than the enemy it surrounds.
    sphere->ignoreRaycast = true;
    sphere->layer = Layers::kTowerSense;
    // Restricting the volume to the tower's layer keeps it from pairing with other enemies whose
    // bodies lie within range.
    sphere->collidesWith = Layers::kTower;
  }
  return e;
}

// The game's three enemy components, with the template's values.
void AttachEnemyBehaviour(const EnemyParts& e, const EnemyTemplateData& d, const Template* bullet) {
  auto* move = e.root->AddComponent<EnemyMove>();
  move->speed = d.speed;
  move->rotationSpeed = d.rotationSpeed;
  auto* attack = e.root->AddComponent<EnemyAttack>();
  // The number from the data is cast unchanged, so the values of EnemyType have to agree with
  // those in the data.
  attack->enemyType = static_cast<EnemyType>(d.enemyType);
  attack->weapon = e.weapon;
  attack->damage = d.damage;
  attack->shootPos = e.shootPos;
  attack->attackDelayMax = d.attackDelayMax;
  attack->muzzleFlashFX = e.muzzleFlash;
  // Null for a kind that is not ranged, like shootPos and muzzleFlashFX.
  attack->bulletTemplate = bullet;
  auto* health = e.root->AddComponent<EnemyHealth>();
  health->hat = e.hat;
  for (GameObject* part : e.tankParts) health->tankParts.push_back(part);
}

Template EnemyTemplate(const EnemyTemplateData& d, const Template* bullet) {
  // The lambda copies d, since the reference may be gone when an enemy is built later. The bullet
  // is captured as a pointer and stays owned by the library.
  return Template{d.name, [d, bullet](Scene& s) {
                    EnemyParts e = BuildEnemyBody(s, d);
                    AttachEnemyBehaviour(e, d, bullet);
                    return e.root;
                  }};
}

Template ProjectileTemplate(const ProjectileTemplateData& p) {
  return Template{p.name, [p](Scene& s) {
                    GameObject* o = s.CreateObject(p.name);
                    o->tag = p.tag;
                    auto* sphere = o->AddComponent<SphereCollider>();
                    sphere->radius = p.radius;
                    sphere->isTrigger = true;
                    sphere->ignoreRaycast = true;
                    // A projectile with another tag, such as the gun's, keeps the collider's
                    // default layer and mask.
                    if (p.tag == "bulletEnemy") {
                      // Only the tower heeds an enemy's shot: it never pairs with the crowd it flies through.
                      sphere->layer = Layers::kTowerSense;
                      sphere->collidesWith = Layers::kTower;
                    }
                    AddModel(o, ProjectileModel(p));
                    auto* flight = o->AddComponent<Bullet>();
                    flight->bulletType = static_cast<BulletType>(p.bulletType);
                    flight->speed = p.speed;
                    return o;
                  }};
}

// A burst that plays as it is created; its creator removes it.
Template EffectTemplate(const std::string& name, const std::string& modelKind) {
  // The strings are captured by value because the parameters can refer to temporaries made from
  // literals, which end with the call, long before the template is used.
  return Template{name, [name, modelKind](Scene& s) {
                    ParticleEffect* fx = AddEffect(s, nullptr, name, modelKind);
                    fx->Play();
                    return fx->gameObject();
                  }};
}

// Adds a model and nothing else, so a case or a drop made from it has no collider or movement of
// its own until other code adds them.
Template ModelTemplate(const std::string& name, const std::string& modelKind) {
  return Template{name, [name, modelKind](Scene& s) {
                    GameObject* o = s.CreateObject(name);
                    AddModel(o, modelKind);
                    return o;
                  }};
}

// A number that floats over the battle; currency labels carry their icon as child 0.
Template PopupTemplate(const std::string& name, const std::string& modelKind, const std::string& icon,
                       Color color) {
  return Template{name, [name, modelKind, icon, color](Scene& s) {
                    GameObject* o = s.CreateObject(name);
                    AddModel(o, modelKind);
                    auto* label = o->AddComponent<Label>();
                    label->fontSize = 36;
                    label->color = color;
                    // An empty icon name means no child at all, as for damagePopup; code that
                    // reads child 0 can count on it only for the currency popups.
                    if (!icon.empty()) {
                      GameObject* iconObject = s.CreateObject("icon", o);
                      iconObject->SetLocalPosition({-0.6f, 0, 0});
                      iconObject->AddComponent<Image>()->sprite = icon;
                    }
                    return o;
                  }};
}

// An object with a hidden effect as child 0 that is shown and let go when the
// object is used up (the mine's explosion, the kit's pickup sparkle).
GameObject* AddReleasedEffect(Scene& s, GameObject* owner, const std::string& name, const std::string& modelKind,
                              float seconds) {
  ParticleEffect* fx = AddEffect(s, owner, name, modelKind);
  // The effect is hidden before ExpireWhenShown is added, so that component is never attached to
  // an active object.
  fx->gameObject()->SetActive(false);
  fx->gameObject()->AddComponent<ExpireWhenShown>(seconds);
  return fx->gameObject();
}

}  // namespace

// Touches no scene: it only stores the functions, and objects appear when a template is used. An
// exception leaves no library behind.
TemplateLibrary::TemplateLibrary(const GameData& data) {
  for (const ProjectileTemplateData& p : data.projectiles) {
    // Held by unique_ptr, so its address stays the same as the map grows. A repeated name replaces
    // the earlier template, which does no harm to enemies because none has looked up a pointer
    // yet.
    projectiles_[p.name] = std::make_unique<Template>(ProjectileTemplate(p));
  }
  auto bulletOf = [this](const EnemyTemplateData& d) -> const Template* {
    // The bullet name of a kind that is not ranged is ignored, even if it matches no projectile.
    if (!d.IsRanged()) return nullptr;
    const Template* t = Projectile(d.bullet);
    // Fails while loading instead of at the first shot. An enemy "tank" asking for an unknown
    // "shell" reports the field tank.bullet and the text no projectile "shell".
    if (!t) throw DataError("enemies.json", d.name + ".bullet", "no projectile \"" + d.bullet + "\"");
    return t;
  };
  const EnemyTemplates& en = data.enemies;
  for (const EnemyTemplateData& f : en.fighters) {
    // Each fighter has its own allocation, so pointers handed to the spawner do not depend on the
    // vector's storage.
    fighters.push_back(std::make_unique<Template>(EnemyTemplate(f, bulletOf(f))));
  }
  // The single kinds are assigned to members directly, and their users take the members'
  // addresses. Melee kinds go through bulletOf as well and get null.
  fighterSpecial = EnemyTemplate(en.fighterSpecial, bulletOf(en.fighterSpecial));
  tank = EnemyTemplate(en.tank, bulletOf(en.tank));
  shotgun = EnemyTemplate(en.shotgun, bulletOf(en.shotgun));
  shieldBearer = EnemyTemplate(en.shieldBearer, bulletOf(en.shieldBearer));
  sniper = EnemyTemplate(en.sniper, bulletOf(en.sniper));
  boss = EnemyTemplate(en.boss, bulletOf(en.boss));

  bulletCase = ModelTemplate("bulletCase", "bullet.case");
  damagePopup = PopupTemplate("damagePopup", "popup.damage", "", Color::White());
  coinDrop = ModelTemplate("coinDrop", "drop.coin");
  thunderDrop = ModelTemplate("thunderDrop", "drop.thunder");
  coinPopup = PopupTemplate("coinPopup", "popup.coin", "icon_coin", Color::Yellow());
  thunderPopup = PopupTemplate("thunderPopup", "popup.thunder", "icon_thunder", Color{0.55f, 0.8f, 1, 1});

  // Objects made in the middle of a battle keep names of at most 15 bytes: a longer name is a
  // heap allocation every time one is made (the step benchmark counts them).
  shootSmokeFX = EffectTemplate("shootSmokeFX", "fx.smoke");
  bloodFX = EffectTemplate("bloodFX", "fx.blood");
  towerHitsmallFX = EffectTemplate("towerHitsmallFX", "fx.hit.small");
  // The object's name is shorter than the member's on purpose: "towerTankBlastFX" has 16 bytes,
  // one over the limit, and "tankBlastFX" has 11. "towerHitsmallFX" just fits with 15.
  towerTankBlastFX = EffectTemplate("tankBlastFX", "fx.tank.blast");
  towerHitBigFX = EffectTemplate("towerHitBigFX", "fx.hit.big");
  enemySpawnFX = EffectTemplate("enemySpawnFX", "fx.spawn");
  upgradeFX = EffectTemplate("upgradeFX", "fx.upgrade");

  // A copy for the lambda to capture, so that building a mine later does not depend on the
  // GameData passed in.
  VolumeData mineVolume = data.scene.defenceVolumes.mine;
  mine = Template{"mine", [mineVolume](Scene& s) {
                    GameObject* o = s.CreateObject("mine");
                    // Added before the model and the volume so that the effect is the mine's child
                    // 0. The same order holds for the kit.
                    AddReleasedEffect(s, o, "explosion", "fx.explosion", 2.0f);
                    AddModel(o, "mine");
                    AddVolume(o, mineVolume, VolumeUse::tappable);
                    return o;
                  }};
  VolumeData kitVolume = data.scene.firstAidKit;
  firstAidKit = Template{"firstAidKit", [kitVolume](Scene& s) {
                           GameObject* o = s.CreateObject("firstAidKit");
                           AddReleasedEffect(s, o, "pickup", "fx.pickup", 1.5f);
                           AddModel(o, "kit");
                           // Solid, not a trigger: it is found by the tap's ray, not by enemies.
                           AddVolume(o, kitVolume, VolumeUse::solid);
                           return o;
                         }};
  helicopter = Template{"helicopter", [](Scene& s) {
                          GameObject* o = s.CreateObject("helicopter");
                          AddModel(o, "helicopter");
                          GameObject* rotor = s.CreateObject("rotor", o);
                          rotor->SetLocalPosition({0, 1.2f, 0});
                          AddModel(rotor, "helicopter.rotor");
                          // 900 degrees per second is two and a half turns each second.
                          rotor->AddComponent<AutoRotate>()->degreesPerSecond = {0, 900, 0};
                          return o;
                        }};
  nextButton = Template{"btnNext", [](Scene& s) {
                          WidgetBuilder ui(s);
                          // Made without a parent, because the template does not know which screen
                          // will hold the button.
                          Button* b = ui.AddButton(nullptr, "btnNext", WidgetLayout::Center({420, 140}), "btn_green");
                          ui.AddLabel(b->gameObject(), "text", WidgetLayout::Stretch(), "继续", 56);
                          return b->gameObject();
                        }};
}

// Returns null for an unknown name, which bulletOf turns into a DataError. The template stays
// owned by the library, so callers must not delete it.
const Template* TemplateLibrary::Projectile(const std::string& name) const {
  auto it = projectiles_.find(name);
  return it == projectiles_.end() ? nullptr : it->second.get();
}

}  // namespace th
