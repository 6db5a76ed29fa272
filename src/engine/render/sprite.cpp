/*
 * Finds the pixel size of SVG and PNG images from the start of their contents, without decoding a
 * picture. For SVG, SvgRoot collects the attributes of the root element, and readSvgSize derives
 * the size from width, height and viewBox. For PNG, readPngSize reads two integers at fixed
 * offsets. The loader picks the reader by file extension, and input that gives no usable size ends
 * in a DataError naming the file.
 */
#include "engine/render/sprite.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "engine/io/data_error.h"
#include "engine/io/resources.h"
#include "engine/math/decimal.h"

namespace engine {

namespace {

bool isSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The attributes of the first element of an XML text, which must be <svg>. Only as much XML as real files
// put before and into that element: a declaration, comments, a doctype, namespace prefixes, either quotes.
class SvgRoot {
 public:
  // Parses everything at once, so a constructed SvgRoot has passed the checks on its root element
  // and attribute() is a plain lookup.
  SvgRoot(std::string_view text, const std::string& file) : text_(text), file_(file) {
    // Skips a UTF-8 byte order mark, which would otherwise stand where the first '<' is expected.
    if (text_.starts_with("\xEF\xBB\xBF")) at_ = 3;
    skipProlog();
    readElement();
  }

  // The first attribute of that name wins if it is repeated. The result is a view into the parsed
  // text.
  std::optional<std::string_view> attribute(std::string_view name) const {
    for (const auto& [key, value] : attributes_)
      if (key == name) return value;
    return std::nullopt;
  }

 private:
  [[noreturn]] void fail(const std::string& message) const { throw DataError(file_, "", message); }

  void skipSpace() {
    while (at_ < text_.size() && isSpace(text_[at_]))
      ++at_;
  }
  void skipPast(std::string_view end, const char* what) {
    const std::size_t found = text_.find(end, at_);
    if (found == std::string_view::npos) fail(fmt::format("not an SVG file: {} is not closed", what));
    at_ = found + end.size();
  }
  void skipProlog() {
    for (;;) {
      skipSpace();
      const std::string_view rest = text_.substr(at_);
      if (rest.starts_with("<?")) {
        skipPast("?>", "a processing instruction");
      } else if (rest.starts_with("<!--")) {
        skipPast("-->", "a comment");
      } else if (rest.starts_with("<!")) {
        // A doctype may carry an internal subset in brackets, which holds '>' of its own.
        const std::size_t close = rest.find('>'), open = rest.find('[');
        // In <!DOCTYPE svg [<!ENTITY a "b">]> the first '>' ends the entity, not the doctype. A
        // '[' before it shows that there is a subset, so the scan moves past ']' before it looks
        // for the closing '>'.
        if (open != std::string_view::npos && open < close) {
          at_ += open;
          skipPast("]", "a doctype");
        }
        skipPast(">", "a doctype");
      } else {
        return;
      }
    }
  }

  void readElement() {
    if (at_ >= text_.size() || text_[at_] != '<') fail("not an SVG file: no <svg> element at the start");
    const std::size_t start = ++at_;
    while (at_ < text_.size() && !isSpace(text_[at_]) && text_[at_] != '>' && text_[at_] != '/')
      ++at_;
    const std::string_view name = text_.substr(start, at_ - start);
    // Accepts a prefixed name such as svg:svg; the prefix itself is not checked against a
    // namespace.
    if (name != "svg" && !name.ends_with(":svg"))
      fail(fmt::format("not an SVG file: the first element is <{}>, not <svg>", name));
    // Each turn consumes at least one character, since a key that is empty here can only stand
    // before '=', which is then skipped. That guarantees the loop ends.
    for (;;) {
      skipSpace();
      if (at_ >= text_.size()) fail("not an SVG file: the <svg> element is not closed");
      // The element's own end, either '>' or the '/' of a self-closing tag. These characters
      // inside a quoted value do not get here, because the value is skipped as a whole.
      if (text_[at_] == '>' || text_[at_] == '/') return;
      const std::size_t keyStart = at_;
      while (at_ < text_.size() && !isSpace(text_[at_]) && text_[at_] != '=' && text_[at_] != '>' &&
             text_[at_] != '/')
        ++at_;
      const std::string_view key = text_.substr(keyStart, at_ - keyStart);
      skipSpace();
      // Stays empty for an attribute written without '='.
      std::string_view value;
      if (at_ < text_.size() && text_[at_] == '=') {
        ++at_;
        skipSpace();
        if (at_ >= text_.size() || (text_[at_] != '"' && text_[at_] != '\''))
          fail(fmt::format("not an SVG file: the attribute {} of <svg> has no quoted value", key));
        const char quote = text_[at_++];
        // Searches for the same kind of quote that opened the value, so the other kind may occur
        // inside it.
        const std::size_t end = text_.find(quote, at_);
        if (end == std::string_view::npos)
          fail(fmt::format("not an SVG file: the value of the attribute {} is not closed", key));
        value = text_.substr(at_, end - at_);
        at_ = end + 1;
      }
      attributes_.emplace_back(key, value);
    }
  }

