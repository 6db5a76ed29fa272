/*
 * Builds objects from JSON templates and layouts and checks the result, or the DataError that
 * refuses the file. Named resources such as Templates/Car go through world.instantiate or
 * loadScene and end as live objects, while inline text goes through the fixture's read() and stops
 * at the parsed Prototype. Both paths need the component types that SetUp registers before any
 * test body runs. The error tests compare the reported file and, for inline text, the member path
 * exactly, but only a part of the message.
 */
#include "engine/core/prototype.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/recorder.h"
#include "support/sample.h"

using engine::DataError;
using engine::Prototype;
using engine::SceneObject;
using test::Sample;

namespace {

class Templates : public ::testing::Test {
 protected:
  // Component names in the JSON are looked up in this registry, and a name it lacks is refused, as
  // the Rocket case below shows. Registration therefore has to come before the first read or
  // instantiate.
  void SetUp() override { test::registerTestTypes(world.registry()); }

  // The text must be valid JSON: nlohmann's parse throws its own exception type on a syntax error,
  // which the DataError handlers below would not catch. "Templates/Test" is no file on disk, just
  // the name that errors must report.
  std::shared_ptr<const Prototype> read(const std::string& text) {
    return Prototype::read(nlohmann::json::parse(text), "Templates/Test", world.registry(),
                           world.resources());
  }

