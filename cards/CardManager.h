#pragma once
// The card state of the whole game: the catalogue's display data, which cards
// are unlocked and equipped (loaded from the saved state at creation), and the
// state of the cards that act on timers of their own.
#include <algorithm>
#include <string>
#include <vector>

#include "platform/Component.h"
#include "platform/Entity.h"
#include "platform/GameObject.h"
#include "cards/CardModifier.h"
#include "platform/Routine.h"
#include "run/SavedState.h"

namespace th {

class CardManager : public Component {
 public:
  static inline Ref<CardManager> instance;

  std::vector<std::string> cardName;
  std::vector<std::string> cardImg;  // sprite names
  std::vector<std::string> cardDesc;
  std::vector<std::string> cardTypeStr;
  // What each card does to the values the upgrade items feed (data/cards.json), index-aligned.
  std::vector<std::vector<CardModifier>> cardModifiers;

  std::string cardStatusKey = SavedState::kCardStatus;
  std::vector<int> cardUnlockStatus;
  std::string cardActiveStatusKey = SavedState::kCardActiveStatus;
  std::vector<int> cardActiveStatus;
  std::string slotFillStatusKey = SavedState::kSlotFillStatus;
  std::string currentCardKey = SavedState::kCurrentCard;

  Ref<GameObject> quicksandFX;
  Ref<GameObject> lightningBall;
  bool plasmaShot = false;
  int critEnergyChance = 15;
  Ref<GameObject> deathRay;
  float deathRayOnTime = 0;
  float deathRayTimeMax = 3;
  float deathRayDelay = 0;
  float deathRayDelayMax = 12;
  bool stunShot = false;
  Ref<GameObject> capacitorFX;
  bool usingCapacitorPower = false;
  Ref<GameObject> ankhShield;
  bool canUseAnkhPower = false;
  bool ankhShielded = false;
  Ref<GameObject> wingParent;
  bool wingShielded = false;

  static constexpr int kCardCount = 21;

  const char* ClassName() const override { return "CardManager"; }
  void Awake() override;

  void GetCardStatus();
  void GetCardActiveStatus();

  // The cards with timers of their own.
  // One fixed step of the death ray (card 16): on for deathRayTimeMax, then off
  // for deathRayDelayMax, over and over; the run controller calls it every fixed
  // step of a run.
  void DeathRayRoutine();
  // The ankh shield (card 19) after the ankh has saved the tower: up for 10 game
  // seconds. Start with StartRoutine(AnkhShieldRoutine()).
  Routine AnkhShieldRoutine();
  // The capacitor (card 18): double damage while on.
  void CapacitorOn();
  void CapacitorOff();
  // Switches the capacitor on 25 game seconds after it starts; never cancelled,
  // so an earlier delay still fires at its own time. Start with
  // StartRoutine(StartCapacitorAfterDelay()).
  Routine StartCapacitorAfterDelay();

  // Card n acts while equipped.
  bool IsActive(int card) const {
    return card >= 0 && card < static_cast<int>(cardActiveStatus.size()) && cardActiveStatus[card] == 1;
  }
  // Whether card n is equipped, for any caller that may run without a card state.
  static bool CardActive(int card) { return instance && instance->IsActive(card); }

  // Calls f with every modifier of a value that an equipped card holds, in card order.
  template <class F>
  void ForEachModifier(ItemEffect stat, F&& f) const {
    const int n = static_cast<int>(std::min(cardModifiers.size(), cardActiveStatus.size()));
    for (int card = 0; card < n; ++card) {
      if (cardActiveStatus[card] != 1) continue;
      for (const CardModifier& m : cardModifiers[card]) {
        if (m.stat == stat) f(m);
      }
    }
  }
};

}  // namespace th
