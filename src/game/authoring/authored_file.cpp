#include "game/authoring/authored_file.h"

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <utility>

#include <fmt/format.h>

#include "engine/io/atomic_file.h"
#include "engine/io/data_error.h"

namespace game {

namespace {

// A JSON value of the text with the byte range it covers, and for objects and arrays their parts.
struct JsonNode {
  enum class Kind { Object, Array, String, Number, Literal } kind = Kind::Literal;
  std::size_t begin = 0, end = 0;  // [begin, end) in the text
  std::string string;              // a string's value (escapes other than \uXXXX undone)
  struct Member;
  std::vector<Member> members;
  std::vector<JsonNode> elements;

  const JsonNode* member(std::string_view key) const;
};

struct JsonNode::Member {
  std::string key;
  std::size_t keyBegin = 0;  // the opening quote of the key
  JsonNode value;
};

const JsonNode* JsonNode::member(std::string_view key) const {
  for (const Member& m : members)
    if (m.key == key) return &m.value;
  return nullptr;
}

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A recursive scan of JSON text that keeps where every value lies.
class Scanner {
 public:
  Scanner(std::string_view text, const std::string& file) : text_(text), file_(file) {}

  JsonNode document() {
    JsonNode root;
    value(root);
    skip();
    if (at_ != text_.size()) fail("text after the end of the document");
    return root;
  }

 private:
  [[noreturn]] void fail(const std::string& what) const {
    throw engine::DataError(file_, "", fmt::format("byte {}: {}", at_, what));
  }
  void skip() {
    while (at_ < text_.size() && isSpace(text_[at_]))
      ++at_;
  }
  char peek() {
    skip();
    if (at_ >= text_.size()) fail("unexpected end of the text");
    return text_[at_];
  }
  void expect(char c) {
    if (peek() != c) fail(fmt::format("expected '{}'", c));
    ++at_;
  }

  std::string string() {
    expect('"');
    std::string out;
    while (at_ < text_.size() && text_[at_] != '"') {
      char c = text_[at_++];
      if (c == '\\' && at_ < text_.size()) {
        const char e = text_[at_++];
        if (e == 'u') {
          out += "\\u";  // only names are compared, and they are plain
          continue;
        }
        c = e == 'n' ? '\n' : e == 't' ? '\t' : e == 'r' ? '\r' : e == 'b' ? '\b' : e == 'f' ? '\f' : e;
      }
      out += c;
    }
    if (at_ >= text_.size()) fail("a string that does not end");
    ++at_;
    return out;
  }

  template <char Close, class Part>
  void parts(Part part) {
    ++at_;
    if (peek() == Close) {
      ++at_;
      return;
    }
    for (;;) {
      part();
      if (peek() == ',') {
        ++at_;
        continue;
      }
      expect(Close);
      return;
    }
  }

  void value(JsonNode& node) {
    const char c = peek();
    node.begin = at_;
    if (c == '{') {
      node.kind = JsonNode::Kind::Object;
      parts<'}'>([&] {
        JsonNode::Member m;
        peek();
        m.keyBegin = at_;
        m.key = string();
        expect(':');
        value(m.value);
        node.members.push_back(std::move(m));
      });
    } else if (c == '[') {
      node.kind = JsonNode::Kind::Array;
      parts<']'>([&] {
        JsonNode element;
        value(element);
        node.elements.push_back(std::move(element));
      });
    } else if (c == '"') {
      node.kind = JsonNode::Kind::String;
      node.string = string();
    } else {
      node.kind = (c == '-' || (c >= '0' && c <= '9')) ? JsonNode::Kind::Number : JsonNode::Kind::Literal;
      while (at_ < text_.size() && !isSpace(text_[at_]) && text_[at_] != ',' && text_[at_] != '}' &&
             text_[at_] != ']')
        ++at_;
      if (at_ == node.begin) fail("expected a value");
    }
    node.end = at_;
  }

