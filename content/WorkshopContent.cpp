// The workshop page, laid out for the portrait phone screen (1080 × 1920
// reference pixels) inside the home screen's workshop tab: under the tab's own
// title, the three category tabs, the category title, and one page per
// category. A page lists its item groups from the top; the unlock offer comes
// after the last group shown, because the list stacks its shown entries (a
// hidden group takes no room).
//
// The child positions the workshop relies on are made here exactly: a tab has
// its shine as child 0; a group its two item rows as children 0 and 1; a row
// its name, value and purchase button (whose child 0, the cost, is the row's
// cost label) as children 0 to 2; an offer its frame as child 0, the frame its
// title, thunder button (price child 0, tutorial pointer child 2) and
// advertisement button as children 0 to 2; a new-item popup its body as child
// 1, the body its text box (name child 0, description child 1) as child 0.
#include "content/WorkshopContent.h"

#include <string>
#include <vector>

#include "content/ContentHelpers.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/ListLayout.h"
#include "platform/ParticleEffect.h"
#include "platform/Scene.h"
#include "platform/Template.h"
#include "platform/Widget.h"
#include "platform/WidgetBuilder.h"
#include "platform/WidgetEffects.h"
#include "run/GameManager.h"
#include "screens/ClosePanel.h"
#include "workshop/UpgradeWorkshopPanel.h"

