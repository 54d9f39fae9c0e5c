// The screens of scene "Game", laid out for a portrait phone (1080 × 1920
// reference pixels): under one canvas, the home screen with its four tabs, the
// battle display, the in-run upgrade panel, the settings panels, the last
// chance, the game-over panel and the notices. Later siblings draw on top.
//
// The child positions the screens rely on are made here exactly: a tab button
// or a toggle has its icon as child 0; the right map arrow its hint as child 0;
// a wave counter its number as child 0; the upgrade panel its sliding content
// as child 0 and the element shown once the content is in place as child 1;
// the last-chance panel its countdown label as child 0 / child 3; an upgrade
// group its two item rows as children 0 and 1, and an item row its name,
// value, buy button (whose child 0, the price, is the row's price label) and
// advertisement button as children 0 to 3.
#include <string>
#include <vector>

#include "combat/PlayerHealth.h"
#include "content/SceneParts.h"
#include "content/CardsContent.h"
#include "content/MarketContent.h"
#include "content/WorkshopContent.h"
#include "content/WorkshopNoticeEvents.h"
#include "platform/Button.h"
#include "platform/GameObject.h"
#include "platform/Image.h"
#include "platform/Label.h"
#include "platform/ListLayout.h"
#include "platform/Scene.h"
#include "platform/Widget.h"
#include "platform/WidgetBuilder.h"
#include "platform/WidgetEffects.h"
#include "screens/TutorialManager.h"
#include "screens/UIManager.h"
#include "upgrades/PanelLowering.h"
#include "upgrades/UpgradePanelUI.h"

namespace th {
namespace {

using L = WidgetLayout;

// The same rectangle as `layout` with its pivot in the middle, so that a turn or
// a scale of the widget keeps it in place.
L Centred(L layout) {
  layout.position.x += (0.5f - layout.pivot.x) * layout.size.x;
  layout.position.y += (0.5f - layout.pivot.y) * layout.size.y;
  layout.pivot = {0.5f, 0.5f};
  return layout;
}

const Color kDim{0, 0, 0, 0.6f};
const Color kCaption{0.8f, 0.85f, 0.9f, 1};

// The widget-making calls the screens share.
class Screens {
 public:
  Screens(Scene& scene, UIManager& ui) : scene_(scene), b_(scene), ui_(ui) {}

  Scene& scene() { return scene_; }

  WidgetBuilder& b() { return b_; }
  UIManager& ui() { return ui_; }

  GameObject* Panel(GameObject* parent, const std::string& name, const L& layout, bool shown = true) {
    GameObject* o = b_.AddPanel(parent, name, layout);
    o->SetActive(shown);
    return o;
  }
  GameObject* Picture(GameObject* parent, const std::string& name, const L& layout, const std::string& sprite,
                      Color color = Color::White()) {
    return b_.AddImage(parent, name, layout, sprite, color)->gameObject();
  }
  // A picture that lets taps through (overlays that flash over the battle).
  GameObject* Overlay(GameObject* parent, const std::string& name, const std::string& sprite, Color color) {
    GameObject* o = Picture(parent, name, L::Stretch(), sprite, color);
    o->GetComponent<Widget>()->raycastTarget = false;
    o->SetActive(false);
    return o;
  }
  GameObject* Text(GameObject* parent, const std::string& name, const L& layout, const std::string& text,
                   float size = 40, Color color = Color::White(), Label::Align align = Label::Align::Center) {
    Label* l = b_.AddLabel(parent, name, layout, text, size, color);
    l->align = align;
    return l->gameObject();
  }
  // A button whose text is its child 0.
  GameObject* TextButton(GameObject* parent, const std::string& name, const L& layout, const std::string& sprite,
                         const std::string& text, float size = 48) {
    GameObject* o = b_.AddButton(parent, name, layout, sprite)->gameObject();
    Text(o, "text", L::Stretch(8), text, size);
    return o;
  }
  // A button whose icon is its child 0, with an optional caption as child 1.
  GameObject* IconButton(GameObject* parent, const std::string& name, const L& layout, const std::string& sprite,
                         const std::string& icon, const std::string& caption = {}) {
    GameObject* o = b_.AddButton(parent, name, layout, sprite)->gameObject();
    float iconSize = caption.empty() ? layout.size.y * 0.7f : layout.size.y * 0.55f;
    Picture(o, "icon", L::Anchored({0.5f, caption.empty() ? 0.5f : 1.0f}, {iconSize, iconSize},
                                   {0, caption.empty() ? 0.0f : -8.0f}),
            icon);
    if (!caption.empty()) Text(o, "caption", L::Anchored({0.5f, 0}, {layout.size.x, 44}, {0, 6}), caption, 36);
    return o;
  }
  // A currency amount: its icon and its label (the label is returned).
  GameObject* Amount(GameObject* parent, const std::string& name, const L& layout, const std::string& icon) {
    GameObject* holder = Panel(parent, name + "Holder", layout);
    Picture(holder, "icon", L::Anchored({0, 0.5f}, {layout.size.y, layout.size.y}), icon);
    return Text(holder, name, L::Anchored({0, 0.5f}, {layout.size.x - layout.size.y - 12, layout.size.y},
                                          {layout.size.y + 12, 0}),
                "", 44, Color::White(), Label::Align::Left);
  }
  // A hidden popup panel: a dimmed backdrop that stops the taps behind it,
  // with its box as child 0.
  GameObject* Popup(GameObject* parent, const std::string& name, Vec2 size, GameObject** box) {
    GameObject* panel = Picture(parent, name, L::Stretch(), "white", kDim);
    panel->SetActive(false);
    *box = Picture(panel, "box", L::Center(size), "popup_box");
    return panel;
  }

