#pragma once
// The camera and touch components of scene "Game": the tap detector and the
// orbit camera on the main camera, the home screen's turning showpiece and the
// drifting cloud shadows over the battlefield.
namespace th {

class Scene;
struct SceneManagers;

// Call after BuildBattle (it needs the camera and the tower).
void AddTouchInput(Scene& scene, SceneManagers& m);

}  // namespace th
