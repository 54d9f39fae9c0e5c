#include "combat/PlayerHealth.h"

#include <algorithm>
#include <cstdio>

#include "cards/CardManager.h"
#include "combat/Bullet.h"
#include "combat/EnemyMove.h"
#include "platform/Collider.h"
#include "platform/Engine.h"
#include "platform/Rigidbody.h"
#include "platform/SaturatingMath.h"
#include "platform/Scene.h"
#include "platform/WidgetAccess.h"
#include "run/GameManager.h"
#include "screens/UIManager.h"
#include "services/SoundManager.h"
#include "upgrades/UpgradeEffects.h"
#include "upgrades/UpgradeManager.h"
#include "upgrades/UpgradeNumberFormat.h"
#include "upgrades/UpgradePanelUI.h"

namespace th {
namespace {

// A float in its default text form, as the health maximum is shown (up to 7 significant digits).
std::string General(float v) { return UpgradeNumberFormat::Float(v); }

std::string TwoDecimals(float v) {
  // The largest float prints 39 digits before the point; with a sign, the point, two decimals and
  // the closing null that makes 44 characters, so 48 is enough.
  char buf[48];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
  return buf;
}

bool HitsIgnored() {
  CardManager* cm = CardManager::instance.get();
  return cm && cm->ankhShielded && cm->wingShielded;
}

}  // namespace

// One form throughout, from the first frame on; a tower that is down (its last chance
// running) reads 0, whatever the stored health is.
std::string PlayerHealth::HealthText(float current, float max) {
  return TwoDecimals(std::max(0.0f, current)) + "/" + General(max);
}

double PlayerHealth::ValueOf(ItemEffect e) const {
  const UpgradeManager* u = um.get();
  return u ? u->ValueOf(e) : 0.0;
}

void PlayerHealth::Start() {
  um = UpgradeManager::instance;
  uim = UIManager::instance;
  // The maximum health (the tower starts full) and the defences the upgrades and cards give.
  EffectTargets t = EffectTargets::OfScene();
  t.tower = this;
  UpgradeEffects::ApplyAll(EffectHolder::Tower, t);
  if (Image* bar = ImageOf(healthBar)) bar->fillAmount = maxHeatlh > 0 ? currentHealth / maxHeatlh : 0.0f;
  if (uim) SetText(uim->txtHealthAmount, HealthText(currentHealth, maxHeatlh));
  canShowHurtFrame = true;
}

// At full health the timer stands still rather than resetting, so a part of a second already
// counted shortens the wait after the next wound.
void PlayerHealth::FixedUpdate() {
  if (currentHealth < maxHeatlh) HealthRegenerate();
}

void PlayerHealth::ShowHealth() {
  if (Image* bar = ImageOf(healthBar)) bar->fillAmount = maxHeatlh > 0 ? currentHealth / maxHeatlh : 0.0f;
  UIManager* ui = uim ? uim.get() : UIManager::instance.get();
  if (ui) SetText(ui->txtHealthAmount, HealthText(currentHealth, maxHeatlh));
}

void PlayerHealth::CapHealth() { currentHealth = std::min(currentHealth, maxHeatlh); }

void PlayerHealth::HealthRegenerate() {
  perSecondChecker += Time().fixedDeltaTime();
  if (perSecondChecker < 1) return;
  currentHealth += static_cast<float>(ValueOf(ItemEffect::Regeneration));
  if (CardManager::CardActive(3)) currentHealth += 0.2f;
  CapHealth();
  ShowHealth();
  perSecondChecker = 0;
}

void PlayerHealth::LifeSteal() {
  if (!(currentHealth < maxHeatlh)) return;
  currentHealth += static_cast<float>(ValueOf(ItemEffect::LifeSteal) * 0.05);
  CapHealth();
  ShowHealth();
}

void PlayerHealth::TakeMedkit() {
  GameManager* gm = GameManager::instance.get();
  float factor = gm ? gm->firstaidFactor : 0.0f;
  // The factor is a percentage of the maximum, not of the health lost: 20 with a maximum of 150
  // heals 30.
  currentHealth += maxHeatlh * factor / 100;
  CapHealth();
  ShowHealth();
}

void PlayerHealth::RestoreHealth() {
  currentHealth = maxHeatlh;
  ShowHealth();
}

void PlayerHealth::TakeDamage(float damage) {
  GameManager* gm = GameManager::instance.get();
  // Once the tower has fallen, fire still in the air changes nothing: the last
  // chance (or the game over) is already under way and must not start again.
  if (gm && gm->isGameOver) return;
  // Once the battle has been ended from the settings the run is over too: the enemies still
  // moving behind the game-over panel neither bring the tower down nor earn it a revive.
  UIManager* ui = uim ? uim.get() : UIManager::instance.get();
  if (ui && ui->GameoverStarted()) return;

  if (canShowHurtFrame && ui) ui->StartRoutine(ui->HurtPanel());

  // The defences take a fixed amount off every hit; a hit smaller than that does nothing.
  float taken = damage - defensePercent / 100 - absDefense / 100;
  currentHealth -= std::max(0.0f, taken);
  ShowHealth();
  if (currentHealth > 0) return;

  // Death defy: a roll of 0 always defies.
  int roll = Rng().Range(0, 101);
  if (deathDefyChance >= static_cast<float>(roll)) {
    currentHealth += damage;
    ShowHealth();
    return;
  }

  // The ankh lifts the tower by half its maximum; a hit so deep that half is not enough to bring
  // it above zero is beyond the ankh, and the tower falls with the ankh still unused.
  CardManager* cm = CardManager::instance.get();
  const float ankhLift = static_cast<float>(TruncateToInt(maxHeatlh) / 2);
  if (cm && cm->IsActive(19) && cm->canUseAnkhPower && currentHealth + ankhLift > 0) {
    cm->StartRoutine(cm->AnkhShieldRoutine());
    currentHealth += ankhLift;
    CapHealth();
    ShowHealth();
    return;
  }

  if (!gm) return;
  gm->isGameOver = true;
  // The wave reached is the run's record from this moment, whatever follows: a page closed
  // during the countdown keeps it.
  gm->CheckIfHighestWaveReached();
  if (!gm->lastChanceUsed) {
    StartRoutine(LastChanceRoutine());
    return;
  }
  PlayerDeath();
}

void PlayerHealth::OnTriggerEnter(Collider* other) {
  GameObject* o = other->gameObject();
  if (o->tag == "enemyShootRadius") {
    // A ranged enemy has come within shooting range of the tower.
    if (auto* move = o->GetComponentInParent<EnemyMove>()) move->canAttack = true;
  } else if (o->tag == "bulletEnemy") {
    GameManager* gm = GameManager::instance.get();
    Bullet* shot = o->GetComponent<Bullet>();
    if (gm && shot) {
      const Template* fx =
          shot->bulletType == BulletType::enemyTankBullet ? gm->towerTankBlastFX : gm->towerHitsmallFX;
      if (fx) scene().Destroy(scene().Instantiate(*fx, o->position()), 2.0);
    }
    // The shields spare only the health. The impact effect is played and the shot removed either
    // way, so a shot cannot strike twice.
    if (shot && !HitsIgnored()) TakeDamage(shot->damage);
    scene().Destroy(o);
  }
}

Routine PlayerHealth::LastChanceRoutine() {
  UIManager* ui = uim ? uim.get() : UIManager::instance.get();
  Ref<GameObject> panel = ui ? ui->panelLastChance : Ref<GameObject>();
  SetShown(panel, true);
  Time().timeScale = UIManager::kLastChanceSpeed;
  // The countdown label is the fourth child of the panel's first child.
  Ref<GameObject> countdown = panel ? panel->FindByPath({0, 3}) : nullptr;
  SetText(countdown, "5");
  static constexpr const char* kCount[] = {"4", "3", "2", "1"};
  for (const char* n : kCount) {
    co_await WaitForSeconds(1);
    SetText(countdown, n);
  }
  co_await WaitForSeconds(1);
  GameManager* gm = GameManager::instance.get();
  if (gm && !gm->lastChanceUsedAdWatched) PlayerDeath();
}

// The flag is raised before anything else, so a second call cannot repeat the collapse or open the
// game-over screen again.
void PlayerHealth::PlayerDeath() {
  if (towerDestroyed_) return;
  towerDestroyed_ = true;
  UIManager* ui = uim ? uim.get() : UIManager::instance.get();
  if (ui) SetShown(ui->panelLastChance, false);
  DestroyTower();
  if (ui) ui->StartGameover(true);
  if (UpgradePanelUI* panel = UpgradePanelUI::instance.get()) SetShown(panel->upgradePanelParent, false);
}

void PlayerHealth::DestroyTower() {
  GameManager* gm = GameManager::instance.get();
  if (!gm) return;
  for (const Ref<GameObject>& part : gm->tower1Parts) {
    // A Rigidbody hands the part over to physics, which makes the tower fall apart. A part that
    // already has one keeps it.
    if (part && !part->GetComponent<Rigidbody>()) part->AddComponent<Rigidbody>();
  }
  if (gm->towerHitBigFX && gm->towerBase) {
    scene().Destroy(scene().Instantiate(*gm->towerHitBigFX, gm->towerBase->position()), 2.0);
  }
  if (UIManager::instance && UIManager::instance->canVibrate) Vibration().Vibrate(20);
  if (SoundManager* sm = SoundManager::Instance.get()) sm->PlaySFX(sm->towerDestroy);
}

}  // namespace th