  // The attributes are views into this text and file_ is a reference, so both arguments of the
  // constructor must outlive the object.
  std::string_view text_;
  const std::string& file_;
  std::size_t at_ = 0;
  std::vector<std::pair<std::string_view, std::string_view>> attributes_;
};

std::string_view trim(std::string_view s) {
  while (!s.empty() && isSpace(s.front()))
    s.remove_prefix(1);
  while (!s.empty() && isSpace(s.back()))
    s.remove_suffix(1);
  return s;
}

// A positive length in pixels (96 per inch, as browsers count). Relative units (%, em) give nothing: the
// viewBox decides then.
std::optional<float> lengthInPixels(std::string_view text) {
  text = trim(text);
  float value = 0;
  const auto [end, error] = parseDecimal(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || !std::isfinite(value) || value <= 0) return std::nullopt;
  // Whatever follows the number is the unit, with spaces around it ignored: "72pt" gives 72 * 96 /
  // 72 = 96 pixels, and "50%" matches no entry and gives nothing.
  const std::string_view unit =
      trim(std::string_view(end, static_cast<std::size_t>(text.data() + text.size() - end)));
  constexpr std::pair<std::string_view, float> kUnits[] = {
      {"", 1}, {"px", 1}, {"pt", 96.0f / 72}, {"pc", 16}, {"mm", 96 / 25.4f}, {"cm", 96 / 2.54f}, {"in", 96}};
  for (const auto& [name, factor] : kUnits)
    if (unit == name) return value * factor;
  return std::nullopt;
}

// The width and height of a viewBox "min-x min-y width height", separated by spaces and/or commas.
std::optional<Vec2> viewBoxSize(std::string_view text) {
  float numbers[4];
  int count = 0;
  std::size_t at = 0;
  while (at < text.size()) {
    // Any run of spaces and commas counts as one separator.
    if (isSpace(text[at]) || text[at] == ',') {
      ++at;
      continue;
    }
    // A fifth number makes the whole viewBox invalid.
    if (count == 4) return std::nullopt;
    const auto [end, error] = parseDecimal(text.data() + at, text.data() + text.size(), numbers[count]);
    if (error != std::errc() || !std::isfinite(numbers[count])) return std::nullopt;
    at = static_cast<std::size_t>(end - text.data());
    ++count;
  }
  // Only the size has to be positive; min-x and min-y may be negative, as in "-10 -10 20 20".
  if (count != 4 || numbers[2] <= 0 || numbers[3] <= 0) return std::nullopt;
  return Vec2{numbers[2], numbers[3]};
}

// Reads four bytes, highest first: 00 00 01 00 is 256. The caller must make sure that at + 4 lies
// within the bytes. The cast to unsigned char keeps bytes from 0x80 up from being sign-extended
// into the higher bits.
std::uint32_t bigEndian32(std::string_view bytes, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i)
    v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
  return v;
}

}  // namespace

Vec2 readSvgSize(std::string_view text, const std::string& file) {
  const SvgRoot root(text, file);
  auto length = [&](std::string_view name) {
    const auto value = root.attribute(name);
    return value ? lengthInPixels(*value) : std::nullopt;
  };
  const std::optional<float> width = length("width"), height = length("height");
  std::optional<Vec2> box;
  if (const auto value = root.attribute("viewBox")) {
    box = viewBoxSize(*value);
    // A malformed viewBox is an error only when it is needed; with both width and height known it
    // is ignored.
    if (!box && !(width && height))
      throw DataError(file, "",
                      fmt::format("the viewBox \"{}\" is not four numbers with a size above 0", *value));
  }
  if (width && height) return {*width, *height};
  // The missing side follows the viewBox's proportions: width 200 with viewBox "0 0 100 50" gives
  // a height of 200 * 50 / 100 = 100.
  if (width && box) return {*width, *width * box->y / box->x};
  if (height && box) return {*height * box->x / box->y, *height};
  if (box) return *box;
  throw DataError(file, "", "the <svg> element gives no size (a width and height in pixels, or a viewBox)");
}

Vec2 readPngSize(std::string_view bytes, const std::string& file) {
  constexpr std::string_view kSignature("\x89PNG\r\n\x1a\n", 8);
  if (!bytes.starts_with(kSignature)) throw DataError(file, "", "not a PNG file (no PNG signature)");
  // The signature takes 8 bytes, the chunk length 4 and the chunk type 4, so the type is at 12,
  // the width at 16 and the height at 20. The 24 bytes required here cover both reads below.
  if (bytes.size() < 24 || bytes.substr(12, 4) != "IHDR")
    throw DataError(file, "", "a broken PNG file: it does not begin with its IHDR chunk");
  const std::uint32_t width = bigEndian32(bytes, 16), height = bigEndian32(bytes, 20);
  // The format caps both at 2^31 - 1; zero is not an image.
  if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu)
    throw DataError(file, "", fmt::format("a broken PNG file: its size is {} x {}", width, height));
  return {static_cast<float>(width), static_cast<float>(height)};
}

// Fills in the path and the size; pixelsPerUnit and pivot keep their defaults.
void addSpriteLoader(Resources& resources) {
  resources.addLoader<Sprite>({".svg", ".png"}, [](const ResourceFile& f) {
    auto sprite = std::make_shared<Sprite>();
    sprite->path = f.path;
    const std::string bytes = f.readText();
    sprite->size = f.file.extension() == ".png" ? readPngSize(bytes, f.path) : readSvgSize(bytes, f.path);
    return std::shared_ptr<const Sprite>(std::move(sprite));
  });
}

}  // namespace engine
