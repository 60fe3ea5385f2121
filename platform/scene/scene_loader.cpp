#include "platform/scene/scene_loader.h"

#include "platform/core/engine.h"
#include "platform/render/material.h"
#include "platform/render/model.h"
#include "platform/scene/field_context.h"
#include "platform/scene/type_registry.h"

#include <functional>
#include <map>
#include <set>

namespace qm {

namespace {

using json = nlohmann::json;

const char* const kStyleFile = "templates/style.json";
const std::set<std::string> kObjectKeys = {"name",  "active",     "tag",      "layer",    "position", "rotation",
                                           "scale", "components", "children", "template", "params"};

// One load: the objects it made, the references waiting for the whole tree, the materials of
// each file. Throws SceneError; the caller removes what was built.
class Build : public FieldContext {
public:
  Build(Engine& engine) : engine_(engine) {}

  SceneObject& object() override { return *object_; }
  const std::string& file() const override { return file_; }
  std::string objectPath() const override { return object_ ? object_->path() : pendingPath_; }
  const std::string& field() const override { return field_; }

  void deferReference(const std::string& path, std::function<Result<void>(SceneObject*)> assign) override {
    deferred_.push_back({path, std::move(assign), object_, file_, field_});
  }

  std::shared_ptr<Texture> texture(const std::string& path) override {
    if (bundle_) return fromBundle([&] { return bundle_->texture(path); });
    if (!picturesFound_.count(path)) {
      if (!engine_.resources.assetFile(path)) fail("picture path " + path + " leaves the assets folder");
      if (!std::filesystem::exists(*engine_.resources.assetFile(path))) fail("no picture at " + path);
      picturesFound_.insert(path);
    }
    return engine_.resources.texture(path);
  }

  std::shared_ptr<const Model> model(const std::string& path) override {
    if (bundle_) return fromBundle([&] { return bundle_->model(path); });
    try {
      return engine_.resources.model(path);
    } catch (const ModelError& e) {
      fail(e.what());
    }
  }

  const json& clipDocument(const std::string& path) override {
    if (bundle_) return fromBundle([&]() -> const json& { return bundle_->document(path, AssetBundle::Kind::Clip); });
    auto file = engine_.resources.assetFile(path);
    if (!file) fail("clip path " + path + " leaves the assets folder");
    if (!std::filesystem::exists(*file)) fail("no clip at " + path);
    return engine_.resources.json(*file);
  }

  // The template document named `rel`: a file below the assets folder, or the bundle's entry.
  const json& templateDocument(const std::string& rel) {
    if (bundle_) {
      file_ = bundle_->name() + ":" + rel;
      return fromBundle([&]() -> const json& { return bundle_->document(rel, AssetBundle::Kind::Template); });
    }
    if (auto known = templates_.find(rel); known != templates_.end()) {
      file_ = known->second.first;
      return *known->second.second;
    }
    auto path = engine_.resources.assetFile(rel);
    if (!path) fail("template path " + rel + " leaves the assets folder");
    if (!std::filesystem::exists(*path)) fail("no template at " + rel);
    const json& doc = engine_.resources.json(*path);
    file_ = path->string();
    templates_.emplace(rel, std::make_pair(file_, &doc));
    return doc;
  }

  std::shared_ptr<Material> material(const json& value) override {
    if (value.is_string()) {
      auto& table = materials_[file_];
      auto it = table.find(value.get<std::string>());
      if (it == table.end()) fail("no material named " + value.get<std::string>() + " in this file");
      return it->second;
    }
    if (value.is_object()) return makeMaterial("", value);
    fail("expected a material name or object, found " + jsonKind(value));
  }

  void readMaterials(const json& doc) {
    if (!doc.contains("materials")) return;
    if (!doc["materials"].is_object()) fail("\"materials\" must be an object");
    for (auto& [name, value] : doc["materials"].items()) {
      field_ = "materials." + name;
      materials_[file_][name] = makeMaterial(name, value);
    }
    field_.clear();
  }