  // Members are initialised in the order they are declared, so the runner has to stand before the
  // reference bound to its world.
  engine::HeadlessRunner runner{test::quietOptions()};
  engine::World& world = runner.world();
};

TEST_F(Templates, ACopyCarriesEveryKindOfFieldAndReference) {
  SceneObject& street = world.createObject("Street");
  SceneObject& car = world.instantiate("Templates/Car", &street);

  // The second argument of instantiate becomes the parent of the copy's root.
  EXPECT_EQ(car.parent(), &street);
  EXPECT_EQ(car.tag(), "Control");
  EXPECT_EQ(car.layer(), 5);
  EXPECT_FLOAT_EQ(car.localRotation(), 30);
  EXPECT_EQ(car.localPosition(), (engine::Vec3{1, 2, 0}));
  EXPECT_EQ(car.localScale(), (engine::Vec3{2, 2, 1}));

  const Sample& s = *car.getComponent<Sample>();
  EXPECT_TRUE(s.flag);
  EXPECT_EQ(s.count, 3);
  EXPECT_FLOAT_EQ(s.speed, 0.4f);
  EXPECT_EQ(s.label, "红色的车");
  EXPECT_EQ(s.weather, test::Weather::Snow);
  EXPECT_EQ(s.offset, (engine::Vec3{1.5f, 0, -2}));
  // Colour channels are compared as fractions of 255, so 128 becomes about 0.502, for alpha as
  // well as for green.
  EXPECT_FLOAT_EQ(s.tint.g, 128.0f / 255.0f);
  EXPECT_FLOAT_EQ(s.tint.a, 128.0f / 255.0f);
  EXPECT_THAT(s.numbers, ::testing::ElementsAre(1, 2, 3));
  // An assertion rather than an expectation, since points[1] would be out of range in a shorter
  // list.
  ASSERT_EQ(s.points.size(), 2u);
  EXPECT_EQ(s.points[1], (engine::Vec3{2, 3, 4}));
  // References are compared by address: the target has to be the wheel under this very car, not
  // merely an object of the same name.
  EXPECT_EQ(s.target.get(), car.findChild("Wheel"));
  EXPECT_EQ(s.buddy.get(), car.find("Body")->getComponent<test::Recorder>());
  ASSERT_EQ(s.targets.size(), 3u);
  // A template may refer to its own root, which in the copy means the copied car itself.
  EXPECT_EQ(s.targets[0].get(), &car);
  EXPECT_EQ(s.targets[1].get(), car.find("Body/Door"));
  // An empty reference keeps its place in the list, which is why the size is three though only two
  // entries lead anywhere.
  EXPECT_FALSE(s.targets[2]);
  ASSERT_TRUE(s.note);
  EXPECT_EQ(s.note->text, "Mind the gap.");

  // Activity and enabled flags come across; the inactive body's recorder has not woken.
  SceneObject& body = *car.findChild("Body");
  EXPECT_FALSE(body.activeSelf());
  EXPECT_FALSE(body.getComponent<test::Recorder>()->enabled());
}

TEST_F(Templates, CopiesAreIndependentAndReferToTheirOwnObjects) {
  SceneObject& first = world.instantiate("Templates/Car");
  SceneObject& second = world.instantiate("Templates/Car");
  // Each target is compared with the wheel of the same copy. A reference left pointing into the
  // template, or into the copy made first, would fail at least one of these two lines.
  EXPECT_EQ(first.getComponent<Sample>()->target.get(), first.findChild("Wheel"));
  EXPECT_EQ(second.getComponent<Sample>()->target.get(), second.findChild("Wheel"));
  // The template gives three numbers. The fourth goes to the first car alone; a list shared
  // between copies would show 4 on the next line.
  first.getComponent<Sample>()->numbers.push_back(4);
  EXPECT_EQ(second.getComponent<Sample>()->numbers.size(), 3u);
}

TEST_F(Templates, NestedTemplatesAreCopiedWithOverridesAndInheritedFields) {
  SceneObject& garage = world.instantiate("Templates/Garage");
  SceneObject* parked = garage.findChild("Parked");
  ASSERT_NE(parked, nullptr);
  EXPECT_EQ(parked->localPosition(), (engine::Vec3{9, 9, 0}));
  EXPECT_EQ(parked->tag(), "Control") << "what the override does not name stays as the template has it";
  // References inside a nested template still resolve within that nested copy, here to the wheel
  // below Parked.
  EXPECT_EQ(parked->getComponent<Sample>()->target.get(), parked->findChild("Wheel"));

  auto& user = *garage.getComponent<test::SampleUser>();
  ASSERT_EQ(user.parts.size(), 2u);
  auto* tool = dynamic_cast<test::SampleDerived*>(user.parts[0].get());
  ASSERT_NE(tool, nullptr) << "a reference by base type finds the derived component";
  EXPECT_EQ(tool->level, 2);
  EXPECT_EQ(tool->extra, "wrench");

  // Operations are inherited and dispatch to the derived class.
  tool->invoke("Act", 0);
  // The result is read only after a step, so the test does not ask that invoke run the operation
  // at once.
  runner.step();
  EXPECT_EQ(tool->acted, 10);
}

TEST_F(Templates, ALayoutBecomesTheSceneAndResolvesReferencesAcrossItsObjects) {
  world.loadScene("Street");
  // The objects are looked up only after one step, so the test does not depend on whether
  // loadScene takes effect at once or during the step.
  runner.step();
  SceneObject* parking = world.find("Parking");
  ASSERT_NE(parking, nullptr);
  const Sample& s = *parking->getComponent<Sample>();
  // Parking's references lead to other objects of the layout: one to a child, by the path
  // Taxi/Wheel, the next to a component on Sign.
  EXPECT_EQ(s.target.get(), world.find("Taxi/Wheel"));
  EXPECT_EQ(s.buddy.get(), world.find("Sign")->getComponent<test::Recorder>());
}

// Copying such a template without a check would never end, so the load has to stop with a
// DataError. An exception of another type is not caught here and fails the test.
TEST_F(Templates, ATemplateThatIncludesItselfIsRefused) {
  try {
    world.instantiate("Templates/Loop");
    FAIL() << "expected an error";
  } catch (const DataError& e) {
    EXPECT_THAT(e.what(), ::testing::HasSubstr("refers to itself"));
  }
}

// One refused file: the whole text, and where and why the reader must say it is wrong.
struct BadFile {
  const char* json;
  const char* member;   // expected member path
  const char* message;  // expected part of the message
};

TEST_F(Templates, BadFilesAreReportedWithTheFileAndTheMemberPath) {
  // Member paths join names with dots and count list entries from zero: "Hail" on the first
  // component of the first child is children[0].components[0].weather, and "two" in [1, "two"] is
  // numbers[1]. A misspelt member is named as it was written, so "sped" ends its own path.
  const BadFile cases[] = {
      {R"({"name": "A", "components": [{"component": "Rocket"}]})", "components[0].component",
       "unknown component \"Rocket\""},
      {R"({"name": "A", "components": [{"component": "Sample", "sped": 1}]})", "components[0].sped",
       "no field \"sped\""},
      {R"({"name": "A", "children": [{"components": [{"component": "Sample", "weather": "Hail"}]}]})",
       "children[0].components[0].weather", "unknown value \"Hail\" (expected one of Wind, Rain, Snow)"},
      {R"({"name": "A", "components": [{"component": "Sample", "weather": 7}]})", "components[0].weather",
       "unknown value 7"},
      {R"({"name": "A", "components": [{"component": "Sample", "target": "A/Nowhere"}]})",
       "components[0].target", "no object \"A/Nowhere\""},
      {R"({"name": "A", "components": [{"component": "Sample", "buddy": "A"}]})", "components[0].buddy",
       "has no Recorder component"},
      {R"({"name": "A", "components": [{"component": "Sample", "count": 1.5}]})", "components[0].count",
       "expected a whole number"},
      {R"({"name": "A", "components": [{"component": "Sample", "numbers": [1, "two"]}]})",
       "components[0].numbers[1]", "expected a whole number"},
      {R"({"name": "A", "components": [{"component": "Sample", "offset": [1]}]})", "components[0].offset",
       "expected a list of 2 to 3 numbers"},
      {R"({"name": "A", "components": [{"component": "Sample", "tint": "red"}]})", "components[0].tint",
       "expected a colour"},
      {R"({"name": "A", "components": [{"component": "Sample", "note": "Notes/missing"}]})",
       "components[0].note", "no such resource"},
      {R"({"name": "A", "components": [{"component": "Sample", "note": "../secret"}]})", "components[0].note",
       "leaves the resources root"},
      {R"({"name": "A", "colour": 1})", "colour", "unknown member"},
      {R"({"name": "A", "layer": 40})", "layer", "from 0 to 31"},
      {R"({"objects": [{"name": "A"}, {"template": "Templates/None"}]})", "objects[1].template",
       "no such resource"},
      {R"({"objects": [], "camera": 1})", "camera", "unknown member"},
      // A file may name its JSON Schema at the top, nowhere else, and only by a path.
      {R"({"name": "A", "children": [{"$schema": "x.json"}]})", "children[0].$schema", "unknown member"},
      {R"({"objects": [{"name": "A", "$schema": "x.json"}]})", "objects[0].$schema", "unknown member"},
      {R"({"name": "A", "$schema": 1})", "$schema", "expected the path of the file's JSON Schema"},
      {R"({"objects": [], "$schema": null})", "$schema", "expected the path of the file's JSON Schema"},
      // An object holds one of most components: the code finds it by its type.
      {R"({"name": "A", "children": [{"components": [{"component": "Sample"}, {"component": "Sample"}]}]})",
       "children[0].components[1].component",
       "a second Sample on one object (the first is children[0].components[0]); an object holds one Sample"},
  };
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.json);
    try {
      read(c.json);
      // Records the failure and goes on, so that one file wrongly accepted does not hide the
      // results of the cases after it.
      ADD_FAILURE() << "expected an error";
    } catch (const DataError& e) {
      EXPECT_EQ(e.file(), "Templates/Test");
      // The path must match in full, while the message is matched in part and may carry more words
      // around the expected ones.
      EXPECT_EQ(e.member(), c.member);
      EXPECT_THAT(e.message(), ::testing::HasSubstr(c.message));
    }
  }
  // Sounds, collider shapes and joints come several to an object.
  EXPECT_NO_THROW(
      read(R"({"name": "A", "components": [{"component": "AudioSource"}, {"component": "AudioSource"},
                           {"component": "BoxCollider2D"}, {"component": "BoxCollider2D"}]})"));
}