namespace th {
namespace {

using L = WidgetLayout;

const Color kDim{0, 0, 0, 0.6f};
const Color kCaption{0.8f, 0.85f, 0.9f, 1};

constexpr float kListWidth = 1000;
constexpr float kRowHeight = 140;
constexpr float kGroupHeight = 2 * kRowHeight + 4;
constexpr float kOfferHeight = 230;
constexpr float kListGap = 8;

GameObject* Text(WidgetBuilder& b, GameObject* parent, const std::string& name, const L& layout,
                 const std::string& text, float size, Color color = Color::White(),
                 Label::Align align = Label::Align::Center) {
  Label* l = b.AddLabel(parent, name, layout, text, size, color);
  l->align = align;
  return l->gameObject();
}

GameObject* Picture(WidgetBuilder& b, GameObject* parent, const std::string& name, const L& layout,
                    const std::string& sprite, Color color = Color::White()) {
  return b.AddImage(parent, name, layout, sprite, color)->gameObject();
}

// ---- Templates: the offers and the popup ----

// An unlock offer: the frame (dissolving away when its step is taken) with the
// title, the thunder button and the advertisement button.
GameObject* BuildOffer(Scene& s, const std::string& name) {
  WidgetBuilder b(s);
  GameObject* offer = b.AddPanel(nullptr, name, L::Anchored({0.5f, 1}, {kListWidth, kOfferHeight}));
  GameObject* frame = Picture(b, offer, "frame", L::Stretch(), "panel_offer");
  frame->AddComponent<DissolveEffect>()->duration = 0.15f;
  Text(b, frame, "title", L::Anchored({0.5f, 1}, {900, 70}, {0, -12}), "", 46);
  GameObject* thunder =
      b.AddButton(frame, "btnUnlockThunder", L::Anchored({0.5f, 0}, {420, 136}, {0, 12}), "btn_green")->gameObject();
  Text(b, thunder, "price", L::Anchored({0.5f, 0.5f}, {300, 84}, {30, 0}), "", 48);
  Picture(b, thunder, "icon", L::Anchored({0, 0.5f}, {56, 56}, {16, 0}), "icon_thunder");
  GameObject* pointer = b.AddPanel(thunder, "tutorialPointer", L::Anchored({0.5f, 1}, {90, 90}, {0, 100}));
  Picture(b, pointer, "arrow", L::Stretch(), "icon_hint_arrow")->GetComponent<Widget>()->raycastTarget = false;
  pointer->SetActive(false);
  GameObject* ad =
      b.AddButton(frame, "btnUnlockAd", L::Anchored({0.5f, 0}, {420, 136}, {0, 12}), "btn_ad")->gameObject();
  Text(b, ad, "text", L::Anchored({0.5f, 0.5f}, {320, 84}, {30, 0}), "观看广告解锁", 40);
  Picture(b, ad, "icon", L::Anchored({0, 0.5f}, {56, 56}, {16, 0}), "icon_ad");
  ad->SetActive(false);
  return offer;
}

// A new-item popup over the home screen: a dimmed backdrop with its heading,
// the body with the item's name and description, and the button that closes it.
GameObject* BuildNewSkillPopup(Scene& s) {
  WidgetBuilder b(s);
  GameObject* popup = Picture(b, nullptr, "newSkillPopup", L::Stretch(), "white", kDim);
  Text(b, popup, "heading", L::Center({900, 100}, {0, 360}), "新技能已解锁！", 64, Color::Yellow());
  GameObject* body = Picture(b, popup, "body", L::Center({860, 560}), "popup_box");
  GameObject* text = b.AddPanel(body, "text", L::Anchored({0.5f, 1}, {780, 360}, {0, -30}));
  Text(b, text, "name", L::Anchored({0.5f, 1}, {780, 90}), "", 58, Color::Yellow());
  Text(b, text, "desc", L::Anchored({0.5f, 1}, {780, 250}, {0, -110}), "", 40);
  // A thumb tall on the shortest phone (140 reference pixels are 46 CSS px at 360x640).
  GameObject* close =
      b.AddButton(body, "btnClose", L::Anchored({0.5f, 0}, {420, 140}, {0, 24}), "btn_blue")->gameObject();
  Text(b, close, "text", L::Stretch(8), "知道了", 48);
  popup->AddComponent<ClosePanel>()->btnClose = close;
  return popup;
}

// The templates hold no state of a scene, so one set serves the whole program.
struct WorkshopTemplates {
  Template atkOffer{"unlockAtkOffer", [](Scene& s) { return BuildOffer(s, "unlockAtkOffer"); }};
  Template defOffer{"unlockDefOffer", [](Scene& s) { return BuildOffer(s, "unlockDefOffer"); }};
  Template utilOffer{"unlockUtilOffer", [](Scene& s) { return BuildOffer(s, "unlockUtilOffer"); }};
  Template newSkill{"newSkillPopup", [](Scene& s) { return BuildNewSkillPopup(s); }};
};

const WorkshopTemplates& Templates() {
  static const WorkshopTemplates templates;
  return templates;
}

// ---- The page ----

GameObject* Tab(WidgetBuilder& b, GameObject* parent, const std::string& name, float x, const std::string& text) {
  GameObject* tab = b.AddButton(parent, name, L::Anchored({0, 1}, {320, 136}, {x, -124}), "tab_upgrade")->gameObject();
  // Child 0: the shine that marks the open category.
  GameObject* shine = Picture(b, tab, "shine", L::Stretch(), "shine");
  shine->GetComponent<Widget>()->raycastTarget = false;
  shine->AddComponent<ShineEffect>()->SetEnabled(false);
  Text(b, tab, "text", L::Stretch(), text, 44);
  return tab;
}

// One item row: name, value, and the purchase button whose text is the cost.
void BuildRow(WidgetBuilder& b, GameObject* group, int item, int slot, std::vector<Ref<GameObject>>& buttons) {
  GameObject* row = b.AddPanel(group, "item" + std::to_string(item),
                               L::Anchored({0, 1}, {kListWidth, kRowHeight}, {0, -(kRowHeight + 4) * slot}));
  Text(b, row, "name", L::Anchored({0, 0.5f}, {420, kRowHeight}, {24, 0}), "", 38, Color::White(),
       Label::Align::Left);
  Text(b, row, "value", L::Anchored({0, 0.5f}, {220, kRowHeight}, {450, 0}), "", 38, Color::Yellow());
  GameObject* buy =
      b.AddButton(row, "btnBuy", L::Anchored({1, 0.5f}, {280, 132}, {-12, 0}), "btn_green")->gameObject();
  Text(b, buy, "cost", L::Anchored({0.5f, 0.5f}, {200, 84}, {26, 0}), "", 40);
  Picture(b, buy, "icon", L::Anchored({0, 0.5f}, {48, 48}, {12, 0}), "icon_thunder");
  buttons.emplace_back(buy);
}

GameObject* BuildPage(WidgetBuilder& b, GameObject* root, const std::string& name,
                      const std::vector<Ref<GameObject>*>& groups, std::vector<Ref<GameObject>>& buttons) {
  L layout = L::Stretch();
  layout.size = {0, -350};
  layout.position = {0, -175};
  GameObject* page = b.AddPanel(root, name, layout);
  // The list holds the groups and, as its last entry, the offer, one under the
  // other (a hidden group leaves no hole); it scrolls when they outgrow the page.
  GameObject* list = b.AddPanel(page, "list", L::Stretch());
  list->AddComponent<ListLayout>()->gap = kListGap;
  for (size_t g = 0; g < groups.size(); ++g) {
    GameObject* group = Picture(b, list, name + "Group" + std::to_string(g + 1),
                                L::Anchored({0.5f, 1}, {kListWidth, kGroupHeight}), "panel_dark");
    *groups[g] = group;
    BuildRow(b, group, static_cast<int>(2 * g), 0, buttons);
    BuildRow(b, group, static_cast<int>(2 * g + 1), 1, buttons);
  }
  return page;
}

void ConfigureSteps(const std::vector<WorkshopUnlockStep>& steps, std::vector<std::string>& names,
                    std::vector<int>& prices, std::vector<int>& announced) {
  for (const WorkshopUnlockStep& step : steps) {
    names.push_back(step.name);
    prices.push_back(step.price);
    announced.push_back(step.announceCount);
  }
}

}  // namespace

GameObject* BuildWorkshopPanel(Scene& scene, const GameData& data, SceneManagers& m, GameObject* panelWorkshop) {
  UpgradeWorkshopPanel& p = *scene.CreateObject("UpgradeWorkshopPanel")->AddComponent<UpgradeWorkshopPanel>();
  WidgetBuilder b(scene);
  GameObject* root = b.AddPanel(panelWorkshop, "workshop", L::Stretch());

  p.btnOpenAtk = Tab(b, root, "btnOpenAtk", 30, "攻击");
  p.btnOpenDef = Tab(b, root, "btnOpenDef", 380, "防御");
  p.btnOpenUtil = Tab(b, root, "btnOpenUtil", 730, "公用设施");
  p.txtUpgradeClass = Text(b, root, "txtUpgradeClass", L::Anchored({0.5f, 1}, {900, 70}, {0, -284}), "", 48,
                           kCaption);

  p.parentAtk = BuildPage(b, root, "parentAtk",
                          {&p.atkItemParent1, &p.atkItemParent2, &p.atkItemParent3, &p.atkItemParent4,
                           &p.atkItemParent5, &p.atkItemParent6},
                          p.atkBtns);
  p.parentDef = BuildPage(b, root, "parentDef",
                          {&p.defItemParent1, &p.defItemParent2, &p.defItemParent3, &p.defItemParent4,
                           &p.defItemParent5, &p.defItemParent6, &p.defItemParent7, &p.defItemParent8},
                          p.defBtns);
  p.parentUtil = BuildPage(b, root, "parentUtil",
                           {&p.utilsItemParent1, &p.utilsItemParent2, &p.utilsItemParent3, &p.utilsItemParent4,
                            &p.utilsItemParent5},
                           p.utilBtns);

  // Step s opens the first group still hidden: attack group s + 3, defence and utility group s + 2.
  p.atkItemParents = {p.atkItemParent3, p.atkItemParent4, p.atkItemParent5, p.atkItemParent6};
  p.defItemParents = {p.defItemParent2, p.defItemParent3, p.defItemParent4, p.defItemParent5,
                      p.defItemParent6, p.defItemParent7, p.defItemParent8};
  p.utilItemParents = {p.utilsItemParent2, p.utilsItemParent3, p.utilsItemParent4, p.utilsItemParent5};
  ConfigureSteps(data.workshop.atk, p.unlockAtkUpgradeName, p.unlockAtkUpgradePrice, p.atkToUnlockEachTime);
  ConfigureSteps(data.workshop.def, p.unlockDefUpgradeName, p.unlockDefUpgradePrice, p.defToUnlockEachTime);
  ConfigureSteps(data.workshop.util, p.unlockUtilUpgradeName, p.unlockUtilUpgradePrice, p.utilToUnlockEachTime);

  const WorkshopTemplates& t = Templates();
  p.unlockAtkParentTemplate = &t.atkOffer;
  p.unlockDefParentTemplate = &t.defOffer;
  p.unlockUtilParentTemplate = &t.utilOffer;
  p.newSkillDescTemplate = &t.newSkill;

  // The burst at the tower that marks a level bought.
  GameObject* tower = m.game ? m.game->player.get() : nullptr;
  p.upgradeSkillFX = AddEffect(scene, tower, "upgradeSkillFX", "fx.upgrade");
  return root;
}

}  // namespace th
