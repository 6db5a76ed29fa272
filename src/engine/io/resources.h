#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "engine/io/data_error.h"

namespace engine {

// A resource that is missing, unreadable, or named by a path that would leave the resources root.
class ResourceError : public DataError {
 public:
  using DataError::DataError;
};

// The largest resource file the game reads, 16 MiB: the largest real one is a few tens of kilobytes, and a
// larger file is refused before it is read.
inline constexpr std::uintmax_t kMaxResourceBytes = 16 * 1024 * 1024;

// What a loader is handed: the resource path it was asked for and the file found for it.
struct ResourceFile {
  std::string path;            // as asked, without extension: "ItemPrefabs/Car"
  std::filesystem::path file;  // the file on disk, inside the root
  class Resources& resources;  // for loaders that load further resources

  // The whole file. Throws ResourceError when it cannot be read or is larger than `limit` bytes (the error
  // says what `kind` of file may be at most so large).
  std::string readText(std::uintmax_t limit = kMaxResourceBytes, std::string_view kind = "a resource") const;
};

struct TextAsset {
  std::string path;
  std::string text;
};

// Loads resources by path without extension under one root folder, and caches them: asking twice for the same
// path and kind gives the same object. Each kind of resource has a loader with the extensions it reads; other
// layers add theirs (templates, sprites, clips). Resource names come from data files, so every path is
// checked: an absolute path, a ".." segment or a link that points out of the root is refused with a
// ResourceError.
class Resources {
 public:
  explicit Resources(std::filesystem::path root);
  Resources(const Resources&) = delete;
  Resources& operator=(const Resources&) = delete;

  const std::filesystem::path& root() const { return root_; }

  template <class T>
  using Loader = std::function<std::shared_ptr<const T>(const ResourceFile&)>;

  template <class T>
  void addLoader(std::vector<std::string> extensions, Loader<T> loader) {
    loaders_[typeid(T)] = {
        std::move(extensions),
        [l = std::move(loader)](const ResourceFile& f) -> std::shared_ptr<const void> { return l(f); }};
  }

  // The resource, loaded once. Throws ResourceError when it is missing or its path is refused; a loader's
  // DataError passes through.
  template <class T>
  std::shared_ptr<const T> load(std::string_view path) {
    return std::static_pointer_cast<const T>(loadErased(typeid(T), path, true));
  }
  // As load, but an absent resource gives nullptr. A refused path still throws.
  template <class T>
  std::shared_ptr<const T> tryLoad(std::string_view path) {
    return std::static_pointer_cast<const T>(loadErased(typeid(T), path, false));
  }
  template <class T>
  bool exists(std::string_view path) const {
    return findFile(typeid(T), path).has_value();
  }
  // The file that load<T>(path) reads, or nullopt when there is none. A refused path throws.
  template <class T>
  std::optional<std::filesystem::path> fileFor(std::string_view path) const {
    return findFile(typeid(T), path);
  }
  // As load, but read from the file every time and never kept: for large texts that their reader turns
  // into something else, so the cache does not hold a second copy of them.
  template <class T>
  std::shared_ptr<const T> loadUncached(std::string_view path) {
    return std::static_pointer_cast<const T>(readErased(typeid(T), path, true));
  }
  // As loadUncached<TextAsset>, for the few texts allowed to be larger than other resources: at most
  // `limit` bytes, `kind` ("a catalogue") naming them in the error.
  std::string readLargeText(std::string_view path, std::uintmax_t limit, std::string_view kind);

  // The file for a resource path with one of the given extensions, checked to lie inside the root.
  std::optional<std::filesystem::path> find(std::string_view path,
                                            const std::vector<std::string>& extensions) const;
  // Refuses (throws) a path that is empty, absolute or climbs out with "..". Does not touch the disk.
  static void checkPath(std::string_view path);

  // Every resource of the kind loaded so far (the cache), by path: what a check of loaded files goes over.
  template <class T>
  std::vector<std::pair<std::string, std::shared_ptr<const T>>> loaded() const {
    std::vector<std::pair<std::string, std::shared_ptr<const T>>> out;
    for (const auto& [key, value] : cache_)
      if (key.first == typeid(T))
        out.emplace_back(key.second, std::static_pointer_cast<const T>(value.value));
    return out;
  }

  void clearCache() { cache_.clear(); }
  // A new scene is built from here on (World calls this as it loads one): what is asked for now counts
  // for it.
  void beginScene() { ++scene_; }
  // Lets go of every cached resource that neither the scene just built nor the one before it asked for
  // and that nothing outside the cache holds any longer (a template frees its sounds in the same pass), so
  // the cache holds about two scenes' resources however many levels are played, and what consecutive
  // scenes share is read once. Returns how many it let go.
  std::size_t releaseUnused();
  // Forgets every kind loaded from this path, so that the next load reads the file again (after a tool
  // rewrote it).
  void evict(std::string_view path) {
    std::erase_if(cache_, [&](const auto& entry) { return entry.first.second == path; });
  }

 private:
  struct LoaderEntry {
    std::vector<std::string> extensions;
    std::function<std::shared_ptr<const void>(const ResourceFile&)> load;
  };
  std::shared_ptr<const void> loadErased(std::type_index type, std::string_view path, bool required);
  std::shared_ptr<const void> readErased(std::type_index type, std::string_view path, bool required);
  [[noreturn]] void throwMissing(std::string_view path, const std::vector<std::string>& extensions) const;
  std::optional<std::filesystem::path> findFile(std::type_index type, std::string_view path) const;
  const LoaderEntry& loaderFor(std::type_index type) const;

  std::filesystem::path root_;           // as given
  std::filesystem::path canonicalRoot_;  // links resolved, for the containment check
  std::map<std::type_index, LoaderEntry> loaders_;
  struct Cached {
    std::shared_ptr<const void> value;
    std::uint64_t scene = 0;  // the last scene that asked for it (beginScene)
  };
  std::map<std::pair<std::type_index, std::string>, Cached> cache_;
  std::uint64_t scene_ = 0;
  std::set<std::pair<std::type_index, std::string>> loading_;  // to refuse a resource that includes itself
};

}  // namespace engine
