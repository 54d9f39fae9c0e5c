// The cards screen, laid out in its home-screen page (1080 × 1580 reference
// pixels): the slot row at the top, the collection of 21 cards in five columns
// below it, the unlock buttons at the bottom, and the card information panel
// over everything. The templates build exactly the child positions the card
// screen relies on (see cards/CardPanel.h):
//   active slot     child 0 the card face (its picture child 0, its name child 1)
//   collection item child 1 picture, 2 name, 3 rarity dot, 4 border, 5 lock cover,
//                   6 equipped mark, 7 tutorial pointer
//   slot purchase   child 0 price, 1 gem icon, 2 tutorial pointer, 3 plus sign
//   reveal panel    child 0 title, 1 close button, 2 picture, 3 rarity, 4 card body
//                   (its child 0 holds the name, child 0, and the description, child 1)
#include "content/CardsContent.h"

#include <string>

#include "cards/CardPanel.h"
#include "cards/CardSlot.h"
#include "cards/CollectionSlot.h"
#include "content/GridLayout.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/Scene.h"
#include "platform/Template.h"
#include "platform/Widget.h"
#include "platform/WidgetBuilder.h"
#include "screens/ClosePanel.h"

namespace th {
namespace {

using L = WidgetLayout;

const Color kDim{0, 0, 0, 0.7f};
const Color kCaption{0.8f, 0.85f, 0.9f, 1};

// Sizes of the grid cells; the templates are drawn at these sizes.
constexpr Vec2 kSlotCell{160, 180};
constexpr Vec2 kItemCell{196, 180};

void PassTapsThrough(GameObject* o) {
  if (auto* w = o->GetComponent<Widget>()) w->raycastTarget = false;
}

// A hint of the tutorial on a widget: an arrow and its text, hidden until the
// card screen shows it. Taps pass through it to the widget underneath.
GameObject* Pointer(WidgetBuilder& ui, GameObject* parent, const std::string& text) {
  GameObject* hint = ui.AddPanel(parent, "tutorialPointer", L::Anchored({0.5f, 0}, {300, 130}, {0, -120}));
  PassTapsThrough(ui.AddImage(hint, "arrow", L::Anchored({0.5f, 1}, {80, 80}), "icon_hint_arrow")->gameObject());
  ui.AddLabel(hint, "text", L::Anchored({0.5f, 0}, {300, 50}), text, 36, Color::Yellow());
  hint->SetActive(false);
  return hint;
}

GameObject* ActiveSlot(Scene& s) {
  WidgetBuilder ui(s);
  GameObject* slot = ui.AddButton(nullptr, "activeSlot", L::Center(kSlotCell), "slot_empty")->gameObject();
  GameObject* face = ui.AddImage(slot, "face", L::Stretch(6), "card_face")->gameObject();
  ui.AddImage(face, "picture", L::Anchored({0.5f, 1}, {120, 120}, {0, -8}), "")->preserveAspect = true;
  ui.AddLabel(face, "name", L::Anchored({0.5f, 0}, {150, 44}, {0, 4}), "", 36);
  face->SetActive(false);
  slot->AddComponent<CardSlot>();
  return slot;
}

GameObject* CollectionItem(Scene& s, const std::string& rarity) {
  WidgetBuilder ui(s);
  GameObject* item = ui.AddButton(nullptr, "collectionItem", L::Center(kItemCell), "card_frame_" + rarity)->gameObject();
  ui.AddImage(item, "back", L::Stretch(6), "card_back");
  ui.AddImage(item, "picture", L::Anchored({0.5f, 1}, {130, 120}, {0, -8}), "")->preserveAspect = true;
  ui.AddLabel(item, "name", L::Anchored({0.5f, 0}, {188, 44}, {0, 6}), "", 36);
  ui.AddImage(item, "rarity", L::Anchored({0, 1}, {30, 30}, {8, -8}), "rarity_" + rarity);
  PassTapsThrough(ui.AddImage(item, "border", L::Stretch(), "card_border_" + rarity)->gameObject());
  GameObject* lock = ui.AddImage(item, "lock", L::Stretch(6), "white", kDim)->gameObject();
  ui.AddImage(lock, "icon", L::Center({70, 70}), "icon_lock");
  GameObject* equipped = ui.AddImage(item, "equipped", L::Anchored({1, 1}, {48, 48}, {-6, -6}), "icon_check")->gameObject();
  equipped->SetActive(false);
  Pointer(ui, item, "点击装备");
  item->AddComponent<CollectionSlot>();
  return item;
}

GameObject* SlotPurchase(Scene& s) {
  WidgetBuilder ui(s);
  GameObject* slot = ui.AddButton(nullptr, "unlockSlot", L::Center(kSlotCell), "slot_buy")->gameObject();
  ui.AddLabel(slot, "price", L::Anchored({0.5f, 0}, {100, 44}, {20, 10}), "", 36);
  ui.AddImage(slot, "gem", L::Anchored({0.5f, 0}, {40, 40}, {-42, 12}), "icon_gem");
  Pointer(ui, slot, "解锁卡槽");
  ui.AddImage(slot, "plus", L::Anchored({0.5f, 1}, {80, 80}, {0, -30}), "icon_plus");
  return slot;
}

GameObject* RevealPanel(Scene& s) {
  WidgetBuilder ui(s);
  // A backdrop over the whole home screen that stops the taps behind it.
  GameObject* panel = ui.AddImage(nullptr, "newCardUnlocked", L::Stretch(), "white", kDim)->gameObject();
  ui.AddLabel(panel, "title", L::Center({900, 110}, {0, 620}), "获得新卡牌！", 72, Color::Yellow());
  Button* close = ui.AddButton(panel, "btnClose", L::Center({480, 140}, {0, -640}), "btn_green");
  ui.AddLabel(close->gameObject(), "text", L::Stretch(), "确定", 56);
  ui.AddImage(panel, "picture", L::Center({420, 420}, {0, 300}), "")->preserveAspect = true;
  ui.AddLabel(panel, "rarity", L::Center({800, 70}, {0, 40}), "", 44);
  GameObject* body = ui.AddImage(panel, "body", L::Center({860, 400}, {0, -260}), "popup_box")->gameObject();
  GameObject* texts = ui.AddPanel(body, "texts", L::Stretch(24));
  ui.AddLabel(texts, "name", L::Anchored({0.5f, 1}, {800, 80}), "", 56);
  ui.AddLabel(texts, "desc", L::Anchored({0.5f, 1}, {800, 250}, {0, -90}), "", 38);
  panel->AddComponent<ClosePanel>()->btnClose = close->gameObject();
  return panel;
}

// The card screen's templates, made once and kept for the life of the program
// like every other template, so that each scene load's panel can point at them.
struct CardTemplates {
  Template activeSlot{"activeSlot", [](Scene& s) { return ActiveSlot(s); }};
  Template itemGreen{"collectionItem", [](Scene& s) { return CollectionItem(s, "green"); }};
  Template itemYellow{"collectionItemRed", [](Scene& s) { return CollectionItem(s, "yellow"); }};
  Template itemRed{"collectionItemPurple", [](Scene& s) { return CollectionItem(s, "red"); }};
  Template slotPurchase{"unlockCardSlot", [](Scene& s) { return SlotPurchase(s); }};
  Template reveal{"newCardUnlocked", [](Scene& s) { return RevealPanel(s); }};
};

const CardTemplates& Templates() {
  static const CardTemplates templates;
  return templates;
}

GameObject* Grid(WidgetBuilder& ui, GameObject* parent, const std::string& name, const L& layout, Vec2 cell,
                 Vec2 spacing, int columns) {
  GameObject* o = ui.AddPanel(parent, name, layout);
  auto* grid = o->AddComponent<GridLayout>();
  grid->cellSize = cell;
  grid->spacing = spacing;
  grid->columns = columns;
  return o;
}

// An unlock button: its text, its icon, and (for the gem one) the price.
GameObject* UnlockButton(WidgetBuilder& ui, GameObject* parent, const std::string& name, const std::string& sprite,
                         const std::string& icon, const std::string& text, const std::string& price) {
  GameObject* b = ui.AddButton(parent, name, L::Anchored({0.5f, 0}, {640, 150}, {0, 24}), sprite)->gameObject();
  ui.AddLabel(b, "text", L::Anchored({0.5f, 1}, {600, 70}, {0, -12}), text, 48);
  ui.AddImage(b, "icon", L::Anchored({0.5f, 0}, {52, 52}, {price.empty() ? 0.0f : -40.0f, 14}), icon);
  if (!price.empty()) ui.AddLabel(b, "price", L::Anchored({0.5f, 0}, {120, 56}, {30, 12}), price, 42);
  return b;
}

void BuildCardInfo(WidgetBuilder& ui, GameObject* page, CardPanel& panel) {
  GameObject* info = ui.AddImage(page, "panelCardInfo", L::Stretch(), "white", kDim)->gameObject();
  GameObject* box = ui.AddImage(info, "box", L::Center({900, 1120}), "popup_box")->gameObject();
  GameObject* cross = ui.AddButton(box, "btnCrossInfo", L::Anchored({1, 1}, {140, 140}, {-20, -20}), "btn_round")
                          ->gameObject();
  ui.AddImage(cross, "icon", L::Center({70, 70}), "icon_close");
  Image* picture = ui.AddImage(box, "imgCard", L::Anchored({0.5f, 1}, {420, 420}, {0, -120}), "");
  picture->preserveAspect = true;
  Label* name = ui.AddLabel(box, "txtCardName", L::Anchored({0.5f, 1}, {820, 90}, {0, -560}), "", 60);
  Label* rarity = ui.AddLabel(box, "txtCardRarity", L::Anchored({0.5f, 1}, {820, 60}, {0, -660}), "", 42,
                              Color::Yellow());
  Label* detail = ui.AddLabel(box, "txtCardDetail", L::Anchored({0.5f, 1}, {820, 300}, {0, -740}), "", 40);
  info->SetActive(false);
  panel.panelCardInfo = info;
  panel.btnCrossInfo = cross;
  panel.imgCard = picture->gameObject();
  panel.txtCardName = name->gameObject();
  panel.txtCardRarity = rarity->gameObject();
  panel.txtCardDetail = detail->gameObject();
}

}  // namespace

CardPanel* BuildCardsPanel(Scene& scene, GameObject* panelCards, const CardCatalogueData& cards) {
  auto* panel = scene.CreateObject("CardPanel")->AddComponent<CardPanel>();
  const CardTemplates& t = Templates();
  panel->activeCardSlotTemplate = &t.activeSlot;
  panel->collectionItemTemplate = &t.itemGreen;
  panel->collectionItemRedTemplate = &t.itemYellow;
  panel->collectionItemPurpleTemplate = &t.itemRed;
  panel->unlockCardSlotTemplate = &t.slotPurchase;
  panel->newCardUnlockedTemplate = &t.reveal;
  panel->newCardUnlockCost = cards.newCardUnlockCost;

  WidgetBuilder ui(scene);
  ui.AddLabel(panelCards, "slotsCaption", L::Anchored({0.5f, 1}, {1000, 44}, {0, -125}), "出战卡牌", 36, kCaption);
  // Six cells: five slots at most and the purchase widget that ends the row.
  panel->activeSkillParent = Grid(ui, panelCards, "activeSkillParent", L::Anchored({0.5f, 1}, {1040, 180}, {0, -175}),
                                  kSlotCell, {16, 0}, 6);
  ui.AddLabel(panelCards, "collectionCaption", L::Anchored({0.5f, 1}, {1000, 44}, {0, -370}), "卡牌收藏", 36,
              kCaption);
  panel->collectionsParent = Grid(ui, panelCards, "collectionsParent",
                                  L::Anchored({0.5f, 1}, {1040, 940}, {0, -420}), kItemCell, {15, 10}, 5);
  panel->btnUnlockNewCard = UnlockButton(ui, panelCards, "btnUnlockNewCard", "btn_green", "icon_gem", "解锁新卡牌",
                                         std::to_string(cards.newCardUnlockCost));
  panel->btnUnlockNewCardAd =
      UnlockButton(ui, panelCards, "btnUnlockNewCardAd", "btn_ad", "icon_ad", "观看广告解锁新卡牌", "");
  panel->btnUnlockNewCardAd->SetActive(false);
  BuildCardInfo(ui, panelCards, *panel);
  return panel;
}

}  // namespace th
