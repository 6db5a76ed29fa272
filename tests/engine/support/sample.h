#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/handle.h"
#include "engine/io/resources.h"
#include "engine/math/math.h"
#include "support/recorder.h"

namespace test {

enum class Weather { Wind = 0, Rain = 1, Snow = 2 };

// A component with one field of every kind that files can set.
class Sample : public engine::Component {
 public:
  bool flag = false;
  int count = 0;
  float speed = 0;
  std::string label;
  Weather weather = Weather::Wind;
  engine::Vec3 offset;
  engine::Color tint;
  std::vector<int> numbers;
  std::vector<engine::Vec3> points;
  engine::Handle<engine::SceneObject> target;
  engine::Handle<Recorder> buddy;
  std::vector<engine::Handle<engine::SceneObject>> targets;
  std::shared_ptr<const engine::TextAsset> note;

  static void describe(engine::TypeBuilder<Sample>& t);
};

// A base class with a field, and a class deriving from it, for inherited fields and references by base type.
class SampleBase : public engine::Component {
 public:
  int level = 0;
  virtual void Act() { ++acted; }
  int acted = 0;
  static void describe(engine::TypeBuilder<SampleBase>& t);
};

class SampleDerived : public SampleBase {
 public:
  std::string extra;
  void Act() override { acted += 10; }
  static void describe(engine::TypeBuilder<SampleDerived>& t);
};

class SampleUser : public engine::Component {
 public:
  std::vector<engine::Handle<SampleBase>> parts;
  static void describe(engine::TypeBuilder<SampleUser>& t);
};

}  // namespace test
