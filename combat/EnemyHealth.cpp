/*
 * Carries an enemy from a gun hit to its removal: hits lower its health, and the one that empties
 * it starts the death, the loot, the kill count and perhaps the next wave. Start must run first,
 * since it finds the gun whose damage sets the health. Damage depends on the gun's latest critical
 * roll and on card state shared through CardManager, whose one-shot flags are set here. Slower
 * steps run on as routines and tweens after the call returns, and the tween callbacks hold handles
 * that they check again. Loot is credited when the drop lands, not at the moment of death.
 */
#include "combat/EnemyHealth.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "cards/CardManager.h"
#include "combat/EnemyAttack.h"
#include "combat/EnemyMove.h"
#include "combat/PlayerHealth.h"
#include "combat/PlayerShoot.h"
#include "platform/Animator.h"
#include "platform/Camera.h"
#include "platform/Collider.h"
#include "platform/Engine.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Model.h"
#include "platform/Rigidbody.h"
#include "platform/Scene.h"
#include "platform/Tweens.h"
#include "run/GameManager.h"
#include "screens/UIManager.h"
#include "services/SoundManager.h"
#include "upgrades/UpgradePanelUI.h"

namespace th {
namespace {

std::string TwoDecimals(float v) {
  char buf[48];
  // 48 bytes hold the longest finite float: a sign, 39 digits, the point and two decimals come to
  // 43 characters plus the terminator.
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
  return buf;
}

// Floating labels turn toward the player's view.
void FaceCamera(GameObject* o) {
  Camera* cam = o->scene().mainCamera();
  if (!cam) return;
  Vec3 toCamera = cam->gameObject()->position() - o->position();
  // At the camera's exact position there is no direction to look along, so the label keeps its
  // rotation.
  if (toCamera.SqrLength() > 0) Tweens::Rotate(o, Quat::LookRotation(toCamera), 0.05f);
}

// The callback keeps a handle instead of the bare pointer, because something else may destroy the
// object before the tween ends.
void DestroyWhenDone(Tween tween, GameObject* o) {
  Ref<GameObject> ref(o);
  tween.OnComplete([ref] {
    if (GameObject* g = ref.get()) g->scene().Destroy(g);
  });
}

}  // namespace

EnemyType EnemyHealth::kind() const {
  // The cached part is set in Start; before that the component is looked up afresh. An enemy with
  // no EnemyAttack counts as melee.
  if (EnemyAttack* a = attack_.get()) return a->enemyType;
  if (auto* a = gameObject()->GetComponent<EnemyAttack>()) return a->enemyType;
  return EnemyType::melee;
}

int EnemyHealth::HitsToKill(EnemyType kind) {
  switch (kind) {
    case EnemyType::melee: return 1;
    case EnemyType::shooter: return 5;
    case EnemyType::tank: return 2;
    case EnemyType::shotgun: return 3;
    case EnemyType::specialMelee: return 1;
    case EnemyType::boss: return 7;
    case EnemyType::sniper: return 4;
  }
  return 1;
}

float EnemyHealth::WaveCoinFactor(int waveCountTemp) {
  static constexpr float kFactors[] = {1.0f, 1.5f, 3.0f, 4.5f, 5.5f, 6.5f, 7.0f, 8.0f, 9.0f};
  // Values 0 to 8 index the table, so 2 gives 3.0 and 8 gives 9.0. The two guards keep the index
  // inside its nine entries: below 0 pays nothing, and 9 or more stays at 10.
  if (waveCountTemp < 0) return 0.0f;
  if (waveCountTemp >= 9) return 10.0f;
  return kFactors[waveCountTemp];
}

float EnemyHealth::ThunderDropFactor(EnemyType kind) {
  switch (kind) {
    case EnemyType::shooter: return 10.0f;
    case EnemyType::tank: return 3.0f;
    case EnemyType::shotgun: return 5.0f;
    case EnemyType::boss: return 12.0f;
    case EnemyType::sniper: return 6.0f;
    default: return 0.0f;  // fighters drop coins; the special fighter drops nothing worth counting
  }
}

void EnemyHealth::Start() {
  gm = GameManager::instance;
  if (gm && gm->player) ps = gm->player->GetComponent<PlayerShoot>();
  attack_ = gameObject()->GetComponent<EnemyAttack>();
  move_ = gameObject()->GetComponent<EnemyMove>();
  if (attack_) weapon = attack_->weapon;
  // Goes last, because it reads the gun's damage through ps and the kind through attack_.
  SetEnemyHealth();
}

void EnemyHealth::SetEnemyHealth() {
  // Health is counted in hits of the gun as it is now: at 10 damage a boss gets 70. If the gun
  // later deals 20, the same boss falls in 4 plain hits. Without a gun the health is 0.
  float gunDamage = ps ? ps->damage : 0.0f;
  health = static_cast<float>(HitsToKill(kind())) * gunDamage;
}

void EnemyHealth::OnTriggerEnter(Collider* other) {
  GameObject* projectile = other->gameObject();
  if (projectile->tag != "bullet") return;
  TakeGunHit(projectile);
}

void EnemyHealth::TakeGunHit(GameObject* projectile) {
  GameObject* self = gameObject();
  Tweens::PunchScale(self, Vec3{0.1f, 0.1f, 0.1f}, 0.2f, 10, 1.0f);
  // The view lights the figure up for a moment.
  if (auto* anim = self->GetComponentInChildren<Animator>(true)) anim->SetTrigger("hit");
  SoundManager::PlayForKind(&SoundManager::enemyHitSFX, static_cast<int>(kind()));
  if (gm && gm->bloodFX) {
    GameObject* blood = scene().Instantiate(*gm->bloodFX, self->position(), Quat::Identity());
    scene().Destroy(blood, 2.0);
  }
  // Started before the damage is dealt: the routine turns the collider off at once and looks at
  // health only after 0.05 seconds, when this hit's damage is already in.
  if (health > 0) StartRoutine(TakeHit());

  // A bouncing round turns toward the gun's current target and flies on.
  if (ps && ps->BounceshotCheck() && ps->target) {
    // A Bullet flies along its facing, so turning it is enough to send it on.
    Vec3 toTarget = ps->target->position() - projectile->position();
    Tweens::Rotate(projectile, Quat::LookRotation(toTarget), 0.1f);
  } else {
    scene().Destroy(projectile);
  }
  // DealGunDamage uses ps unchecked, so a hit without a gun must end here.
  if (!ps) return;

  DealGunDamage();

  CardManager* cm = CardManager::instance.get();
  // Card 17 stuns a boss once: while stunShot stays set, later hits do not stun again.
  if (cm && cm->IsActive(17) && kind() == EnemyType::boss && !cm->stunShot) {
    cm->stunShot = true;
    StartRoutine(StunRoutine());
  }
  // LifeSteal below runs after this, so the killing hit heals as well.
  if (health <= 0) EnemyDeath();
  if (gm && gm->player) {
    if (auto* tower = gm->player->GetComponent<PlayerHealth>()) tower->LifeSteal();
  }
}

void EnemyHealth::DealGunDamage() {
  CardManager* cm = CardManager::instance.get();
  float damage = ps->damage;
  // The gun's latest roll decides; a roll of 0 is never critical.
  bool crit = ps->criticalChecker >= 1 && ps->criticalChecker <= ps->criticalChance;
  // The bonuses do not stack: critical comes first, then the capacitor, then plasma. plasmaShot is
  // spent only in its own branch, so a critical or doubled hit leaves it for a later one.
  if (!crit) {
    if (cm && cm->usingCapacitorPower) {
      health -= 2.0f * damage;
      DamagePlusPopup(2.0f * damage, false);
    } else if (cm && cm->IsActive(13) && kind() == EnemyType::boss && !cm->plasmaShot) {
      // The plasma round hits harder than its number shows.
      cm->plasmaShot = true;
      // With 10 damage the boss loses 13 while the popup reads 10.00.
      health -= 1.3f * damage;
      DamagePlusPopup(damage, false);
    } else {
      health -= damage;
      DamagePlusPopup(damage, false);
    }
    return;
  }
  float critDamage = damage * ps->criticalFactor;
  health -= critDamage;
  DamagePlusPopup(critDamage, true);
  SoundManager::Play(&SoundManager::criticalHit);
  // Tested after the critical damage is taken off, so it pays for a critical hit that leaves a
  // melee enemy at 0 or below.
  if (cm && cm->IsActive(14) && health <= 0 && kind() == EnemyType::melee) {
    // Critical energy: a roll of 0 always pays.
    int roll = Rng().Range(0, 101);
    // A critEnergyChance of 25 pays on a roll of 25 and not on 26.
    if (cm->critEnergyChance >= roll) {
      if (gm) gm->GiveThunder(10);
      ThunderPlusPopup(10);
    }
  }
}

Routine EnemyHealth::TakeHit() {
  // A short window in which the enemy cannot be hit again; it staggers for a moment.
  BoxCollider* box = gameObject()->GetComponent<BoxCollider>();
  if (box) box->SetEnabled(false);
  // Halved here and doubled back below, so overlapping hits undo themselves: 4 goes to 2, then 1,
  // then back to 2 and 4. Restoring a remembered speed instead could end a later stagger early or
  // leave the enemy slow.
  if (move_) move_->speed *= 0.5f;
  co_await WaitForSeconds(0.05);
  // Leaving here keeps a dying enemy's collider off; turning it on again would undo what
  // EnemyDeath did and let rounds hit the body.
  if (health <= 0) co_return;
  if (box) box->SetEnabled(true);
  co_await WaitForSeconds(0.75);
  if (move_) move_->speed *= 2.0f;
}

Routine EnemyHealth::StunRoutine() {
  stunned = true;
  co_await WaitForSeconds(2);
  stunned = false;
}

void EnemyHealth::DamagePlusPopup(float damageCount, bool crit) {
  if (!ps || !ps->damageUITemplate) return;
  GameObject* popup = scene().Instantiate(*ps->damageUITemplate, gameObject()->position());
  Label* label = popup->GetComponentInChildren<Label>(true);
  if (label) {
    Tweens::FadeText(label, 0.5f, 2.5f).SetDelay(0.25f);
    label->text = TwoDecimals(damageCount);
  }
  Tweens::ShakeScale(popup, 0.5f, 0.5f, 10, 90, true);
  if (crit && label) label->color = Color(1, 0, 0, 1);
  FaceCamera(popup);
  scene().Destroy(popup, 1.0);
}

void EnemyHealth::CoinPlusPopup(float amount) {
  // Without a game manager the template is null, and FloatingAmount then shows nothing.
  FloatingAmount(gm ? gm->coinPopupTemplate : nullptr, amount, 0.2f);
}

void EnemyHealth::ThunderPlusPopup(float amount) {
  FloatingAmount(gm ? gm->thunderPopupTemplate : nullptr, amount, 0.5f);
}

// textAlpha is the opacity the label fades toward, 0.2 for coins and 0.5 for thunder. The icon is
// looked for on child 0 and skipped when it has no Image.
void EnemyHealth::FloatingAmount(const Template* popupTemplate, float amount, float textAlpha) {
  if (!popupTemplate) return;
  GameObject* popup = scene().Instantiate(*popupTemplate, gameObject()->position());
  Label* label = popup->GetComponentInChildren<Label>(true);
  if (label) Tweens::FadeText(label, textAlpha, 2.0f).SetDelay(0.35f);
  if (GameObject* icon = popup->GetChild(0)) {
    if (auto* img = icon->GetComponent<Image>()) Tweens::FadeImage(img, 0.2f, 2.0f).SetDelay(0.35f);
  }
  if (label) label->text = "+" + TwoDecimals(amount);
  Tweens::MoveY(popup, 1.5f, 1.5f).SetRelative();
  FaceCamera(popup);
  scene().Destroy(popup, 2.0);
}

void EnemyHealth::EnemyDeath() {
  EnemyType k = kind();
  GameObject* self = gameObject();
  SoundManager::PlayForKind(&SoundManager::enemyDeathSFX, static_cast<int>(k));

  if (k != EnemyType::tank && gm) {
    if (auto* body = self->GetComponentInChildren<Model>()) body->material = gm->enemydeathMat;
    if (hat) {
      if (auto* hatMesh = hat->GetComponentInChildren<Model>()) hatMesh->material = gm->enemydeathMat;
    }
  }
  ReleaseFromGun();

  if (move_) move_->canAttack = false;
  if (auto* box = self->GetComponent<BoxCollider>()) box->SetEnabled(false);
  // Physics forces do not move a kinematic body, which leaves the later sinking to the tween in
  // Death.
  if (auto* body = self->GetComponent<Rigidbody>()) body->isKinematic = true;

  DropLoot();

  if (k == EnemyType::boss) {
    if (auto* anim = self->GetComponentInChildren<Animator>(true)) anim->SetTrigger("death");
    // Runs on the UI manager rather than on this enemy, whose object is destroyed about 5.5
    // seconds after its death.
    if (UIManager* ui = UIManager::instance.get()) ui->StartRoutine(ui->BossDefeated());
    if (gm) gm->GiveGem(20);
  }
  StartRoutine(Death());
  DropWeapon();
  CountKill();

  // Relies on CountKill having counted this enemy. With 10 per wave, 10 spawned and 9 killed stays
  // in the wave, and the tenth kill advances it.
  if (gm && gm->enemySpawnedThisWave >= gm->enemyPerWave && gm->enemyKilledThisWave >= gm->enemyPerWave) {
    gm->WaveIncrease();
  }
}

void EnemyHealth::ReleaseFromGun() {
  if (!ps) return;
  std::vector<Ref<GameObject>>& list = ps->targetsInRange;
  Ref<GameObject> self(gameObject());
  // Removes every entry of this enemy, so a duplicate cannot be picked as the next target below.
  list.erase(std::remove(list.begin(), list.end(), self), list.end());
  if (list.empty()) {
    // Nothing left in range: the gun swings back to its rest pose (it keeps the dead target).
    if (gm && gm->player) Tweens::Rotate(gm->player.get(), PlayerShoot::RestPose(), 0.25f);
  } else {
    ps->target = list.front();
  }
}

void EnemyHealth::DropLoot() {
  if (!gm) return;
  // Only melee gives a coin; specialMelee gets a thunder drop whose credit works out to 0.
  bool coin = kind() == EnemyType::melee;
  const Template* dropTemplate = coin ? gm->coinTemplate : gm->thunderTemplate;
  if (!dropTemplate) return;
  GameObject* drop = scene().Instantiate(*dropTemplate, gameObject()->position());
  Ref<EnemyHealth> self(this);
  Ref<GameObject> dropRef(drop);
  // The drop hops up and back down; its value is credited when it lands, then it
  // flies to the tower and vanishes there.
  Tweens::MoveY(drop, 2.0f, 0.2f)
      .SetRelative()
      .SetDelay(0.85f)
      .SetLoops(2, LoopType::Yoyo)
      // Two handles and no more: a completion this small needs no heap memory of its own.
      .OnComplete([self, dropRef] {
        // The value is paid only while the enemy still exists. The 0.85 second delay and the two
        // 0.2 second legs end well before Death starts sinking the body at 3.5 seconds.
        EnemyHealth* eh = self.get();
        if (eh) {
          if (eh->kind() == EnemyType::melee) {
            eh->GetFighterCoinDropAmount();
          } else {
            eh->GetEnemyThunderDropAmount();
          }
        }
        GameObject* d = dropRef.get();
        GameManager* g = GameManager::instance.get();
        if (!d) return;
        if (!g || !g->player) {
          d->scene().Destroy(d);
          return;
        }
        DestroyWhenDone(Tweens::Move(d, g->player->position(), 1.0f).SetDelay(1.5f), d);
      });
}

void EnemyHealth::DropWeapon() {
  GameObject* w = weapon.get();
  if (!w) return;
  // Detached so that the weapon does not sink and vanish with its owner; it has its own removal
  // after 3 seconds.
  w->DetachFromParent();
  for (GameObject* piece : w->children()) {
    if (!piece->activeSelf()) continue;
    if (auto* box = piece->GetComponent<BoxCollider>()) box->SetEnabled(true);
    Rigidbody* body = piece->GetComponent<Rigidbody>();
    if (!body) body = piece->AddComponent<Rigidbody>();
    body->useGravity = true;
    body->isKinematic = false;
  }
  Tweens::MoveY(w, 3.0f, 0.5f).SetRelative();
  scene().Destroy(w, 3.0);
}

void EnemyHealth::CountKill() {
  if (!gm) return;
  GameManager& g = *gm;
  // Counts special fighters too, since EnemyDeath compares this number with enemyPerWave.
  ++g.enemyKilledThisWave;
  switch (kind()) {
    case EnemyType::melee: ++g.fighterKilled; ++g.killFigh; break;
    case EnemyType::tank: ++g.tankKilled; ++g.killTank; break;
    case EnemyType::shotgun: ++g.shotgunKilled; ++g.killShot; break;
    case EnemyType::shooter: ++g.shieldbearerKilled; ++g.killShie; break;
    case EnemyType::sniper: ++g.sniperKilled; ++g.killSnip; break;
    case EnemyType::boss: ++g.bossKilled; ++g.killBoss; break;
    case EnemyType::specialMelee: ++g.fighterSpecialKilled; break;
  }
}

Routine EnemyHealth::Death() {
  GameObject* self = gameObject();
  if (kind() == EnemyType::tank) {
    // The tank breaks apart: its hull pieces fall, then sink out of sight.
    if (!tankParts.empty() && tankParts[0]) {
      if (auto* anim = tankParts[0]->GetComponent<Animator>()) anim->SetEnabled(false);
    }
    for (const Ref<GameObject>& partRef : tankParts) {
      GameObject* part = partRef.get();
      if (!part) continue;
      // The pieces must leave the tank first: its object is destroyed after about 5.5 seconds,
      // while their own sinking ends at about 7.
      part->DetachFromParent();
      if (auto* box = part->GetComponent<BoxCollider>()) box->SetEnabled(true);
      if (!part->GetComponent<Rigidbody>()) part->AddComponent<Rigidbody>();
      DestroyWhenDone(Tweens::MoveY(part, -5.0f, 3.0f).SetRelative().SetDelay(4.0f), part);
    }
    if (gm && gm->towerTankBlastFX) {
      GameObject* blast = scene().Instantiate(*gm->towerTankBlastFX, self->position());
      scene().Destroy(blast, 2.0);
    }
    if (SoundManager* sm = SoundManager::Instance.get()) sm->PlaySFX(sm->tankExplosion);
  } else if (kind() != EnemyType::boss) {
    // The boss is left out because EnemyDeath has already set its death trigger.
    if (auto* anim = self->GetComponentInChildren<Animator>(true)) anim->SetTrigger("death");
  }

  co_await WaitForSeconds(3.5);

  // Called while the body still lies where it died, before the sinking begins.
  if (gm) gm->SpawnMine(self);
  DestroyWhenDone(Tweens::MoveY(self, -5.0f, 2.0f).SetRelative(), self);
}

float EnemyHealth::WithCardCoinFactors(float amount) {
  // The factors multiply: 10 coins become 13 with card 9 alone and 15.6 with both cards.
  if (CardManager::CardActive(9)) amount *= 1.3f;
  if (CardManager::CardActive(5)) amount *= 1.2f;
  return amount;
}

void EnemyHealth::CreditCoins(float amount) {
  // Added before the upgrade panel checks its costs, so that check follows the new balance.
  if (gm) gm->GiveCoin(amount);
  if (UpgradePanelUI* panel = UpgradePanelUI::instance.get()) panel->GetUpgradeCostStatus();
  CoinPlusPopup(amount);
}

void EnemyHealth::GetFighterCoinDropAmount() {
  if (!gm) return;
  // A coinBonus of 2 at waveCountTemp 2 gives 2 * 3.0 = 6 before the card factors.
  float amount = WithCardCoinFactors(gm->coinBonus * WaveCoinFactor(gm->waveCountTemp));
  CreditCoins(amount);
}

void EnemyHealth::GetEnemyThunderDropAmount() {
  if (!gm) return;
  // A thunderBonus of 2 gives 6 for a tank and 24 for a boss. A factor of 0 still shows a popup,
  // reading +0.00.
  float amount = gm->thunderBonus * ThunderDropFactor(kind());
  gm->GiveThunder(amount);
  ThunderPlusPopup(amount);
}

void EnemyHealth::GetEnemyCoinDropAmount() {
  if (!gm) return;
  // One is added so that waveCount 0 still pays: coinBonus 2 and waveCount 3 give 2 * 4 * 3 = 24
  // for a tank. Melee pays the bare coinBonus whatever the wave.
  float wave = static_cast<float>(gm->waveCount + 1);
  float amount = 0;
  switch (kind()) {
    case EnemyType::melee: amount = gm->coinBonus; break;
    case EnemyType::tank: amount = gm->coinBonus * wave * 3; break;
    case EnemyType::shotgun: amount = gm->coinBonus * wave * 5; break;
    case EnemyType::shooter: amount = gm->coinBonus * wave * 10; break;
    case EnemyType::sniper: amount = gm->coinBonus * wave * 6; break;
    case EnemyType::boss: amount = gm->coinBonus * wave * 12; break;
    case EnemyType::specialMelee: amount = 0; break;
  }
  CreditCoins(WithCardCoinFactors(amount));
}

}  // namespace th