  SceneObject& buildObject(const json& node, SceneObject& parent, const json& params) {
    field_.clear();
    pendingPath_ = parent.path() == "/" ? "/" : parent.path() + "/";
    if (!node.is_object()) fail("an object must be a JSON object, found " + jsonKind(node));
    for (auto& [key, value] : node.items())
      if (!kObjectKeys.count(key)) {
        field_ = key;
        fail("unknown key");
      }
    if (node.contains("template")) return buildInstance(node, parent, params);
    if (!node.contains("name") || !node["name"].is_string() || node["name"].get<std::string>().empty()) {
      field_ = "name";
      fail("every object needs a name");
    }
    std::string name = node["name"].get<std::string>();
    pendingPath_ += name;
    if (name.find('/') != std::string::npos) {
      field_ = "name";
      fail("a name cannot hold '/'");
    }
    if (parent.child(name)) fail("duplicate name: another object under " + parent.path() + " is named " + name);
    if (++objectsMade_ > kMaxObjects) fail("the load makes more than " + std::to_string(kMaxObjects) + " objects");
    SceneObject& o = engine_.createObject(name, &parent);
    object_ = &o;
    bool top = &parent == loadParent_;
    // A new top is held inactive until every reference is resolved; below it nothing runs yet.
    if (top) o.setActive(false);
    bool active = applyPlacement(node, o);
    if (top) wantActive_[o.id()] = active;
    else o.setActive(active);
    if (node.contains("components")) {
      if (!node["components"].is_array()) {
        field_ = "components";
        fail("expected an array of components");
      }
      for (auto& c : node["components"]) addComponent(c, o);
    }
    if (node.contains("children")) {
      if (!node["children"].is_array()) {
        field_ = "children";
        fail("expected an array of objects");
      }
      for (auto& child : node["children"]) {
        buildObject(child, o, params);
        object_ = &o;
      }
    }
    return o;
  }

  // Resolves every deferred reference; resolving may defer more (a binding's object argument).
  void resolve() {
    for (size_t i = 0; i < deferred_.size(); ++i) {
      Deferred d = deferred_[i];
      object_ = d.object;
      file_ = d.file;
      field_ = d.field;
      SceneObject* target = d.path.empty()          ? nullptr
                            : d.path.front() == '/' ? engine_.root().find(d.path)
                                                    : d.object->find(d.path);
      if (!target || target->isSceneRoot()) fail("dangling reference: no object at " + d.path);
      if (auto assigned = d.assign(target); !assigned) fail(assigned.error());
    }
  }

  std::string file_;
  std::string field_;

private:
  struct Deferred {
    std::string path;
    std::function<Result<void>(SceneObject*)> assign;
    SceneObject* object;
    std::string file;
    std::string field;
  };

  SceneObject& buildInstance(const json& node, SceneObject& parent, const json& outerParams) {
    field_ = "template";
    if (!node["template"].is_string()) fail("expected a template path");
    std::string rel = node["template"].get<std::string>();
    if (++depth_ > 16) fail("templates nest too deeply (a template includes itself?)");
    // Templates that include each other many times over multiply: expansion has a budget.
    if (++instances_ > kMaxInstances)
      fail("template expansion passes " + std::to_string(kMaxInstances) +
           " instances (templates repeating each other?)");
    json params = style();
    std::string outerFile = file_;
    const json& doc = templateDocument(rel);
    if (!doc.is_object() || !doc.contains("object")) fail("a template file needs an \"object\"");
    if (doc.contains("params")) params.update(substitute(doc["params"], params)); // defaults may name the style
    if (node.contains("params")) {
      if (!node["params"].is_object()) {
        file_ = outerFile;
        field_ = "params";
        fail("expected an object of parameters");
      }
      params.update(substitute(node["params"], outerParams));
    }
    readMaterials(doc);
    json body = substitute(doc["object"], params);
    // The instance's own keys override the template's.
    for (auto& key : {"name", "active", "tag", "layer", "position", "rotation", "scale"})
      if (node.contains(key)) body[key] = substitute(node[key], outerParams);
    SceneObject& o = buildObject(body, parent, params);
    file_ = outerFile;
    object_ = &o;
    for (auto& key : {"components", "children"})
      if (node.contains(key)) {
        json extra = {{"name", o.name()}, {key, substitute(node[key], outerParams)}};
        // Extra parts written at the instance belong to the outer file.
        if (std::string(key) == "components")
          for (auto& c : extra["components"]) addComponent(c, o);
        else
          for (auto& child : extra["children"]) {
            buildObject(child, o, outerParams);
            object_ = &o;
          }
      }
    --depth_;
    return o;
  }

  // The interface's palette and type scale (templates/style.json's "params"): defaults that
  // every template can name, so a colour or a size is chosen in one place.
  // Looked up once per load.
  const json& style() {
    if (style_) return *style_;
    static const json none = json::object();
    auto file = engine_.resources.assetFile(kStyleFile);
    if (!file || !std::filesystem::exists(*file)) return *(style_ = &none);
    const json& doc = engine_.resources.json(*file);
    if (!doc.is_object() || !doc.contains("params") || !doc["params"].is_object()) {
      file_ = file->string();
      fail("a style file needs an object of \"params\"");
    }
    return *(style_ = &doc["params"]);
  }