 private:
  Scene& scene_;
  WidgetBuilder b_;
  UIManager& ui_;
};

// ------------------------------------------------------------ home screen

void BuildMapChooser(Screens& s, GameObject* home) {
  UIManager& ui = s.ui();
  GameObject* chooser = s.Panel(home, "mapChooser", L::Anchored({0.5f, 1}, {1000, 300}, {0, -170}));
  ui.txtMapName = s.Text(chooser, "txtMapName", L::Anchored({0.5f, 1}, {620, 90}), "", 64);
  ui.btnMapLeft = s.IconButton(chooser, "btnMapLeft", L::Anchored({0, 1}, {140, 140}, {20, -10}), "btn_round",
                               "icon_arrow_left");
  GameObject* right =
      s.b().AddButton(chooser, "btnMapRight", L::Anchored({1, 1}, {140, 140}, {-20, -10}), "btn_round")->gameObject();
  // Child 0: the tutorial's map-switch hint, shown while a new map waits to be seen.
  GameObject* hint = s.Text(right, "mapHint", L::Anchored({0.5f, 0}, {260, 50}, {0, -60}), "新地图！", 36,
                            Color::Yellow());
  hint->SetActive(false);
  s.Picture(right, "icon", L::Center({100, 100}), "icon_arrow_right");
  ui.btnMapRight = right;
  // The lock sits beside the map's name, clear of the best-wave line below.
  ui.mapLockImg = s.Picture(chooser, "mapLockImg", L::Anchored({0.5f, 1}, {90, 90}, {-210, 0}), "icon_lock");
  ui.mapLockImg->SetActive(false);
  ui.txtMaxWave = s.Text(chooser, "txtMaxWave", L::Anchored({0.5f, 0}, {620, 60}, {0, 40}), "", 44, Color::Yellow());
  ui.txtUnlocksAtWave = s.Text(chooser, "txtUnlocksAtWave", L::Anchored({0.5f, 0}, {620, 50}, {0, 100}), "", 38,
                               Color{1, 0.5f, 0.4f, 1});
  ui.txtUnlocksAtWave->SetActive(false);
}

// Ten milestones of the best run, each a picture with its wave number.
void BuildWaveCounters(Screens& s, GameObject* home) {
  GameObject* strip = s.Panel(home, "waveCounters", L::Anchored({0.5f, 1}, {1000, 110}, {0, -500}));
  s.Text(strip, "caption", L::Anchored({0.5f, 1}, {1000, 40}, {0, 40}), "波次里程碑", 36, kCaption);
  for (int i = 0; i < 10; ++i) {
    GameObject* counter = s.Picture(strip, "imgWaveCounter" + std::to_string(i),
                                    L::Anchored({0, 0.5f}, {86, 86}, {10.0f + 99.0f * static_cast<float>(i), 0}),
                                    "counter", Color{0.45f, 0.45f, 0.5f, 1});
    s.Text(counter, "number", L::Stretch(), std::to_string(i + 1), 40);
    s.ui().imgWaveCounters.push_back(counter);
  }
}

void BuildFigures(Screens& s, GameObject* home) {
  UIManager& ui = s.ui();
  GameObject* box = s.Picture(home, "figures", L::Anchored({0.5f, 1}, {1000, 330}, {0, -660}), "panel_dark");
  struct Row {
    const char* caption;
    Ref<GameObject> UIManager::*label;
  };
  const Row rows[] = {{"防御塔攻击", &UIManager::txtPlayerDamage},
                      {"生命回复", &UIManager::txtPlayerRegen},
                      {"雷电收益", &UIManager::txtPlayerThunder},
                      {"敌人攻击", &UIManager::txtEnemyDamage},
                      {"敌人生命", &UIManager::txtEnemyHealth}};
  float y = -20;
  for (const Row& r : rows) {
    s.Text(box, "caption", L::Anchored({0, 1}, {520, 58}, {40, y}), r.caption, 40, kCaption, Label::Align::Left);
    ui.*r.label = s.Text(box, "value", L::Anchored({1, 1}, {400, 58}, {-40, y}), "", 40, Color::White(),
                         Label::Align::Right);
    y -= 60;
  }
}

// The four tabs of the home screen; the workshop tab carries its notice dot as child 2.
void BuildTabBar(Screens& s, GameObject* start) {
  UIManager& ui = s.ui();
  GameObject* bar = s.Picture(start, "tabBar", L::Row(0, 200), "tab_bar");
  struct Tab {
    const char* name;
    const char* icon;
    const char* caption;
    Ref<GameObject> UIManager::*field;
  };
  const Tab tabs[] = {{"btnHome", "icon_home", "主页", &UIManager::btnHome},
                      {"btnWorkshop", "icon_workshop", "工坊", &UIManager::btnWorkshop},
                      {"btnCards", "icon_cards", "卡牌", &UIManager::btnCards},
                      {"btnMarket", "icon_market", "商店", &UIManager::btnMarket}};
  // Each tab grows around its middle when selected (by 1.15): a quarter of the bar
  // wide, with room for the enlarged one inside the bar and clear of its neighbours.
  for (int i = 0; i < 4; ++i) {
    L place = L::Anchored({0.125f + 0.25f * static_cast<float>(i), 0.5f}, {226, 168});
    place.pivot = {0.5f, 0.5f};
    GameObject* tab = s.b().AddButton(bar, tabs[i].name, place, "tab_bg")->gameObject();
    // Child 0: the picture that shows whether the tab is selected.
    s.Picture(tab, "selection", L::Stretch(), "tab_idle");
    s.Picture(tab, "icon", L::Anchored({0.5f, 1}, {90, 90}, {0, -12}), tabs[i].icon);
    s.Text(tab, "caption", L::Anchored({0.5f, 0}, {226, 44}, {0, 10}), tabs[i].caption, 36);
    ui.*tabs[i].field = tab;
  }
  ui.workshopNotify = s.Picture(ui.btnWorkshop.get(), "workshopNotify", L::Anchored({1, 1}, {44, 44}, {-20, -10}),
                                "dot_red");
  ui.workshopNotify->SetActive(false);
}

void BuildTopBarHome(Screens& s, GameObject* start) {
  UIManager& ui = s.ui();
  GameObject* bar = s.Picture(start, "topBarHome", L::Row(1, 140), "top_bar");
  ui.txtThunderAmountHome = s.Amount(bar, "txtThunderAmountHome", L::Anchored({0, 0.5f}, {320, 80}, {30, 0}),
                                     "icon_thunder");
  ui.txtGemAmountHome = s.Amount(bar, "txtGemAmountHome", L::Anchored({0, 0.5f}, {320, 80}, {380, 0}), "icon_gem");
  ui.btnOpenSettingsHome = s.IconButton(bar, "btnOpenSettingsHome", Centred(L::Anchored({1, 0.5f}, {136, 136}, {-20, 0})),
                                        "btn_round", "icon_settings");
}

// A settings popup: the sound and haptic toggles (icon child 0) and the close button.
GameObject* BuildSettings(Screens& s, GameObject* parent, const std::string& name, Ref<GameObject>& sound,
                          Ref<GameObject>& haptic, Ref<GameObject>& close, Ref<GameObject>* endBattle) {
  GameObject* box = nullptr;
  // Both popups are as tall: the battle's holds the end-battle button where the home screen's
  // holds the save's export and import. Between the toggles and those buttons the browser page
  // lays out its own display settings (motion and text size); elsewhere that band stays empty.
  GameObject* panel = s.Popup(parent, name, {820, 1180.0f}, &box);
  s.Text(box, "title", L::Anchored({0.5f, 1}, {700, 100}, {0, -30}), "设置", 64);
  sound = s.IconButton(box, name == "panelSettingsHome" ? "btnSoundToggleHome" : "btnSoundToggle",
                       L::Anchored({0.5f, 1}, {220, 220}, {-170, -170}), "btn_round", "icon_sound_on", "音效");
  haptic = s.IconButton(box, name == "panelSettingsHome" ? "btnHapticToggleHome" : "btnHapticToggle",
                        L::Anchored({0.5f, 1}, {220, 220}, {170, -170}), "btn_round", "icon_haptic_on", "震动");
  if (endBattle) {
    *endBattle = s.TextButton(box, "btnEndBattle", L::Anchored({0.5f, 0}, {560, 140}, {0, 220}), "btn_red",
                              "结束战斗");
  } else {
    // The save as a file, to carry the progress to another device. The browser page does the
    // work (files are its business); elsewhere these buttons do nothing.
    s.TextButton(box, "btnExportSave", L::Anchored({0.5f, 0}, {340, 150}, {-185, 220}), "btn_blue", "导出存档");
    s.TextButton(box, "btnImportSave", L::Anchored({0.5f, 0}, {340, 150}, {185, 220}), "btn_blue", "导入存档");
  }
  close = s.TextButton(box, name == "panelSettingsHome" ? "btnCloseSettingsHome" : "btnCloseSettings",
                       L::Anchored({0.5f, 0}, {560, 140}, {0, 60}), "btn_blue", "关闭");
  return panel;
}

// A hint of the tutorial: an arrow and its text, hidden until its step is current.
GameObject* Hint(Screens& s, GameObject* parent, int step, const L& layout, const std::string& text,
                 bool arrow = true) {
  GameObject* hint = s.Panel(parent, "tutorialHint" + std::to_string(step), layout, false);
  if (arrow) s.Picture(hint, "arrow", L::Anchored({0.5f, 0}, {90, 90}), "icon_hint_arrow");
  s.Text(hint, "text", L::Anchored({0.5f, 1}, {layout.size.x, 70}), text, 40, Color::Yellow());
  return hint;
}

void BuildHomeScreen(Screens& s, GameObject* canvas, const GameData& data, SceneManagers& m) {
  TutorialManager& tutorial = *m.tutorial;
  UIManager& ui = s.ui();
  GameObject* start = s.Panel(canvas, "panelStart", L::Stretch());
  ui.panelStart = start;
  // The tab pages fill the space between the top bar and the tab bar.
  L page = L::Stretch();
  page.size = {0, -340};
  page.position = {0, 30};
  GameObject* home = s.Panel(start, "panelHome", page);
  ui.panelHome = home;
  BuildMapChooser(s, home);
  BuildWaveCounters(s, home);
  BuildFigures(s, home);
  // The start button stands high enough for the tab hints to fit between it and the tab bar.
  ui.btnStart = s.TextButton(home, "btnStart", L::Anchored({0.5f, 0}, {620, 190}, {0, 190}), "btn_play", "开始战斗",
                             72);
  GameObject* workshop = s.Panel(start, "panelWorkshop", page, false);
  ui.panelWorkshop = workshop;
  s.Text(workshop, "title", L::Anchored({0.5f, 1}, {800, 100}, {0, -20}), "工坊", 64);
  BuildWorkshopPanel(s.scene(), data, m, workshop);
  GameObject* cards = s.Panel(start, "panelCards", page, false);
  ui.panelCards = cards;
  s.Text(cards, "title", L::Anchored({0.5f, 1}, {800, 100}, {0, -20}), "卡牌", 64);
  BuildCardsPanel(s.scene(), cards, data.cards);
  GameObject* market = s.Panel(start, "panelMarket", page, false);
  ui.panelMarket = market;
  s.Text(market, "title", L::Anchored({0.5f, 1}, {800, 100}, {0, -20}), "商店", 64);
  BuildMarketPanel(s.scene(), market);

  BuildTopBarHome(s, start);
  BuildTabBar(s, start);
  ui.gameObject()->AddComponent<WorkshopNoticeEvents>();

  // One hint per tutorial step, where the step's action is.
  tutorial.tutObjects = {
      Hint(s, home, 0, L::Anchored({0.5f, 0}, {700, 170}, {0, 385}), "点击开始你的第一场战斗"),
      // Over the tab it points at, below the start button.
      Hint(s, start, 1, L::Anchored({0.375f, 0}, {560, 170}, {0, 200}), "前往工坊升级防御塔"),
      // The offer's own pointer marks the button; the words keep to the foot of the page.
      Hint(s, workshop, 2, L::Anchored({0.5f, 0}, {900, 70}, {0, 10}), "用雷电解锁新的攻击技能", false),
      Hint(s, start, 3, L::Anchored({0.625f, 0}, {560, 170}, {0, 200}), "查看你的卡牌"),
      Hint(s, cards, 4, L::Anchored({0.5f, 0}, {700, 170}, {0, 180}), "解锁你的第一张卡牌"),
  };

  ui.panelSettingsHome = BuildSettings(s, start, "panelSettingsHome", ui.btnSoundToggleHome, ui.btnHapticToggleHome,
                                       ui.btnCloseSettingsHome, nullptr);
}

// ------------------------------------------------------------ battle display

void BuildBattleDisplay(Screens& s, GameObject* canvas, PlayerHealth& tower) {
  UIManager& ui = s.ui();
  GameObject* game = s.Panel(canvas, "panelGame", L::Stretch());
  ui.panelGame = game;
  GameObject* top = s.Picture(game, "topBar", L::Row(1, 150), "top_bar");
  ui.txtCoinAmount = s.Amount(top, "txtCoinAmount", L::Anchored({0, 0.5f}, {300, 76}, {30, 0}), "icon_coin");
  ui.txtThunderAmount = s.Amount(top, "txtThunderAmount", L::Anchored({0, 0.5f}, {300, 76}, {370, 0}),
                                 "icon_thunder");
  ui.txtGemAmount = s.Amount(top, "txtGemAmount", L::Anchored({0, 0.5f}, {260, 76}, {710, 0}), "icon_gem");

  // The wave: its number and the bar of the share already spawned.
  ui.txtWaveCount = s.Text(game, "txtWaveCount", L::Anchored({0.5f, 1}, {500, 80}, {0, -165}), "", 56);
  s.Picture(game, "waveBarBack", L::Anchored({0.5f, 1}, {700, 34}, {0, -250}), "bar_back");
  GameObject* waveBar = s.Picture(game, "imgWaveBar", L::Anchored({0.5f, 1}, {700, 34}, {0, -250}), "bar_wave");
  auto* waveFill = waveBar->GetComponent<Image>();
  waveFill->filled = true;
  waveFill->fillAmount = 0;
  ui.imgWaveBar = waveBar;

  // The tower's health.
  s.Picture(game, "healthBarBack", L::Anchored({0.5f, 1}, {700, 46}, {0, -300}), "bar_back");
  GameObject* health = s.Picture(game, "healthBar", L::Anchored({0.5f, 1}, {700, 46}, {0, -300}), "bar_health");
  health->GetComponent<Image>()->filled = true;
  tower.healthBar = health;
  ui.txtHealthAmount = s.Text(game, "txtHealthAmount", L::Anchored({0.5f, 1}, {700, 46}, {0, -300}), "", 36);

  // Speed, pause and settings, down the right edge.
  GameObject* controls = s.Panel(game, "speedControls", L::Anchored({1, 1}, {150, 680}, {-16, -360}));
  ui.btnTimeUp = s.IconButton(controls, "btnTimeUp", L::Anchored({0.5f, 1}, {140, 140}), "btn_round", "icon_plus");
  ui.txtTime = s.Text(controls, "txtTime", L::Anchored({0.5f, 1}, {150, 64}, {0, -144}), "1x", 48);
  ui.btnTimeDown = s.IconButton(controls, "btnTimeDown", L::Anchored({0.5f, 1}, {140, 140}, {0, -212}), "btn_round",
                                "icon_minus");
  // The pause button's own picture shows whether the game runs or is paused.
  ui.btnPause =
      s.b().AddButton(controls, "btnPause", L::Anchored({0.5f, 1}, {140, 140}, {0, -364}), "icon_pause")->gameObject();
  // The gear turns around its middle when the settings open, staying where it is.
  ui.btnOpenSettings = s.IconButton(controls, "btnOpenSettings", Centred(L::Anchored({0.5f, 1}, {140, 140}, {0, -516})),
                                    "btn_round", "icon_settings");

  ui.txtWaveNotify = s.Text(game, "txtWaveNotify", L::Anchored({0.5f, 0.5f}, {900, 160}, {0, 470}), "", 110,
                            Color::Yellow());
  ui.txtWaveNotify->SetActive(false);
}

// ------------------------------------------------------------ in-run upgrades

constexpr float kUpgradeTabHeight = 136;
constexpr float kUpgradePanelShare = 0.31f;
constexpr float kItemCellWidth = 340;   // least width of a row's cell
constexpr float kItemCellHeight = 144;  // a row: its buy button and a gap

struct UpgradeGroups {
  std::vector<Ref<GameObject>*> groups;
  std::vector<Ref<GameObject>>* buy;
  std::vector<Ref<GameObject>>* ad;
};

// One item row, a cell of the page's grid (the page's list places it): name
// over value on the left, the buy button (its text is the price, under the
// coin) and the advertisement button in the same place on the right.
GameObject* BuildItemRow(Screens& s, GameObject* group, int k, int slot, UpgradeGroups& g) {
  GameObject* row = s.Panel(group, "item" + std::to_string(k),
                            L::Anchored({0, 1}, {kItemCellWidth, kItemCellHeight},
                                        {0, -kItemCellHeight * static_cast<float>(slot)}));
  // The longest names (six characters at the least legible size) fit beside the button.
  s.Text(row, "name", L::Anchored({0, 1}, {218, 66}, {2, -6}), "", 36, Color::White(), Label::Align::Left);
  s.Text(row, "value", L::Anchored({0, 0}, {218, 66}, {2, 6}), "", 36, Color::Yellow(), Label::Align::Left);
  constexpr Vec2 kButton{132, 136};
  GameObject* buy = s.TextButton(row, "btnBuy", L::Anchored({1, 0.5f}, kButton, {-2, 0}), "btn_green", "", 36);
  buy->children()[0]->GetComponent<Widget>()->anchorMax = {1, 0.62f};  // the price keeps under the coin
  s.Picture(buy, "coin", L::Anchored({0.5f, 1}, {40, 40}, {0, -10}), "icon_coin");
  GameObject* ad = s.TextButton(row, "btnAd", L::Anchored({1, 0.5f}, kButton, {-2, 0}), "btn_ad", "免费", 36);
  ad->children()[0]->GetComponent<Widget>()->anchorMax = {1, 0.62f};
  s.Picture(ad, "adIcon", L::Anchored({0.5f, 1}, {40, 40}, {0, -10}), "icon_ad");
  ad->SetActive(false);
  g.buy->push_back(buy);
  g.ad->push_back(ad);
  return row;
}

GameObject* BuildUpgradePage(Screens& s, GameObject* content, const std::string& name, int groupCount,
                             int perColumn, UpgradeGroups g) {
  (void)perColumn;
  // Below the tabs, across the whole width.
  L layout = L::Stretch();
  layout.size = {-8, -kUpgradeTabHeight - 30};
  layout.position = {0, -(kUpgradeTabHeight + 30) / 2};
  GameObject* page = s.Panel(content, name, layout);
  // The rows of the shown groups in a grid across the page's whole width, line
  // under line from the top; the page scrolls when they outgrow it.
  auto* grid = page->AddComponent<ListLayout>();
  grid->entries = ListLayout::Entries::Grandchildren;
  grid->minCellWidth = kItemCellWidth;
  for (int gi = 0; gi < groupCount; ++gi) {
    GameObject* group = s.Panel(page, name + "Group" + std::to_string(gi + 1), L::Stretch());
    *g.groups[gi] = group;
    BuildItemRow(s, group, 2 * gi, 0, g);
    BuildItemRow(s, group, 2 * gi + 1, 1, g);
  }
  return page;
}

GameObject* UpgradeTab(Screens& s, GameObject* content, const std::string& name, float x, const std::string& text) {
  L place = L::Anchored({x, 1}, {330, kUpgradeTabHeight}, {0, -10});
  place.pivot = {0.5f, 1};
  GameObject* tab = s.b().AddButton(content, name, place, "tab_upgrade")->gameObject();
  // Child 0: the shine that marks the selected tab.
  GameObject* shine = s.Picture(tab, "shine", L::Stretch(), "shine");
  shine->GetComponent<Widget>()->raycastTarget = false;
  shine->AddComponent<ShineEffect>()->SetEnabled(false);
  s.Text(tab, "text", L::Stretch(), text, 44);
  return tab;
}

void BuildUpgradePanel(Screens& s, GameObject* canvas, UpgradePanelUI& p) {
  UIManager& ui = s.ui();
  // A third of the screen at the bottom, whatever the screen's height.
  L place;
  place.anchorMin = {0, 0};
  place.anchorMax = {1, kUpgradePanelShare};
  place.pivot = {0.5f, 0};
  place.size = {0, 0};
  GameObject* panel = s.Panel(canvas, "panelUpgradeingame", place);
  ui.panelUpgradeingame = panel;
  p.upgradePanelParent = panel;
  // Child 0: the content that slides in from below at run start.
  GameObject* content = s.Picture(panel, "content", L::Stretch(), "panel_upgrade");
  // Child 1: shown once the content is in place. The handle lowers the panel to a strip and
  // raises it again: a thumb-sized button on the panel's top edge around the drawn handle, at the
  // right under the speed column, where the battle's picture keeps no spawn point (the near side
  // of the spawn ring sits just above the panel's middle).
  L handlePlace = L::Anchored({1, 1}, {300, 132}, {-16, 132});  // above the tab row, clear of it
  GameObject* handle = s.b().AddButton(panel, "handle", handlePlace, "white")->gameObject();
  handle->GetComponent<Image>()->color = Color{1, 1, 1, 0};
  s.Picture(handle, "grip", L::Anchored({0.5f, 0}, {240, 40}, {0, -10}), "panel_handle")
      ->GetComponent<Widget>()->raycastTarget = false;

  p.btnOpenAtk = UpgradeTab(s, content, "btnOpenAtk", 1.0f / 6, "攻击");
  p.btnOpenDef = UpgradeTab(s, content, "btnOpenDef", 0.5f, "防御");
  p.btnOpenUtil = UpgradeTab(s, content, "btnOpenUtil", 5.0f / 6, "公用设施");
  p.parentAtk = BuildUpgradePage(s, content, "parentAtk", 6, 3,
                                 {{&p.atkItemParent1, &p.atkItemParent2, &p.atkItemParent3, &p.atkItemParent4,
                                   &p.atkItemParent5, &p.atkItemParent6},
                                  &p.atkBtns,
                                  &p.atkBtnsAd});
  p.parentDef = BuildUpgradePage(s, content, "parentDef", 8, 4,
                                 {{&p.defItemParent1, &p.defItemParent2, &p.defItemParent3, &p.defItemParent4,
                                   &p.defItemParent5, &p.defItemParent6, &p.defItemParent7, &p.defItemParent8},
                                  &p.defBtns,
                                  &p.defBtnsAd});
  p.parentUtil = BuildUpgradePage(s, content, "parentUtil", 5, 3,
                                  {{&p.utilsItemParent1, &p.utilsItemParent2, &p.utilsItemParent3,
                                    &p.utilsItemParent4, &p.utilsItemParent5},
                                   &p.utilBtns,
                                   &p.utilBtnsAd});

  auto* lowering = panel->AddComponent<PanelLowering>();
  lowering->content = content;
  lowering->handle = handle;
  lowering->tabs = {p.btnOpenAtk, p.btnOpenDef, p.btnOpenUtil};
  lowering->stripHeight = kUpgradeTabHeight + 20;  // the tab row stays in view
}

// ------------------------------------------------------------ end of a run, notices

void BuildLastChance(Screens& s, GameObject* canvas) {
  UIManager& ui = s.ui();
  GameObject* box = nullptr;
  ui.panelLastChance = s.Popup(canvas, "panelLastChance", {860, 900}, &box);
  // The box's children: title, text, the revive button, and the countdown as child 3.
  s.Text(box, "title", L::Anchored({0.5f, 1}, {760, 110}, {0, -40}), "最后机会", 72, Color::Yellow());
  s.Text(box, "text", L::Anchored({0.5f, 1}, {760, 120}, {0, -170}), "观看广告，防御塔满血复活", 42);
  ui.btnLastChance = s.TextButton(box, "btnLastChance", L::Anchored({0.5f, 0}, {560, 150}, {0, 80}), "btn_ad",
                                  "复活", 60);
  s.Text(box, "countdown", L::Center({300, 260}, {0, -40}), "5", 200, Color::Red());
}

void BuildGameover(Screens& s, GameObject* canvas) {
  UIManager& ui = s.ui();
  GameObject* box = nullptr;
  ui.panelGameover = s.Popup(canvas, "panelGameover", {940, 1400}, &box);
  s.Text(box, "title", L::Anchored({0.5f, 1}, {840, 120}, {0, -40}), "游戏结束", 80, Color::Red());
  struct Line {
    const char* name;
    Ref<GameObject> UIManager::*field;
  };
  const Line lines[] = {{"txttimeSurvived", &UIManager::txttimeSurvived}, {"txtwaveSurvived", &UIManager::txtwaveSurvived},
                        {"txtkillFigh", &UIManager::txtkillFigh},         {"txtkillTank", &UIManager::txtkillTank},
                        {"txtkillShot", &UIManager::txtkillShot},         {"txtkillSnip", &UIManager::txtkillSnip},
                        {"txtkillShie", &UIManager::txtkillShie},         {"txtkillBoss", &UIManager::txtkillBoss}};
  float y = -190;
  for (const Line& l : lines) {
    ui.*l.field = s.Text(box, l.name, L::Anchored({0.5f, 1}, {800, 70}, {0, y}), "", 46);
    y -= 76;
  }
  ui.txtGameoverThunderAmount = s.Amount(box, "txtGameoverThunderAmount",
                                         L::Anchored({0.5f, 0}, {360, 90}, {-200, 380}), "icon_thunder");
  ui.txtGameoverGemAmount = s.Amount(box, "txtGameoverGemAmount", L::Anchored({0.5f, 0}, {360, 90}, {200, 380}),
                                     "icon_gem");
  // Between the statistics and the rewards, shown only for a run that beat its map's best.
  ui.newBestWave =
      s.Picture(box, "newBestWave", Centred(L::Anchored({0.5f, 0}, {760, 110}, {0, 488})), "banner_gold");
  s.Text(ui.newBestWave.get(), "text", L::Stretch(), "", 56);
  ui.newBestWave->GetComponent<Widget>()->raycastTarget = false;
  ui.newBestWave->SetActive(false);
  ui.btnEarnDouble = s.TextButton(box, "btnEarnDouble", L::Anchored({0.5f, 0}, {600, 140}, {0, 210}), "btn_ad",
                                  "双倍奖励", 56);
  ui.btnNext = s.TextButton(box, "btnNext", L::Anchored({0.5f, 0}, {600, 140}, {0, 50}), "btn_green", "继续", 56);
}

// The pause screen: the battle dimmed behind it, and one button back into it.
void BuildPause(Screens& s, GameObject* canvas) {
  UIManager& ui = s.ui();
  GameObject* box = nullptr;
  ui.panelPause = s.Popup(canvas, "panelPause", {760, 720}, &box);
  s.Text(box, "txtPaused", L::Anchored({0.5f, 1}, {660, 130}, {0, -60}), "已暂停", 96, Color::Yellow());
  s.Text(box, "text", L::Anchored({0.5f, 1}, {660, 70}, {0, -200}), "战斗已停下，随时可以回来", 40, kCaption);
  ui.btnResume = s.TextButton(box, "btnResume", L::Anchored({0.5f, 0}, {520, 150}, {0, 220}), "btn_green",
                              "继续战斗", 60);
  // The battle's settings stand behind the screen: they open from it too.
  ui.btnPauseSettings = s.TextButton(box, "btnPauseSettings", L::Anchored({0.5f, 0}, {520, 140}, {0, 50}),
                                     "btn_blue", "设置", 52);
}

// A banner over the battle: as wide as the room between the speed column and its mirror on the left.
const Vec2 kBannerSize{720, 200};

void BuildNotices(Screens& s, GameObject* canvas) {
  UIManager& ui = s.ui();
  GameObject* boss = s.Panel(canvas, "panelBoss", L::Stretch(), false);
  ui.panelBoss = boss;
  // Below the wave notice's band, so the two can show together, and clear of the speed and pause
  // column at the right edge (its buttons stay in reach while a banner shows).
  ui.bossComing = s.Picture(boss, "bossComing", L::Anchored({0.5f, 0.5f}, kBannerSize, {0, 250}), "banner_red");
  s.Text(ui.bossComing.get(), "text", L::Stretch(), "首领来袭！", 96, Color::Yellow());
  ui.bossComing->GetComponent<Widget>()->raycastTarget = false;
  ui.bossComing->SetActive(false);
  ui.bossDefeated = s.Picture(boss, "bossDefeated", L::Anchored({0.5f, 0.5f}, kBannerSize, {0, 250}), "banner_gold");
  s.Text(ui.bossDefeated.get(), "text", L::Stretch(), "首领已被击败！", 80);
  ui.bossDefeated->GetComponent<Widget>()->raycastTarget = false;
  ui.bossDefeated->SetActive(false);

  ui.newMapUnlockedPopup = s.Picture(canvas, "newMapUnlockedPopup",
                                     L::Anchored({0.5f, 0.5f}, {kBannerSize.x, 180}, {0, 40}), "banner_gold");
  s.Text(ui.newMapUnlockedPopup.get(), "text", L::Stretch(), "新地图已解锁！", 80);
  ui.newMapUnlockedPopup->GetComponent<Widget>()->raycastTarget = false;
  ui.newMapUnlockedPopup->SetActive(false);

  // Below the new-map banner and above the upgrade panel's handle, so that every notice can show
  // at once on the shortest phone.
  ui.adNotLoadedpopup = s.Picture(canvas, "adNotLoadedpopup",
                                  L::Anchored({0.5f, 0.5f}, {kBannerSize.x, 140}, {0, -125}), "popup_box");
  s.Text(ui.adNotLoadedpopup.get(), "text", L::Stretch(20), "暂无可用广告，请稍后再试", 48);
  ui.adNotLoadedpopup->SetActive(false);
}

}  // namespace

void BuildScreens(Scene& scene, const GameData& data, const TemplateLibrary& templates, SceneManagers& m) {
  (void)templates;
  Screens s(scene, *m.ui);
  UIManager& ui = *m.ui;
  GameObject* canvas = s.b().AddCanvas("canvas");
  BuildHomeScreen(s, canvas, data, m);
  BuildBattleDisplay(s, canvas, *m.tower);
  BuildUpgradePanel(s, canvas, *m.upgradePanel);
  // The hurt flash: a short red pulse at the screen's edges, the battle left clear.
  ui.panelHurt = s.Overlay(canvas, "panelHurt", "hurt_edges", Color::White());
  ui.panelCloud = s.Overlay(canvas, "panelCloud", "clouds", Color::White());
  ui.panelSettingsIG = BuildSettings(s, canvas, "panelSettingsIG", ui.btnSoundToggle, ui.btnHapticToggle,
                                     ui.btnCloseSettings, &ui.btnEndBattle);
  BuildNotices(s, canvas);
  BuildLastChance(s, canvas);
  // Over the last-chance countdown: a battle paused while the tower is down (the page hidden, a
  // run taken up again after a reload) waits there with the resume button in reach.
  BuildPause(s, canvas);
  BuildGameover(s, canvas);
}

}  // namespace th
