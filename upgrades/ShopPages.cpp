/*
 * Turns a category and an item index into the scene objects of that item's row and button, then
 * writes the shop's answers on them. SetCategory has to fill a category first, since the lookups
 * walk the groups and button list it stored. Lookups give nullptr for a missing group, row or
 * button, and ChildOf passes that nullptr down a chain. Prices, completion and offers are asked of
 * UpgradeShop at each write, so no label state is kept here.
 */
#include "upgrades/ShopPages.h"

#include "platform/Button.h"
#include "platform/Label.h"
#include "platform/Tweens.h"
#include "platform/WidgetAccess.h"
#include "platform/WidgetEffects.h"
#include "upgrades/UpgradeManager.h"
#include "upgrades/UpgradeNumberFormat.h"

namespace th {
namespace {

GameObject* ChildOf(GameObject* o, int i) { return o ? o->GetChild(i) : nullptr; }

}  // namespace

// Stores pointers to the caller's fields, not copies, so objects assigned to those fields later
// are found, and the fields must outlive this object. The category indexes fixed arrays unchecked
// and must be 0, 1 or 2.
void ShopPages::SetCategory(int category, std::vector<const Ref<GameObject>*> groups,
                            std::vector<Ref<GameObject>>* buttons) {
  groups_[category] = std::move(groups);
  buttons_[category] = buttons;
}

GameObject* ShopPages::Group(int category, int g) const {
  const std::vector<const Ref<GameObject>*>& groups = groups_[category];
  return g >= 1 && g <= static_cast<int>(groups.size()) ? groups[g - 1]->get() : nullptr;
}

// Two items share a group, so the remainder picks the child: item 5 sits in group 3 as child 1,
// item 4 in the same group as child 0.
GameObject* ShopPages::Row(int category, int i) const {
  return i >= 0 ? ChildOf(Group(category, UpgradeManager::GroupOfItem(i)), i % 2) : nullptr;
}

GameObject* ShopPages::Button(int category, int i) const {
  const std::vector<Ref<GameObject>>* buttons = buttons_[category];
  return buttons && i >= 0 && i < static_cast<int>(buttons->size()) ? (*buttons)[i].get() : nullptr;
}

GameObject* ShopPages::NameLabel(GameObject* row) { return ChildOf(row, 0); }
GameObject* ShopPages::ValueLabel(GameObject* row) { return ChildOf(row, 1); }
GameObject* ShopPages::PriceLabel(GameObject* row) { return ChildOf(ChildOf(row, 2), 0); }

void ShopPages::WriteStartLabels(const UpgradeManager& u, const UpgradeShop& shop) const {
  for (int c = 0; c < 3; ++c) {
    // Stops at whichever ends first, the places on the pages or the catalogue's items: six groups
    // give room for items 0 to 11.
    for (int i = 0; i < 2 * GroupCount(c) && i < u.ItemCount(c); ++i) {
      GameObject* row = Row(c, i);
      if (!row) continue;
      SetText(NameLabel(row), u.Names(c)[i]);
      SetText(ValueLabel(row), u.Data(c)[i].label.Written(u.ShownValue(c, i)));
      SetText(PriceLabel(row), shop.Complete(c, i) ? "MAX" : UpgradeNumberFormat::Double(shop.Price(c, i)));
    }
  }
}

// Uses labelAfterPurchase where the start labels use label, so the two texts of one value may
// differ. The index must be a real item of the category, as Data is indexed unchecked.
void ShopPages::WriteBought(const UpgradeManager& u, const UpgradeShop& shop, int category, int i) const {
  GameObject* row = Row(category, i);
  SetText(ValueLabel(row), u.Data(category)[i].labelAfterPurchase.Written(u.ShownValue(category, i)));
  SetText(PriceLabel(row), shop.Complete(category, i) ? "MAX" : UpgradeNumberFormat::Double(shop.Price(category, i)));
}

UpgradeShop::Offer ShopPages::ShowOffer(const UpgradeShop& shop, int category, int i) const {
  const UpgradeShop::Offer offer = shop.OfferOf(category, i);
  GameObject* button = Button(category, i);
  // The th:: is needed because the member function Button hides the component type of that name
  // inside this class.
  if (auto* b = button ? button->GetComponent<th::Button>() : nullptr) {
    b->interactable = offer == UpgradeShop::Offer::Affordable;
  }
  GameObject* textObject = ChildOf(button, 0);
  // Only TooDear takes the category's red; a complete item stays white although its button is
  // disabled.
  if (auto* text = textObject ? textObject->GetComponent<Label>() : nullptr) {
    text->color = offer == UpgradeShop::Offer::TooDear ? UnaffordableColour(category) : kAffordable;
  }
  if (offer == UpgradeShop::Offer::Max) SetText(PriceLabel(Row(category, i)), "MAX");
  return offer;
}

// Groups that are open are left untouched, so one hidden here stays hidden until other code shows
// it.
void ShopPages::HideLockedGroups(int category, int unlockCount) const {
  for (int g = 1; g <= GroupCount(category); ++g) {
    const bool shown = category == 0   ? UpgradeManager::AtkGroupShown(g, unlockCount)
                       : category == 1 ? UpgradeManager::DefGroupShown(g, unlockCount)
                                       : UpgradeManager::UtilGroupShown(g, unlockCount);
    if (!shown) SetShown(Group(category, g), false);
  }
}

void ShopPages::OpenTab(const std::array<GameObject*, 3>& tabs, const std::array<GameObject*, 3>& pages, int chosen,
                        float scale) {
  for (int t = 0; t < 3; ++t) {
    const bool selected = t == chosen;
    Tweens::ScaleY(tabs[t], selected ? scale : 1.0f, 0.1f);
    SetShown(pages[t], selected);
    if (GameObject* shineHolder = ChildOf(tabs[t], 0)) {
      if (auto* shine = shineHolder->GetComponent<ShineEffect>()) shine->SetEnabled(selected);
    }
  }
}

}  // namespace th
