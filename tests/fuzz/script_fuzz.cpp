// Feeds arbitrary text to the reader of input scripts. Bad text must end in app::ScriptError naming a line of
// the text; anything else that escapes is a bug, and so is a command that does not read back the same from
// the text the trace shows for it.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <variant>

#include "app/script.h"
#include "fuzz_support.h"

namespace {

void readScript(std::string_view text) {
  app::Script script;
  try {
    script = app::parseScript(text, "fuzz");
  } catch (const app::ScriptError& e) {
    if (e.file() != "fuzz" || e.line() < 1) std::abort();
    return;
  }
  int previous = 0;
  for (const app::ScriptCommand& command : script.commands) {
    if (command.line <= previous) std::abort();
    previous = command.line;
    if (const auto* wait = std::get_if<app::WaitCommand>(&command.action))
      if (wait->frames < 0 || wait->frames > app::kMaxWaitFrames) std::abort();
    if (const auto* until = std::get_if<app::WaitUntilCommand>(&command.action))
      if (until->timeoutFrames < 0 || until->timeoutFrames > app::kMaxWaitFrames) std::abort();
    // The line as the trace shows it is a script of its own that reads as the same command.
    app::Script again;
    try {
      again = app::parseScript(command.text, "fuzz");
    } catch (const app::ScriptError& e) {
      std::fprintf(stderr, "line %d \"%s\" does not read back: %s\n", command.line, command.text.c_str(),
                   e.what());
      std::abort();
    }
    if (again.commands.size() != 1 || !(again.commands[0].action == command.action)) {
      std::fprintf(stderr, "line %d \"%s\" reads back as another command\n", command.line,
                   command.text.c_str());
      std::abort();
    }
  }
  (void)script.checksTrace();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::forEachText(data, size, readScript);
  return 0;
}
