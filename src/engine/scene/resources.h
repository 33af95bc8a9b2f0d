#pragma once
// The registered set of everything that can be loaded by path: templates, scenes and typed assets.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace cs {

class Node;

/// Builds a node tree under `root` and links its components' fields: a template or a scene.
using BuildFn = std::function<void(Node& root)>;

/// Paths to templates, scenes and assets, keyed by path and type, case-sensitive. Nothing outside this set can
/// be loaded, so a path from a save, a replay or a peer never reaches the file system. The app owns one and
/// passes it to each folder's Register…(Resources&) function.
class Resources {
 public:
  /// A relative path of plain segments: no leading '/', no '\', ':', '.' or '..' segment, empty segment or
  /// control character. Only such paths are registered or handed to a loader.
  static bool IsSafePath(std::string_view path);

  /// Registers a template or a scene. An unsafe or already registered path throws.
  void AddTemplate(std::string path, BuildFn build);
  void AddScene(std::string path, BuildFn build);
  const BuildFn* FindTemplate(std::string_view path) const;
  const BuildFn* FindScene(std::string_view path) const;
  std::vector<std::string> TemplatePaths() const;
  std::vector<std::string> ScenePaths() const;

  /// Registers one asset of type T, made on its first Load.
  template <class T>
  void AddAsset(const std::string& path, std::function<std::shared_ptr<T>()> make) {
    AddMaker(typeid(T), path, [make = std::move(make)]() -> std::shared_ptr<void> { return make(); });
  }

  /// Registers the loader of type T for paths that have no asset of their own; it returns null for a path it
  /// does not know. It is given safe paths only.
  template <class T>
  void AddLoader(std::function<std::shared_ptr<T>(std::string_view path)> loader) {
    SetLoader(typeid(T),
              [loader = std::move(loader)](std::string_view path) -> std::shared_ptr<void> { return loader(path); });
  }

  /// The asset of type T at `path`, made once and kept; null when there is none.
  template <class T>
  std::shared_ptr<T> Load(std::string_view path) {
    return std::static_pointer_cast<T>(LoadErased(typeid(T), path));
  }

 private:
  using Maker = std::function<std::shared_ptr<void>()>;
  using Loader = std::function<std::shared_ptr<void>(std::string_view)>;
  struct TypeTable {
    std::map<std::string, Maker, std::less<>> makers;
    Loader loader;
    std::map<std::string, std::shared_ptr<void>, std::less<>> loaded;
  };

  void AddMaker(std::type_index type, std::string path, Maker make);
  void SetLoader(std::type_index type, Loader loader);
  std::shared_ptr<void> LoadErased(std::type_index type, std::string_view path);

  std::map<std::string, BuildFn, std::less<>> templates_;
  std::map<std::string, BuildFn, std::less<>> scenes_;
  std::map<std::type_index, TypeTable> assets_;
};

}  // namespace cs
