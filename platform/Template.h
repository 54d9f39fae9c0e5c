#pragma once
// A template describes an object tree with its components and values; creating
// an object "from a template" builds a fresh copy of that tree. Templates are
// made by the scene content and live as long as the program.
#include <functional>
#include <string>

#include "platform/Math.h"

namespace th {

class GameObject;
class Scene;

struct Template {
  std::string name;
  // Builds the tree as a scene root and returns its root. The root's rotation
  // set here is "the template's own rotation".
  std::function<GameObject*(Scene&)> build;
};

}  // namespace th
