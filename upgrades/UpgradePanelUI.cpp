#include "upgrades/UpgradePanelUI.h"

#include <cstdio>

#include "combat/PlayerHealth.h"
#include "combat/PlayerShoot.h"
#include "combat/PlayerShootRadius.h"
#include "platform/AdService.h"
#include "platform/AutoRotate.h"
#include "platform/Camera.h"
#include "platform/Engine.h"
#include "platform/ParticleEffect.h"
#include "platform/SaturatingMath.h"
#include "platform/Scene.h"
#include "platform/Tweens.h"
#include "platform/WidgetAccess.h"
#include "platform/WidgetEffects.h"
#include "run/GameManager.h"
#include "screens/UIManager.h"
#include "services/AnalyticsService.h"
#include "services/SoundManager.h"
#include "upgrades/UpgradeManager.h"
#include "upgrades/UpgradeNumberFormat.h"
#include "upgrades/UpgradeSlot.h"

namespace th {
namespace {

// How an item's value label reads: a number format with an optional text before
// and after it. Each item has one form at start-up and one after a purchase.
enum class Fmt : uint8_t { Whole, Double, Float };
struct LabelForm {
  Fmt fmt;
  const char* before;
  const char* after;
};
struct ItemForms {
  LabelForm atStart, afterPurchase;
};

constexpr ItemForms Same(LabelForm f) { return {f, f}; }
constexpr LabelForm W(const char* after = "") { return {Fmt::Whole, "", after}; }
constexpr LabelForm D(const char* after = "") { return {Fmt::Double, "", after}; }
constexpr LabelForm F(const char* after = "") { return {Fmt::Float, "", after}; }
constexpr LabelForm XD() { return {Fmt::Double, "x", ""}; }
constexpr LabelForm XF() { return {Fmt::Float, "x", ""}; }

constexpr ItemForms kAtkForms[] = {
    Same(W()),        Same(F()),      Same(D("%")), {XF(), XD()},   Same(D("m")),   Same(D("%/m")),
    Same(D("%")),     Same(D()),      Same(D("%")), Same(D("sec")), Same(D("%")),   Same(D()),
};
constexpr ItemForms kDefForms[] = {
    Same(W()),          Same(F("/秒")),  Same(F("%")), Same(F()),      Same(W("%")), Same(F("%")),
    Same(W("%")),       Same(F()),       Same(W()),    Same(F()),      {W(), F()},   Same(F("sec")),
    {W("%"), F("%")},   Same(F("%")),    Same(W()),    {F("%"), W()},
};
constexpr ItemForms kUtilForms[] = {
    Same(XD()),   Same(D()),    Same(XD()),   Same(D()),    Same(D("%")),
    Same(D("%")), Same(D("%")), Same(D("%")), Same(D("%")), Same(D("%")),
};

template <size_t N>
const ItemForms& FormsOf(const ItemForms (&table)[N], int i) {
  // Items beyond the index table (extra assets) read as plain doubles.
  static constexpr ItemForms kPlain = Same(D());
  return i >= 0 && i < static_cast<int>(N) ? table[i] : kPlain;
}

std::string Written(const LabelForm& form, double v) {
  std::string number;
  switch (form.fmt) {
    case Fmt::Whole: number = UpgradeNumberFormat::Whole(v); break;
    case Fmt::Double: number = UpgradeNumberFormat::Double(v); break;
    case Fmt::Float: number = UpgradeNumberFormat::Float(v); break;
  }
  return form.before + number + form.after;
}

// The fire interval the attack item 1 buys: the asset's start value is not used.
float FireInterval(const UpgradeManager& u) {
  float rate = static_cast<float>(1.75 - 0.5 * u.atkValueInc[1] * u.atkLevels[1]);
  return rate > 0 ? rate : 0.25f;
}

int ListSize(const std::vector<double>& v) { return static_cast<int>(v.size()); }

// A buy button's text label (its child 0).
Label* ButtonLabel(const Ref<GameObject>& button) {
  GameObject* text = button ? button->GetChild(0) : nullptr;
  return text ? text->GetComponent<Label>() : nullptr;
}

// An upgrade purchase's effect object at the tower, gone again after 2 s.
[[maybe_unused]] void SpawnUpgradeFX(Scene& scene, const Template* fx, GameObject* at) {
  if (!fx || !at) return;
  scene.Destroy(scene.Instantiate(*fx, at->position()), 2.0);
}
// A scene that gives the effect as a placed object instead of a template: play it at the tower.
[[maybe_unused]] void SpawnUpgradeFX(Scene&, const Ref<GameObject>& fx, GameObject* at) {
  if (!fx || !at) return;
  fx->SetPosition(at->position());
  fx->SetActive(true);
  if (auto* p = fx->GetComponent<ParticleEffect>()) p->Play();
}

}  // namespace

void UpgradePanelUI::Awake() { instance = this; }

void UpgradePanelUI::Start() {
  um = UpgradeManager::instance;
  gm = GameManager::instance;
  if (gm && gm->player) {
    ps = gm->player->GetComponent<PlayerShoot>();
    ph = gm->player->GetComponent<PlayerHealth>();
  }
  Bind(btnOpenAtk, [this] { OpenAtk(); });
  Bind(btnOpenDef, [this] { OpenDef(); });
  Bind(btnOpenUtil, [this] { OpenUtil(); });
  if (!um) return;  // a scene without the catalogue has nothing to show
  um->GetUpgradeLevel();
  GetUpgradeStats();
  GetUpgradeCostStatus();
  GetUpgradeUnlockStatus();
  OpenAtk();
  BindCategory(Category::Atk);
  BindCategory(Category::Def);
  BindCategory(Category::Util);
}

void UpgradePanelUI::BindCategory(Category c) {
  std::vector<Ref<GameObject>>& buy = Buttons(c);
  std::vector<Ref<GameObject>>& adv = AdButtons(c);
  const int type = static_cast<int>(c);
  auto attachSlot = [type](const Ref<GameObject>& button, int i) {
    if (!button) return;
    UpgradeSlot* slot = button->AddComponent<UpgradeSlot>();
    slot->slotID = i;
    slot->upgradeType = type;
  };
  for (int i = 0; i < static_cast<int>(buy.size()); ++i) {
    Bind(buy[i], [this, c, i] { Purchase(c, i, false, false); });
    attachSlot(buy[i], i);
    if (i < static_cast<int>(adv.size())) {
      Bind(adv[i], [this, c, i] { Purchase(c, i, false, true); });
      attachSlot(adv[i], i);
    }
  }
}

// ---- Tabs ----

void UpgradePanelUI::OpenAtk() { OpenTab(0); }
void UpgradePanelUI::OpenDef() { OpenTab(1); }
void UpgradePanelUI::OpenUtil() { OpenTab(2); }

void UpgradePanelUI::OpenTab(int tab) {
  const Ref<GameObject>* buttons[] = {&btnOpenAtk, &btnOpenDef, &btnOpenUtil};
  const Ref<GameObject>* pages[] = {&parentAtk, &parentDef, &parentUtil};
  for (int t = 0; t < 3; ++t) {
    const bool chosen = t == tab;
    Tweens::ScaleY(buttons[t]->get(), chosen ? 1.075f : 1.0f, 0.1f);
    SetShown(*pages[t], chosen);
    if (GameObject* button = buttons[t]->get()) {
      if (GameObject* shineHolder = button->GetChild(0)) {
        if (auto* shine = shineHolder->GetComponent<ShineEffect>()) shine->SetEnabled(chosen);
      }
    }
  }
}

// ---- Labels ----

void UpgradePanelUI::GetUpgradeStats() {
  WriteStartLabels(Category::Atk);
  WriteStartLabels(Category::Def);
  WriteStartLabels(Category::Util);
  // Six orbs owned from earlier runs, or an item already at its cap: complete from the start.
  for (Category c : {Category::Atk, Category::Def, Category::Util}) {
    const int n = static_cast<int>(Buttons(c).size());
    for (int i = 0; i < n; ++i) {
      if (Complete(c, i)) ShowMax(c, i);
    }
  }
}

void UpgradePanelUI::WriteStartLabels(Category c) {
  const UpgradeManager& u = *um;
  const std::vector<std::string>& names = c == Category::Atk   ? u.atkNames
                                          : c == Category::Def ? u.defNames
                                                               : u.utilNames;
  const int groups = c == Category::Atk ? 6 : c == Category::Def ? 8 : 5;
  for (int k = 0; k < 2 * groups && k < static_cast<int>(names.size()); ++k) {
    GameObject* row = RowOf(c, k);
    if (!row) continue;
    SetText(row->GetChild(0), names[k]);
    SetText(PriceLabel(row), UpgradeNumberFormat::Double(PriceInGame(c, k)));
    double shown = 0;
    const ItemForms* forms = nullptr;
    switch (c) {
      case Category::Atk:
        // The fire interval is shown as the rate it gives, not as the asset's value.
        shown = k == 1 ? 1 + 2 * u.atkValueInc[1] * u.atkLevels[1] : u.AtkValue(k);
        forms = &FormsOf(kAtkForms, k);
        break;
      case Category::Def:
        shown = u.DefValue(k);
        forms = &FormsOf(kDefForms, k);
        break;
      case Category::Util:
        shown = u.UtilValue(k);
        forms = &FormsOf(kUtilForms, k);
        break;
    }
    SetText(ValueLabel(row), Written(forms->atStart, shown));
  }
}

GameObject* UpgradePanelUI::PriceLabel(GameObject* row) {
  GameObject* holder = row ? row->GetChild(2) : nullptr;
  return holder ? holder->GetChild(0) : nullptr;
}

// ---- Affordability ----

void UpgradePanelUI::GetUpgradeCostStatus() {
  if (!um || !gm) return;
  RefreshCategory(Category::Atk);
  RefreshCategory(Category::Def);
  RefreshCategory(Category::Util);
}

void UpgradePanelUI::RefreshCategory(Category c) {
  const std::vector<double>& valueList = c == Category::Atk   ? um->atkValue
                                         : c == Category::Def ? um->defValue
                                                              : um->utilValue;
  std::vector<Ref<GameObject>>& buy = Buttons(c);
  std::vector<Ref<GameObject>>& adv = AdButtons(c);
  const Color unaffordable = c == Category::Atk ? kAtkUnaffordable : kUnaffordable;
  const double balance = gm->coinAmount;
  for (int i = 0; i < static_cast<int>(buy.size()) && i < ListSize(valueList); ++i) {
    const bool affordable = PriceInGame(c, i) <= balance;
    const Ref<GameObject> adButton = i < static_cast<int>(adv.size()) ? adv[i] : Ref<GameObject>();
    if (Complete(c, i)) {
      ShowMax(c, i);
      continue;
    }
    if (Button* b = ButtonOf(buy[i])) b->interactable = affordable;
    if (Label* l = ButtonLabel(buy[i])) l->color = affordable ? kAffordable : unaffordable;
    SetShown(buy[i], affordable);
    SetShown(adButton, !affordable);
  }
}

// ---- Unlocked groups ----

void UpgradePanelUI::GetUpgradeUnlockStatus() {
  if (!um) return;
  um->atkUnlockCount = th::Save().GetInt(um->atkUnlockedKey, 0);
  um->defUnlockCount = th::Save().GetInt(um->defUnlockedKey, 0);
  um->utilUnlockCount = th::Save().GetInt(um->utilUnlockedKey, 0);
  // Only hides: a group the count opens keeps the visibility the scene gave it.
  auto atk = atkGroups();
  for (int g = 1; g <= static_cast<int>(atk.size()); ++g) {
    if (!UpgradeManager::AtkGroupShown(g, um->atkUnlockCount)) SetShown(*atk[g - 1], false);
  }
  auto def = defGroups();
  for (int g = 1; g <= static_cast<int>(def.size()); ++g) {
    if (!UpgradeManager::DefGroupShown(g, um->defUnlockCount)) SetShown(*def[g - 1], false);
  }
  auto util = utilGroups();
  for (int g = 1; g <= static_cast<int>(util.size()); ++g) {
    if (!UpgradeManager::UtilGroupShown(g, um->utilUnlockCount)) SetShown(*util[g - 1], false);
  }
}

// ---- Purchases ----

void UpgradePanelUI::UpgradeAttack(int i, bool free, bool ad) { Purchase(Category::Atk, i, free, ad); }
void UpgradePanelUI::UpgradeDefense(int i, bool free, bool ad) { Purchase(Category::Def, i, free, ad); }
void UpgradePanelUI::UpgradeUtil(int i, bool free, bool ad) { Purchase(Category::Util, i, free, ad); }

void UpgradePanelUI::Purchase(Category c, int i, bool free, bool ad) {
  if (!um || !gm) return;
  const std::vector<double>& valueList = c == Category::Atk   ? um->atkValue
                                         : c == Category::Def ? um->defValue
                                                              : um->utilValue;
  if (i < 0 || i >= ListSize(valueList)) return;
  // A complete item (six orbs, or a value at its cap): no coins, no advertisement, no free level.
  if (Complete(c, i)) {
    ShowMax(c, i);
    return;
  }
  const double price = PriceInGame(c, i);
  if (price > gm->coinAmount && !free && !ad) return;
  if (free && !ad) {
    Upgrade(c, i);
    return;
  }
  if (!free && !ad) {
    gm->TakeCoin(static_cast<float>(price));
    // Compares the balance left with the price just paid, not with the next one.
    GetUpgradeCostStatus();
    if (price > gm->coinAmount) {
      std::vector<Ref<GameObject>>& buy = Buttons(c);
      if (i < static_cast<int>(buy.size()) && buy[i]) {
        if (auto* slot = buy[i]->GetComponent<UpgradeSlot>()) slot->held = false;
      }
    }
    Upgrade(c, i);
    return;
  }
  RequestAdUpgrade(c, i);
}

void UpgradePanelUI::RequestAdUpgrade(Category c, int i) {
  UIManager* ui = UIManager::instance.get();
  AdService& ads = th::Ads();
  if (!ads.rewardLock) {
    upgradeIndex = i;
    SoundManager::SetCanPlaySound(false);
    if (ui) ui->BtnPause();
    AdService::Completion done;
    switch (c) {
      case Category::Atk: done = [this](bool s) { OnFinishAdUpgradeAtkSkill(s); }; break;
      case Category::Def: done = [this](bool s) { OnFinishAdUpgradeDefSkill(s); }; break;
      case Category::Util: done = [this](bool s) { OnFinishAdUpgradeUtilSkill(s); }; break;
    }
    if (ads.RequestRewarded(id(), std::move(done), "none") == AdService::kShown) return;
    if (ui) ui->BtnPause();
    SoundManager::SetCanPlaySound(true);
  }
  if (ui) ui->ShowAdNotLoaded();
}

void UpgradePanelUI::OnFinishAdUpgradeAtkSkill(bool Success) {
  FinishAdUpgrade(Category::Atk, Success, "OnFinishAdUpgradeAtkSkill");
}
void UpgradePanelUI::OnFinishAdUpgradeDefSkill(bool Success) {
  FinishAdUpgrade(Category::Def, Success, "OnFinishAdUpgradeDefSkill");
}
void UpgradePanelUI::OnFinishAdUpgradeUtilSkill(bool Success) {
  FinishAdUpgrade(Category::Util, Success, "OnFinishAdUpgradeUtilSkill");
}

void UpgradePanelUI::FinishAdUpgrade(Category c, bool success, const char* placement) {
  AnalyticsService::VideoAdsWatched("rewarded", placement, success ? "watched" : "didn't finish");
  if (UIManager* ui = UIManager::instance.get()) ui->BtnPause();
  SoundManager::SetCanPlaySound(true);
  if (success) {
    // The item may have been completed while the advertisement played (a free level at a wave).
    if (!Complete(c, upgradeIndex)) Upgrade(c, upgradeIndex);
  }
  th::Ads().rewardLock = true;
}

// ---- The effect of one purchase ----

void UpgradePanelUI::UpgradeAtk(int i) { Upgrade(Category::Atk, i); }
void UpgradePanelUI::UpgradeDef(int i) { Upgrade(Category::Def, i); }
void UpgradePanelUI::UpgradeUtil(int i) { Upgrade(Category::Util, i); }

void UpgradePanelUI::PurchaseFeedback() {
  if (UIManager::instance && UIManager::instance->canVibrate) th::Vibration().Vibrate(10);
  SoundManager::Play(&SoundManager::upgradeSkill);
  if (gm) SpawnUpgradeFX(scene(), gm->upgradeFX, gm->player.get());
}

void UpgradePanelUI::Upgrade(Category c, int i) {
  if (!um) return;
  UpgradeManager& u = *um;
  const std::vector<double>& valueList = c == Category::Atk   ? u.atkValue
                                         : c == Category::Def ? u.defValue
                                                              : u.utilValue;
  if (i < 0 || i >= ListSize(valueList)) return;
  PurchaseFeedback();
  double shown = 0;
  const ItemForms* forms = nullptr;
  switch (c) {
    case Category::Atk:
      UpgradeManager::RaiseLevel(u.atkLevels[i]);
      UpgradeManager::RaiseLevel(u.atkLevelsTemp[i]);
      ApplyAtk(i);
      shown = i == 1 ? 1 + 2 * u.atkValueInc[1] * u.atkLevels[1] : u.AtkValue(i);
      forms = &FormsOf(kAtkForms, i);
      break;
    case Category::Def:
      UpgradeManager::RaiseLevel(u.defLevels[i]);
      UpgradeManager::RaiseLevel(u.defLevelsTemp[i]);
      if (i == kOrbItem) {
        BuyOrb();  // writes its own labels
        return;
      }
      ApplyDef(i);
      shown = u.DefValue(i);
      forms = &FormsOf(kDefForms, i);
      break;
    case Category::Util:
      UpgradeManager::RaiseLevel(u.utilLevels[i]);
      UpgradeManager::RaiseLevel(u.utilLevelsTemp[i]);
      ApplyUtil(i);
      shown = u.UtilValue(i);
      forms = &FormsOf(kUtilForms, i);
      break;
  }
  GameObject* row = RowOf(c, i);
  SetText(ValueLabel(row), Written(forms->afterPurchase, shown));
  SetText(PriceLabel(row), UpgradeNumberFormat::Double(PriceInGame(c, i)));
  if (Complete(c, i)) ShowMax(c, i);
  if (c == Category::Def && i == 0) RefreshHealthDisplay();
  const bool statsShown = (c == Category::Atk && i == 0) || (c == Category::Def && i == 1) ||
                          (c == Category::Util && (i == 2 || i == 4));
  if (statsShown && UIManager::instance) UIManager::instance->GetPlayerEnemyStats();
}

void UpgradePanelUI::ApplyAtk(int i) {
  const UpgradeManager& u = *um;
  PlayerShoot* gun = ps.get();
  switch (i) {
    case 0:
      if (gun) gun->damage = static_cast<float>(TruncateToInt(u.AtkValue(0)));
      break;
    case 1:
      if (gun) gun->fireRate = FireInterval(u);
      break;
    case 2:
      if (gun) gun->criticalChance = TruncateToInt(u.AtkValue(2));
      break;
    case 3:
      if (gun) gun->criticalFactor = static_cast<float>(u.AtkValue(3));
      break;
    case 4:
      GrowFieldOfView(fovGrowth_, 0.2f, 0.35f);
      if (PlayerShootRadius* range = PlayerShootRadius::instance.get()) {
        GrowScale(rangeGrowth_, range->gameObject(), 0.13f, 0.35f);
      }
      break;
    case 6:
      if (gun) gun->multishotChance = static_cast<float>(u.AtkValue(6));
      break;
    case 7:
      if (gun) gun->multishotTargets = TruncateToInt(u.AtkValue(7));
      break;
    case 8:
      if (gun) gun->rapidFireChance = static_cast<float>(u.AtkValue(8));
      break;
    case 9:
      if (gun) gun->rapidFireDuration = static_cast<float>(u.AtkValue(9));
      break;
    case 10:
      if (gun) gun->bounceshotChance = static_cast<float>(u.AtkValue(10));
      break;
    default: break;  // 5 and 11 act nowhere in play
  }
}

void UpgradePanelUI::ApplyDef(int i) {
  const UpgradeManager& u = *um;
  GameManager& g = *gm;
  PlayerHealth* tower = g.player ? g.player->GetComponent<PlayerHealth>() : nullptr;
  switch (i) {
    case 0:
      if (ph) {
        ph->maxHeatlh = static_cast<float>(TruncateToInt(u.DefValue(0)));
        if (ph->currentHealth > ph->maxHeatlh) ph->currentHealth = ph->maxHeatlh;
      }
      break;
    case 2:
      if (tower) tower->defensePercent = static_cast<float>(u.DefValue(2));
      break;
    case 3:
      if (tower) tower->absDefense = static_cast<float>(u.DefValue(3));
      break;
    case 4: SetShown(g.fence, true); break;
    case 6:
      SetShown(g.knockbackCircle, true);
      g.knockbackChance = static_cast<float>(u.DefValue(6));
      break;
    case 7: g.knockbackDistance = static_cast<float>(2 + u.defValueInc[7] * u.defLevels[7]); break;
    case 8:
      if (g.orbParent) {
        if (auto* spin = g.orbParent->GetComponent<AutoRotate>()) {
          spin->degreesPerSecond = {0, static_cast<float>(2 + u.defValueInc[8] * u.defLevels[8]), 0};
        }
      }
      break;
    case 10: GrowScale(shockwaveGrowth_, g.shockwaveCircle.get(), 0.13f, 0.2f); break;
    case 11: g.shockwaveFrequency = static_cast<float>(u.DefValue(11)); break;
    case 12: g.mineChance = static_cast<float>(u.DefValue(12)); break;
    case 15:
      if (tower) tower->deathDefyChance = static_cast<float>(u.DefValue(15));
      break;
    default: break;  // 1 and 5 are read where they act; 13 and 14 act nowhere
  }
}

void UpgradePanelUI::ApplyUtil(int i) {
  const UpgradeManager& u = *um;
  GameManager& g = *gm;
  const float v = static_cast<float>(u.UtilValue(i));
  switch (i) {
    case 0: g.coinBonus = v; break;
    case 1: g.waveBonus = static_cast<float>(TruncateToInt(u.UtilValue(1))); break;
    case 2: g.thunderBonus = v; break;
    case 3: g.waveThunderBonus = TruncateToInt(u.UtilValue(3)); break;
    case 4: g.freeAtkChance = v; break;
    case 5: g.freeDefChance = v; break;
    case 6: g.freeUtilChance = v; break;
    case 7: g.interestFactor = v; break;
    case 8: g.firstaidFactor = v; break;
    case 9: g.firstaidChance = v; break;
    default: break;
  }
}

// ---- Orbs ----

bool UpgradePanelUI::OrbsFull() const { return gm && gm->orbCount >= kMaxOrbs; }

void UpgradePanelUI::BuyOrb() {
  GameManager& g = *gm;
  if (g.orbCount < kMaxOrbs) {
    if (g.orbCount >= 0 && g.orbCount < static_cast<int>(g.orbObjects.size())) SetShown(g.orbObjects[g.orbCount], true);
    ++g.orbCount;
    th::Save().SetInt(g.orbCountkey, g.orbCount);
    GameObject* row = DefRow(kOrbItem);
    SetText(ValueLabel(row), Written(FormsOf(kDefForms, kOrbItem).afterPurchase, um->DefValue(kOrbItem)));
    SetText(PriceLabel(row), UpgradeNumberFormat::Double(PriceInGame(Category::Def, kOrbItem)));
    if (g.orbCount < kMaxOrbs) return;
  }
  ShowOrbMax();
}

bool UpgradePanelUI::Complete(Category c, int i) const {
  if (c == Category::Def && i == kOrbItem && OrbsFull()) return true;
  return um && um->AtLevelCap(static_cast<int>(c), i);
}

void UpgradePanelUI::ShowMax(Category c, int i) {
  std::vector<Ref<GameObject>>& buy = Buttons(c);
  std::vector<Ref<GameObject>>& adv = AdButtons(c);
  if (i < static_cast<int>(buy.size())) {
    if (Button* b = ButtonOf(buy[i])) b->interactable = false;
    if (Label* l = ButtonLabel(buy[i])) l->color = kAffordable;
    SetShown(buy[i], true);
    // A repeat in progress stops with the last level.
    if (buy[i]) {
      if (auto* slot = buy[i]->GetComponent<UpgradeSlot>()) slot->held = false;
    }
  }
  if (i < static_cast<int>(adv.size())) SetShown(adv[i], false);
  SetText(PriceLabel(RowOf(c, i)), "MAX");
}

// ---- Tower health display ----

void UpgradePanelUI::RefreshHealthDisplay() {
  PlayerHealth* tower = ph.get();
  if (!tower) return;
  if (Image* bar = ImageOf(tower->healthBar)) {
    bar->fillAmount = tower->maxHeatlh != 0 ? tower->currentHealth / tower->maxHeatlh : 0;
  }
  if (UIManager* ui = UIManager::instance.get()) {
    SetText(ui->txtHealthAmount, PlayerHealth::HealthText(tower->currentHealth, tower->maxHeatlh));
  }
}

// ---- Growth animations ----

void UpgradePanelUI::GrowScale(Growth& g, GameObject* object, float step, float duration) {
  if (!object) return;
  Vec3 from = g.tween.IsActive() ? g.target : object->localScale();
  g.tween.Kill();
  g.target = from + Vec3{step, step, step};
  g.tween = Tweens::Scale(object, g.target, duration);
}

void UpgradePanelUI::GrowFieldOfView(Growth& g, float step, float duration) {
  Camera* cam = scene().mainCamera();
  if (!cam) return;
  float from = g.tween.IsActive() ? g.fovTarget : cam->fieldOfView;
  g.tween.Kill();
  g.fovTarget = from + step;
  g.tween = Tweens::FieldOfView(cam, g.fovTarget, duration);
}

// ---- Lookups ----

double UpgradePanelUI::PriceInGame(Category c, int i) const {
  switch (c) {
    case Category::Atk: return um->AtkPriceInGame(i);
    case Category::Def: return um->DefPriceInGame(i);
    case Category::Util: return um->UtilPriceInGame(i);
  }
  return 0;
}

std::vector<Ref<GameObject>>& UpgradePanelUI::Buttons(Category c) {
  return c == Category::Atk ? atkBtns : c == Category::Def ? defBtns : utilBtns;
}
std::vector<Ref<GameObject>>& UpgradePanelUI::AdButtons(Category c) {
  return c == Category::Atk ? atkBtnsAd : c == Category::Def ? defBtnsAd : utilBtnsAd;
}

GameObject* UpgradePanelUI::RowOf(Category c, int i) const {
  return c == Category::Atk ? AtkRow(i) : c == Category::Def ? DefRow(i) : UtilRow(i);
}

std::array<const Ref<GameObject>*, 6> UpgradePanelUI::atkGroups() const {
  return {&atkItemParent1, &atkItemParent2, &atkItemParent3, &atkItemParent4, &atkItemParent5, &atkItemParent6};
}
std::array<const Ref<GameObject>*, 8> UpgradePanelUI::defGroups() const {
  return {&defItemParent1, &defItemParent2, &defItemParent3, &defItemParent4,
          &defItemParent5, &defItemParent6, &defItemParent7, &defItemParent8};
}
std::array<const Ref<GameObject>*, 5> UpgradePanelUI::utilGroups() const {
  return {&utilsItemParent1, &utilsItemParent2, &utilsItemParent3, &utilsItemParent4, &utilsItemParent5};
}

}  // namespace th
