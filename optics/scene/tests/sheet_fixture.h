#pragma once
// A scene with scripted messages for the property-sheet tests: objects are
// made by class name on the scene, a sheet is filled into list_, refusals are
// read back as texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "optics/properties/property_list.h"
#include "optics/scene/factory.h"
#include "optics/scene/optics_scene.h"
#include "platform/sys/interaction.h"

namespace optics {

class SheetFixture : public testing::Test {
 protected:
  explicit SheetFixture(int size = 400) : scene_(size, size) {}
  template <class T>
  T& Make(const char* name) {
    return static_cast<T&>(scene_.Append(CreateObjectByClassName(scene_, name)));
  }
  std::vector<std::string> Messages() const {
    std::vector<std::string> m;
    for (const auto& x : ui_.messages) m.push_back(x.text);
    return m;
  }
  static std::vector<std::string> Keys(const PropertyList& list) {
    std::vector<std::string> keys;
    for (const PropertyRow& r : list.rows) keys.push_back(r.key);
    return keys;
  }
  OpticsScene scene_;  // axis origin (20, 300)
  sys::ScriptedInteraction ui_;
  sys::ScopedUi scoped_{&ui_};
  PropertyList list_;
};

}  // namespace optics
