/*
 * Hands a trace record to the sink, or drops it when the sink is empty.
 */
#include "engine/io/trace.h"

namespace engine {

void Trace::write(std::string_view kind, const nlohmann::json& fields) const {
  if (sink_) sink_(kind, fields);
}

}  // namespace engine