TEST_F(Templates, TemplatesAndLayoutsMayNameTheirSchema) {
  // The same reader takes both shapes of file: a single object at the top, which gives one root,
  // or an "objects" list, which here also gives one because it has one entry. The schema path must
  // not count as an unknown member in either.
  const auto single = read(R"({"$schema": "../Schemas/template.schema.json", "name": "A"})");
  // Checked with an assertion because the next line indexes the nodes.
  ASSERT_EQ(single->roots().size(), 1u);
  EXPECT_EQ(single->nodes()[0].name, "A");
  const auto layout = read(R"({"$schema": "../Schemas/layout.schema.json", "objects": [{"name": "B"}]})");
  ASSERT_EQ(layout->roots().size(), 1u);
  EXPECT_EQ(layout->nodes()[0].name, "B");
}

TEST_F(Templates, ASyntaxErrorNamesTheLineAndColumn) {
  const std::string path = std::string(MISHAP_FIXTURES) + "/Templates/Broken.json";
  try {
    world.instantiate("Templates/Broken");
    FAIL() << "expected an error";
  } catch (const DataError& e) {
    // The error names the resource as it was asked for, without folder or extension; the position
    // in the text is part of the message.
    EXPECT_EQ(e.file(), "Templates/Broken");
    EXPECT_THAT(e.message(), ::testing::HasSubstr("line 3, column 7"));
  }
}

}  // namespace