  std::string_view text_;
  const std::string& file_;
  std::size_t at_ = 0;
};

std::string readFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw engine::DataError(file.string(), "", "cannot be read");
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The spaces and tabs that start the line on which `at` lies.
std::string lineIndent(std::string_view text, std::size_t at) {
  const std::size_t newline = at == 0 ? std::string_view::npos : text.rfind('\n', at - 1);
  std::size_t from = newline == std::string_view::npos ? 0 : newline + 1;
  std::size_t to = from;
  while (to < text.size() && (text[to] == ' ' || text[to] == '\t'))
    ++to;
  return std::string(text.substr(from, to - from));
}

// The number a value's text says, when it is a number.
bool sameNumber(std::string_view text, const JsonNode& node, float value) {
  if (node.kind != JsonNode::Kind::Number) return false;
  const std::string number(text.substr(node.begin, node.end - node.begin));
  return static_cast<float>(std::strtod(number.c_str(), nullptr)) == value;
}

// Members that name an object come first in a layout; a new member goes after the last of them.
constexpr std::string_view kNamingMembers[] = {"component", "enabled", "name",  "template",
                                               "tag",       "layer",   "active"};

}  // namespace

AuthoredFile::AuthoredFile(std::filesystem::path file) : AuthoredFile(file, readFile(file)) {}

AuthoredFile::AuthoredFile(std::filesystem::path file, std::string text)
    : file_(std::move(file)), text_(std::move(text)) {
  Scanner(text_, file_.string()).document();  // refuse what is not JSON before any edit
}

std::string AuthoredFile::formatNumber(float value) {
  if (value == 0) return "0";  // never "-0"
  return fmt::format("{}", value);
}

void AuthoredFile::replace(std::size_t begin, std::size_t end, std::string_view with) {
  text_.replace(begin, end - begin, with);
}

namespace {

// Where the edits of one object go: its node in a fresh scan, and the member path for messages.
struct Located {
  JsonNode root;
  const JsonNode* object = nullptr;
  std::string where;
};

Located locate(const std::string& text, const std::string& file, const AuthoredFile::ObjectPath& path) {
  Located l{Scanner(text, file).document(), nullptr, "objects[0]"};
  const JsonNode* objects = l.root.member("objects");
  if (!objects || objects->elements.empty())
    throw engine::DataError(file, "objects", "an authored scene has its root object here");
  const JsonNode* at = &objects->elements[0];
  for (std::size_t index : path) {
    const JsonNode* children = at->member("children");
    if (!children || index >= children->elements.size())
      throw engine::DataError(file, l.where + ".children", fmt::format("has no child {}", index));
    at = &children->elements[index];
    l.where += fmt::format(".children[{}]", index);
  }
  if (at->kind != JsonNode::Kind::Object) throw engine::DataError(file, l.where, "is not an object");
  l.object = at;
  return l;
}

// Where a new member of `object` goes, and the text that goes before its key: after the last naming member
// (or the last one, or at the start), with the same line break and indent as that member.
struct Insertion {
  std::size_t at = 0;
  std::string before;  // ", " or ",\n    " or "" ...
  std::string after;   // "" or ", " when the member goes first
  std::string colon = ": ";
};

Insertion insertionIn(std::string_view text, const JsonNode& object) {
  Insertion in;
  if (object.members.empty()) {
    in.at = object.begin + 1;
    return in;
  }
  const JsonNode::Member* last = nullptr;
  for (const JsonNode::Member& m : object.members)
    for (std::string_view naming : kNamingMembers)
      if (m.key == naming) last = &m;
  const JsonNode::Member& model = last ? *last : object.members.front();
  // The gap between the model's key and its value, and what separates members in this object.
  const std::size_t keyEnd = text.find('"', model.keyBegin + 1) + 1;
  in.colon = std::string(text.substr(keyEnd, model.value.begin - keyEnd));
  const bool ownLine =
      text.substr(object.begin, model.keyBegin - object.begin).find('\n') != std::string::npos;
  const std::string separator = ownLine ? ",\n" + lineIndent(text, model.keyBegin) : ", ";
  if (last) {
    in.at = last->value.end;
    in.before = separator;
  } else {
    in.at = model.keyBegin;
    in.after = separator;
  }
  return in;
}

}  // namespace

void AuthoredFile::setPosition(const ObjectPath& path, engine::Vec2 position) {
  // One change at a time, each on a fresh scan, so that no range is stale after the text moved.
  const float xy[2] = {position.x, position.y};
  const char* names[2] = {"x", "y"};
  for (;;) {
    const Located l = locate(text_, file_.string(), path);
    const JsonNode* pos = l.object->member("position");
    if (!pos) {
      const Insertion in = insertionIn(text_, *l.object);
      const std::string value = "[" + formatNumber(xy[0]) + ", " + formatNumber(xy[1]) + "]";
      replace(in.at, in.at, in.before + "\"position\"" + in.colon + value + in.after);
      return;
    }
    if (pos->kind != JsonNode::Kind::Array && pos->kind != JsonNode::Kind::Object)
      throw engine::DataError(file_.string(), l.where + ".position", "is neither a list nor an object");
    bool changed = false;
    for (std::size_t i = 0; i < 2 && !changed; ++i) {
      const bool isArray = pos->kind == JsonNode::Kind::Array;
      const JsonNode* n =
          isArray ? (i < pos->elements.size() ? &pos->elements[i] : nullptr) : pos->member(names[i]);
      if (n) {
        if (sameNumber(text_, *n, xy[i])) continue;
        replace(n->begin, n->end, formatNumber(xy[i]));
      } else if (xy[i] == 0) {
        continue;  // a missing coordinate is 0 already
      } else if (isArray) {
        // [x] alone, or []: the missing coordinates are written after what is there.
        const std::size_t end = pos->elements.empty() ? pos->begin + 1 : pos->elements.back().end;
        std::string add = pos->elements.empty() ? formatNumber(xy[0]) : "";
        add += (add.empty() ? ", " : ", ") + formatNumber(xy[1]);
        replace(end, end, add);
      } else {
        const Insertion in = insertionIn(text_, *pos);
        replace(in.at, in.at, in.before + "\"" + names[i] + "\"" + in.colon + formatNumber(xy[i]) + in.after);
      }
      changed = true;
    }
    if (!changed) return;
  }
}

void AuthoredFile::setComponentNumber(const ObjectPath& path, std::string_view component,
                                      std::string_view member, float value) {
  const Located l = locate(text_, file_.string(), path);
  const JsonNode* entry = nullptr;
  if (const JsonNode* components = l.object->member("components"))
    for (const JsonNode& c : components->elements)
      if (const JsonNode* name = c.member("component"); name && name->string == component) entry = &c;
  if (!entry)
    throw engine::DataError(file_.string(), l.where + ".components",
                            fmt::format("has no {} of its own (it comes from the template)", component));
  if (const JsonNode* n = entry->member(member)) {
    if (!sameNumber(text_, *n, value)) replace(n->begin, n->end, formatNumber(value));
    return;
  }
  const Insertion in = insertionIn(text_, *entry);
  replace(in.at, in.at,
          in.before + "\"" + std::string(member) + "\"" + in.colon + formatNumber(value) + in.after);
}

void AuthoredFile::save() const {
  engine::replaceFileAtomically(file_, text_);
}

}  // namespace game