  static json substitute(const json& value, const json& params) {
    if (params.empty()) return value;
    if (value.is_string()) {
      const std::string& s = value.get_ref<const std::string&>();
      if (s.find("${") == std::string::npos) return value;
      if (s.size() > 3 && s.rfind("${", 0) == 0 && s.back() == '}' && s.find("${", 2) == std::string::npos) {
        auto it = params.find(s.substr(2, s.size() - 3));
        if (it != params.end()) return *it;
      }
      std::string out;
      size_t i = 0;
      while (i < s.size()) {
        size_t at = s.find("${", i);
        if (at == std::string::npos) break;
        size_t end = s.find('}', at);
        if (end == std::string::npos) break;
        out += s.substr(i, at - i);
        auto it = params.find(s.substr(at + 2, end - at - 2));
        if (it != params.end() && it->is_string()) out += it->get<std::string>();
        else if (it != params.end()) out += it->dump();
        else out += s.substr(at, end - at + 1);
        i = end + 1;
      }
      return out + s.substr(i);
    }
    if (value.is_array()) {
      json out = json::array();
      auto& items = out.get_ref<json::array_t&>();
      items.reserve(value.size());
      for (auto& v : value) items.push_back(substitute(v, params));
      return out;
    }
    if (value.is_object()) {
      json out = json::object();
      auto& members = out.get_ref<json::object_t&>();
      // In key order already: each goes in at the end without a search.
      for (auto& [k, v] : value.get_ref<const json::object_t&>())
        members.emplace_hint(members.end(), k, substitute(v, params));
      return out;
    }
    return value;
  }

  // Returns the object's wanted active flag.
  bool applyPlacement(const json& node, SceneObject& o) {
    auto& t = o.transform();
    bool active = true;
    if (node.contains("active")) {
      field_ = "active";
      FieldCodec<bool>::read(node["active"], active, *this);
    }
    if (node.contains("tag")) {
      field_ = "tag";
      FieldCodec<std::string>::read(node["tag"], o.tag, *this);
    }
    if (node.contains("layer")) {
      field_ = "layer";
      FieldCodec<int>::read(node["layer"], o.layer, *this);
    }
    if (node.contains("position")) {
      field_ = "position";
      FieldCodec<glm::vec3>::read(node["position"], t.localPosition, *this);
    }
    if (node.contains("rotation")) {
      field_ = "rotation";
      FieldCodec<glm::quat>::read(node["rotation"], t.localRotation, *this);
    }
    if (node.contains("scale")) {
      field_ = "scale";
      FieldCodec<glm::vec3>::read(node["scale"], t.localScale, *this);
    }
    field_.clear();
    return active;
  }

  void addComponent(const json& node, SceneObject& o) {
    object_ = &o;
    field_.clear();
    if (!node.is_object() || !node.contains("type") || !node["type"].is_string()) fail("a component needs a \"type\"");
    std::string typeName = node["type"].get<std::string>();
    const ComponentType* type = TypeRegistry::global().find(typeName);
    field_ = "type";
    if (!type) fail("unknown component type " + typeName);
    if (!type->create) fail("component type " + typeName + " cannot be created on its own");
    field_.clear();
    std::unique_ptr<Component> c = type->create();
    Component* raw = c.get();
    // Fields are read before the component joins its object, so no step sees it half-set;
    // the object is still inactive here, so attaching runs no creation step.
    for (auto& [key, value] : node.items()) {
      if (key == "type") continue;
      field_ = typeName + "." + key;
      const FieldInfo* f = type->field(key);
      if (!f) fail("unknown field of " + typeName);
      f->read(*raw, value, *this);
    }
    field_.clear();
    o.attachComponent(std::move(c));
  }

  std::shared_ptr<Material> makeMaterial(const std::string& name, const json& value) {
    if (!value.is_object()) fail("expected a material object, found " + jsonKind(value));
    auto m = std::make_shared<Material>();
    m->name = name;
    std::string outer = field_;
    for (auto& [key, v] : value.items()) {
      field_ = outer.empty() ? key : outer + "." + key;
      if (key == "shader") FieldCodec<std::string>::read(v, m->shader, *this);
      else if (key == "color") FieldCodec<Color>::read(v, m->color, *this);
      else if (key == "mainTexture") FieldCodec<std::shared_ptr<Texture>>::read(v, m->mainTexture, *this);
      else if (key == "floats") {
        if (!v.is_object()) fail("expected an object of numbers");
        for (auto& [fk, fv] : v.items()) {
          if (!fv.is_number()) fail("expected a number for " + fk);
          m->floats[fk] = fv.get<float>();
        }
      } else fail("unknown material key");
    }
    field_ = outer;
    return m;
  }

