#pragma once
// The cards screen: its slot row, its collection, the two unlock buttons, the
// card information panel, the widget templates the screen creates from, and
// the CardPanel that runs it all.
#include "content/GameData.h"

namespace th {

class CardPanel;
class GameObject;
class Scene;

// Builds the screen inside `panelCards` (a page of the home screen) and returns
// its CardPanel, made on an object of its own at the root. Call while the
// scene is being built; the card catalogue gives the price of a new card.
CardPanel* BuildCardsPanel(Scene& scene, GameObject* panelCards, const CardCatalogueData& cards);

}  // namespace th
