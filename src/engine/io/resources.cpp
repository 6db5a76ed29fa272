/*
 * Turns a resource name into a file under the root, and that file into a shared object. A cached
 * request goes through loadErased, which answers from the cache or falls through to readErased.
 * That picks the loader for the kind, finds the file and runs the loader, which may come back in
 * for further resources. The cache, the scene counter and the set of loads in progress are plain
 * members without a lock, so calls must not overlap between threads.
 */
#include "engine/io/resources.h"

#include <algorithm>
#include <fstream>

#include <fmt/format.h>

namespace engine {

namespace fs = std::filesystem;

std::string ResourceFile::readText(std::uintmax_t limit, std::string_view kind) const {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw ResourceError(path, "", fmt::format("cannot read {}", file.string()));
  // The size of the file opened (not of the name, which may be swapped meanwhile), read by seeking to its
  // end.
  in.seekg(0, std::ios::end);
  // tellg gives -1 on failure, so the sign is tested before the cast below, which would turn -1
  // into a huge unsigned size.
  const std::streamoff size = in.tellg();
  if (size < 0) throw ResourceError(path, "", fmt::format("cannot read {}", file.string()));
  if (static_cast<std::uintmax_t>(size) > limit)
    throw ResourceError(path, "",
                        fmt::format("{} is {} bytes; {} may be at most {} bytes ({} MiB); refused",
                                    file.string(), size, kind, limit, limit >> 20));
  in.seekg(0, std::ios::beg);
  std::string text(static_cast<std::size_t>(size), '\0');
  in.read(text.data(), size);
  // A file that shrank since it was measured gives fewer bytes and is an error, not a text padded
  // with NULs.
  if (in.gcount() != size) throw ResourceError(path, "", fmt::format("cannot read {}", file.string()));
  return text;
}

Resources::Resources(fs::path root) : root_(std::move(root)) {
  std::error_code ec;
  // weakly_canonical accepts a root that does not exist, so a wrong root shows up later as missing
  // resources, not here.
  canonicalRoot_ = fs::weakly_canonical(fs::absolute(root_), ec);
  if (ec) canonicalRoot_ = fs::absolute(root_);
  addLoader<TextAsset>({".txt", ".json"}, [](const ResourceFile& f) {
    return std::make_shared<const TextAsset>(TextAsset{f.path, f.readText()});
  });
}

void Resources::checkPath(std::string_view path) {
  const std::string shown(path);
  if (path.empty()) throw ResourceError("resources", "", "an empty resource path");
  if (path.find('\0') != std::string_view::npos || path.find('\\') != std::string_view::npos)
    throw ResourceError(shown, "", "refused: a resource path may not hold NUL or backslash characters");
  if (path.front() == '/' || fs::path(shown).is_absolute())
    throw ResourceError(shown, "", "refused: a resource path must be relative to the resources root");
  std::size_t start = 0;
  // Compares whole segments, so "a..b" passes while "a/.." is refused: its segments are "a" (0 to
  // 1) and ".." (2 to 4). After the last segment end is path.size(), and start steps past it to
  // end the loop.
  while (start <= path.size()) {
    const std::size_t end = std::min(path.find('/', start), path.size());
    if (path.substr(start, end - start) == "..")
      throw ResourceError(shown, "", "refused: the path leaves the resources root");
    start = end + 1;
  }
}

std::optional<fs::path> Resources::find(std::string_view path,
                                        const std::vector<std::string>& extensions) const {
  checkPath(path);
  for (const auto& ext : extensions) {
    // The extension is appended, not replaced: "a.b" becomes "a.b.txt". The first extension with a
    // regular file wins, so their order is a priority.
    fs::path candidate = root_ / (std::string(path) + ext);
    std::error_code ec;
    if (!fs::is_regular_file(candidate, ec)) continue;
    // A link inside the tree may still point outside it: compare the resolved file with the resolved root.
    const fs::path real = fs::canonical(candidate, ec);
    if (ec) continue;
    // Compares component by component: with root /data/res, the file /data/res2/a.txt stops at
    // "res" and is refused, where a plain string prefix would let it in.
    const auto [rootEnd, fileIt] =
        std::mismatch(canonicalRoot_.begin(), canonicalRoot_.end(), real.begin(), real.end());
    if (rootEnd != canonicalRoot_.end())
      throw ResourceError(std::string(path), "",
                          "refused: the file links to a place outside the resources root");
    return candidate;
  }
  return std::nullopt;
}

const Resources::LoaderEntry& Resources::loaderFor(std::type_index type) const {
  const auto it = loaders_.find(type);
  // A kind without a loader is a mistake in the program, not in the data, hence logic_error and
  // not ResourceError.
  if (it == loaders_.end())
    throw std::logic_error(fmt::format("resources: no loader for the kind {}", type.name()));
  return it->second;
}

std::optional<fs::path> Resources::findFile(std::type_index type, std::string_view path) const {
  return find(path, loaderFor(type).extensions);
}

std::shared_ptr<const void> Resources::loadErased(std::type_index type, std::string_view path,
                                                  bool required) {
  auto key = std::make_pair(type, std::string(path));
  if (const auto hit = cache_.find(key); hit != cache_.end()) {
    // A hit renews the scene stamp, which keeps a resource shared by successive scenes from ageing
    // out in releaseUnused.
    hit->second.scene = scene_;
    return hit->second.value;
  }
  std::shared_ptr<const void> value = readErased(type, path, required);
  // An absent resource is not cached, so a file added later is found by the next request.
  if (value) cache_.insert_or_assign(std::move(key), Cached{value, scene_});
  return value;
}

std::size_t Resources::releaseUnused() {
  std::size_t released = 0;
  // Freeing a template lets go of the resources it holds, which may then be unused in turn.
  for (std::size_t pass = 1; pass > 0; released += pass) {
    pass = std::erase_if(cache_, [&](const auto& entry) {
      // With scene_ at 5, stamps 4 and 5 stay and 3 may go. Adding on the left avoids the unsigned
      // wrap of scene_ - 1 at 0. A use_count of 1 is the cache's own reference.
      return entry.second.scene + 1 < scene_ && entry.second.value.use_count() == 1;
    });
  }
  return released;
}

void Resources::throwMissing(std::string_view path, const std::vector<std::string>& extensions) const {
  std::string tried;
  for (const auto& ext : extensions)
    tried += (tried.empty() ? "" : " or ") + std::string(path) + ext;
  throw ResourceError(std::string(path), "",
                      fmt::format("no such resource (looked for {} under {})", tried, root_.string()));
}

std::string Resources::readLargeText(std::string_view path, std::uintmax_t limit, std::string_view kind) {
  const auto& extensions = loaderFor(typeid(TextAsset)).extensions;
  const auto file = find(path, extensions);
  if (!file) throwMissing(path, extensions);
  return ResourceFile{std::string(path), *file, *this}.readText(limit, kind);
}

std::shared_ptr<const void> Resources::readErased(std::type_index type, std::string_view path,
                                                  bool required) {
  auto key = std::make_pair(type, std::string(path));
  const LoaderEntry& loader = loaderFor(type);
  const auto file = find(path, loader.extensions);
  if (!file) {
    if (!required) return nullptr;
    throwMissing(path, loader.extensions);
  }
  // If A loads B and B loads A, the second insert of A fails here instead of recursing without
  // end. This throw lies outside the try, so the mark is left for the outer load of A to remove.
  if (!loading_.insert(key).second)
    throw ResourceError(std::string(path), "", "the resource refers to itself");
  std::shared_ptr<const void> value;
  try {
    value = loader.load(ResourceFile{std::string(path), *file, *this});
  } catch (...) {
    // Without this a failed load would leave its mark, and every retry would be reported as
    // referring to itself.
    loading_.erase(key);
    throw;
  }
  loading_.erase(key);
  return value;
}

}  // namespace engine