  template <class F> auto fromBundle(F get) -> decltype(get()) {
    try {
      return get();
    } catch (const std::runtime_error& e) {
      if (dynamic_cast<const SceneError*>(&e)) throw;
      fail(e.what());
    }
  }

public:
  std::map<uint64_t, bool> wantActive_;
  SceneObject* loadParent_ = nullptr;
  const AssetBundle* bundle_ = nullptr;

private:
  const json* style_ = nullptr;
  std::set<std::string> picturesFound_; // picture paths this load found on disk
  // Template files found by this load, by their path in the scene: each is checked on disk once.
  std::map<std::string, std::pair<std::string, const json*>> templates_;
  Engine& engine_;
  SceneObject* object_ = nullptr;
  std::string pendingPath_;
  static constexpr size_t kMaxObjects = 500000;
  static constexpr size_t kMaxInstances = 10000;

  std::vector<Deferred> deferred_;
  std::map<std::string, std::map<std::string, std::shared_ptr<Material>>> materials_;
  size_t objectsMade_ = 0;
  size_t instances_ = 0;
  int depth_ = 0;
};

// Builds `make`'s objects inactive, resolves, then activates them as the files asked.
template <class F> std::vector<SceneObject*> buildAll(Engine& engine, SceneObject& parent, const std::string& file,
                                                      F make, const AssetBundle* bundle = nullptr) {
  Build build(engine);
  build.bundle_ = bundle;
  build.file_ = file;
  build.loadParent_ = &parent;
  std::vector<SceneObject*> tops;
  try {
    make(build, tops);
    build.resolve();
  } catch (...) {
    // A failed load leaves nothing behind. A top that failed half-way is not in `tops` yet.
    std::vector<SceneObject*> made;
    for (auto& ch : parent.children())
      if (build.wantActive_.count(ch->id())) made.push_back(ch.get());
    for (auto t = made.rbegin(); t != made.rend(); ++t) engine.destroyImmediate(**t); // last first: linear
    throw;
  }
  for (SceneObject* t : tops) {
    auto it = build.wantActive_.find(t->id());
    t->setActive(it == build.wantActive_.end() ? true : it->second);
  }
  return tops;
}

} // namespace

SceneLoader::SceneLoader(Engine& engine) : engine_(engine) {}

void SceneLoader::loadScene(const std::filesystem::path& file) {
  buildAll(engine_, engine_.root(), file.string(), [&](Build& build, std::vector<SceneObject*>& tops) {
    const json& doc = engine_.resources.json(file);
    if (!doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array())
      throw SceneError(file.string(), "", "objects", "a scene file needs an array \"objects\"");
    for (auto& [key, v] : doc.items())
      if (key != "objects" && key != "materials") throw SceneError(file.string(), "", key, "unknown key");
    build.readMaterials(doc);
    for (auto& node : doc["objects"]) {
      build.file_ = file.string();
      tops.push_back(&build.buildObject(node, engine_.root(), json::object()));
    }
  });
}

SceneObject& SceneLoader::instantiate(const std::filesystem::path& templateFile, SceneObject* parent,
                                      const json& params, const std::string& name) {
  SceneObject* under = parent ? parent : &engine_.root();
  auto tops = buildAll(engine_, *under, templateFile.string(), [&](Build& build, std::vector<SceneObject*>& tops) {
    json node = {{"template", std::filesystem::relative(templateFile, engine_.resources.assetsDir()).string()},
                 {"params", params}};
    if (!name.empty()) node["name"] = name;
    tops.push_back(&build.buildObject(node, *under, json::object()));
  });
  return *tops.front();
}

SceneObject& SceneLoader::instantiate(const AssetBundle& bundle, SceneObject* parent, const std::string& name) {
  const AssetBundle::Entry* main = bundle.mainEntry();
  if (!main || main->kind != AssetBundle::Kind::Template)
    throw SceneError(bundle.name(), "", "", "the bundle's main asset is not a scene-object template");
  SceneObject* under = parent ? parent : &engine_.root();
  auto tops = buildAll(
      engine_, *under, bundle.name(),
      [&](Build& build, std::vector<SceneObject*>& tops) {
        json node = {{"template", main->name}};
        if (!name.empty()) node["name"] = name;
        tops.push_back(&build.buildObject(node, *under, json::object()));
      },
      &bundle);
  return *tops.front();
}

} // namespace qm
