#pragma once
// The market screen: the free gift and the advertisement gift, and the
// MarketPanel that pays them.
namespace th {

class GameObject;
class MarketPanel;
class Scene;

// Builds the two gifts inside `panelMarket` (a page of the home screen) and
// returns its MarketPanel, made on an object of its own at the root. Call while
// the scene is being built.
MarketPanel* BuildMarketPanel(Scene& scene, GameObject* panelMarket);

}  // namespace th
