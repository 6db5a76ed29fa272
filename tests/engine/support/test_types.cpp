/*
 * Gives the test components the names that files use for them. Each describe ties names of fields
 * and operations to members of its class, and registerTestTypes then adds the classes to a
 * registry under the names that a layout's "component" entries give.
 */
#include "engine/core/type_builder.h"
#include "support/recorder.h"
#include "support/sample.h"

// Declared ahead of Sample::describe, since a specialization must come before the first use that
// would instantiate EnumNames for Weather.
template <>
struct engine::EnumNames<test::Weather> {
  static constexpr std::array<std::pair<std::string_view, test::Weather>, 3> entries{
      {{"Wind", test::Weather::Wind}, {"Rain", test::Weather::Rain}, {"Snow", test::Weather::Snow}}};
};

namespace test {

void Recorder::describe(engine::TypeBuilder<Recorder>& t) {
  t.field("label", &Recorder::label)
      .operation("Ping", &Recorder::Ping)
      .operation("Pong", &Recorder::Pong)
      .operation("Volume", &Recorder::Volume)
      .operation("Show", &Recorder::Show);
}

void Sample::describe(engine::TypeBuilder<Sample>& t) {
  t.field("flag", &Sample::flag)
      .field("count", &Sample::count)
      .field("speed", &Sample::speed)
      .field("label", &Sample::label)
      .field("weather", &Sample::weather)
      .field("offset", &Sample::offset)
      .field("tint", &Sample::tint)
      .field("numbers", &Sample::numbers)
      .field("points", &Sample::points)
      .field("target", &Sample::target)
      .field("buddy", &Sample::buddy)
      .field("targets", &Sample::targets)
      .field("note", &Sample::note);
}

void SampleBase::describe(engine::TypeBuilder<SampleBase>& t) {
  // A pointer to a virtual method calls the object's own override, so Act on a SampleDerived adds
  // 10 to acted, not 1.
  t.field("level", &SampleBase::level).operation("Act", &SampleBase::Act);
}

void SampleDerived::describe(engine::TypeBuilder<SampleDerived>& t) {
  // level and Act are not listed again here; they come from the description of SampleBase.
  t.inherits<SampleBase>().field("extra", &SampleDerived::extra);
}

void SampleUser::describe(engine::TypeBuilder<SampleUser>& t) {
  t.field("parts", &SampleUser::parts);
}

void registerTestTypes(engine::Registry& registry) {
  registry.add<Recorder>("Recorder");
  registry.add<Sample>("Sample");
  registry.add<SampleBase>("SampleBase");
  registry.add<SampleDerived>("SampleDerived");
  registry.add<SampleUser>("SampleUser");
}

}  // namespace test
