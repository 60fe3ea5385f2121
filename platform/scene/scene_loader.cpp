#include "platform/scene/scene_loader.h"

#include "platform/core/engine.h"
#include "platform/render/material.h"
#include "platform/render/model.h"
#include "platform/scene/field_context.h"
#include "platform/scene/type_registry.h"

#include <atomic>
#include <functional>
#include <map>
#include <set>
#include <string_view>
#include <unordered_map>

namespace qm {

namespace {

using json = nlohmann::json;

const char* const kStyleFile = "templates/style.json";
std::atomic<uint64_t> maxLoadBytesSetting{SceneLoader::kDefaultMaxLoadBytes};

using namespace std::string_view_literals;
constexpr std::string_view kObjectKeys[] = {"name"sv,     "active"sv,   "tag"sv,   "layer"sv,
                                            "position"sv, "rotation"sv, "scale"sv, "components"sv,
                                            "children"sv, "template"sv, "params"sv};
// The keys an instance writes over its template's object.
constexpr std::string_view kPlacementKeys[] = {"name"sv,     "active"sv,   "tag"sv,  "layer"sv,
                                               "position"sv, "rotation"sv, "scale"sv};

bool isObjectKey(std::string_view key) {
  for (std::string_view known : kObjectKeys)
    if (key == known) return true;
  return false;
}

// The style's names, hashed: most parameters a template names are the style's, looked up past
// the instance's and the template's own.
using StyleIndex = std::unordered_map<std::string_view, const json*>;

// The parameters a template's ${...} take: the instance's own, the template's defaults and the
// style, looked up in that order. Each layer stays where it was read: nothing is merged or
// copied per instance.
struct Params {
  const json* own = nullptr;
  const json* defaults = nullptr;
  const json* style = nullptr;
  const StyleIndex* styleIndex = nullptr; // of `style`, when made

  const json* find(std::string_view key) const {
    for (const json* layer : {own, defaults})
      if (layer && layer->is_object()) {
        const auto& members = layer->get_ref<const json::object_t&>();
        if (auto it = members.find(key); it != members.end()) return &it->second;
      }
    if (styleIndex) {
      auto it = styleIndex->find(key);
      return it == styleIndex->end() ? nullptr : it->second;
    }
    if (style && style->is_object()) {
      const auto& members = style->get_ref<const json::object_t&>();
      if (auto it = members.find(key); it != members.end()) return &it->second;
    }
    return nullptr;
  }
  bool empty() const {
    return (!own || own->empty()) && (!defaults || defaults->empty()) && (!style || style->empty());
  }
};

const Params kNoParams;

// How a node of a file is read by the instance being built: its ${...} are filled in from
// `params` `passes` times when a value is read (a value handed from a template to the template
// it includes is filled in once more at each hand-off); `params` is also what the node's nested
// instances are written with.
struct Scope {
  const Params* params;
  int passes;
};

// An instance's placement keys, read in place of its template object's own.
struct Override {
  const json* node;
  Scope scope;
};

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

  void deferModel(const std::string& path, std::function<Result<void>(std::shared_ptr<const Model>)> assign) override {
    deferredModels_.push_back({path, std::move(assign), object_, file_, field_});
  }

  std::shared_ptr<const Model> model(const std::string& path) {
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

  // Builds the object `raw` describes as `scope` reads it, under `parent`, whose path with a
  // '/' after it is `under`; `over` holds the keys of the instance it is the template object of.
  SceneObject& buildObject(const json& raw, SceneObject& parent, const std::string& under, Scope scope,
                           const Override* over = nullptr) {
    field_.clear();
    pendingPath_ = under;
    // A node that is a whole parameter is filled in at once; an object's values as they are read.
    json whole;
    const json& node = unfold(raw, json::value_t::object, scope, whole);
    if (!node.is_object()) fail("an object must be a JSON object, found " + jsonKind(node));
    for (auto& [key, value] : node.get_ref<const json::object_t&>())
      if (!isObjectKey(key)) {
        field_ = key;
        fail("unknown key");
      }
    if (node.contains("template")) return buildInstance(node, parent, under, scope);
    json nameScratch;
    const json* nameValue = member(node, scope, over, "name", nameScratch);
    if (!nameValue || !nameValue->is_string() || nameValue->get_ref<const std::string&>().empty()) {
      field_ = "name";
      fail("every object needs a name");
    }
    std::string name = nameValue->get<std::string>();
    pendingPath_ += name;
    field_ = "name";
    charge(*nameValue);
    field_.clear();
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
    bool active = applyPlacement(node, scope, over, o);
    if (top) wantActive_[o.id()] = active;
    else o.setActive(active);
    if (auto it = node.find("components"); it != node.end()) {
      json scratch;
      Scope inner = scope;
      const json& list = unfold(*it, json::value_t::array, inner, scratch);
      if (!list.is_array()) {
        field_ = "components";
        fail("expected an array of components");
      }
      for (auto& c : list) addComponent(c, o, inner);
    }
    if (auto it = node.find("children"); it != node.end()) {
      json scratch;
      Scope inner = scope;
      const json& list = unfold(*it, json::value_t::array, inner, scratch);
      if (!list.is_array()) {
        field_ = "children";
        fail("expected an array of objects");
      }
      const std::string below = pendingPath_ + '/';
      for (auto& child : list) {
        buildObject(child, o, below, inner);
        object_ = &o;
      }
    }
    return o;
  }

  // Hands out the models, then resolves every deferred reference; resolving may defer more (a
  // binding's object argument). Models come first: their files were read while the tree was
  // built (by the prefetch, when there is one), and a broken one fails the load before any
  // reference is looked at.
  void resolve() {
    for (auto& d : deferredModels_) {
      object_ = d.object;
      file_ = d.file;
      field_ = d.field;
      if (auto assigned = d.assign(model(d.path)); !assigned) fail(assigned.error());
    }
    for (size_t i = 0; i < deferred_.size(); ++i) {
      Deferred d = std::move(deferred_[i]); // resolving may add more and move the list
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
  struct DeferredModel {
    std::string path;
    std::function<Result<void>(std::shared_ptr<const Model>)> assign;
    SceneObject* object;
    std::string file;
    std::string field;
  };

  // `node` names a template; `scope` is how the file it is written in reads it.
  SceneObject& buildInstance(const json& node, SceneObject& parent, const std::string& under, Scope scope) {
    field_ = "template";
    json pathScratch;
    const json& path = filled(node["template"], scope, pathScratch);
    if (!path.is_string()) fail("expected a template path");
    std::string rel = path.get<std::string>();
    if (++depth_ > 16) fail("templates nest too deeply (a template includes itself?)");
    // Templates that include each other many times over multiply: expansion has a budget.
    if (++instances_ > kMaxInstances)
      fail("template expansion passes " + std::to_string(kMaxInstances) +
           " instances (templates repeating each other?)");
    Params params;
    params.style = &style();
    params.styleIndex = &styleIndex_;
    std::string outerFile = file_;
    const json& doc = templateDocument(rel);
    if (!doc.is_object() || !doc.contains("object")) fail("a template file needs an \"object\"");
    if (doc.contains("params")) params.defaults = &defaults(doc, *params.style);
    // What the instance hands on is filled in once more, with the parameters of where it is written.
    const Scope handedOn{scope.params, scope.passes + 1};
    json givenScratch, ownScratch;
    if (auto it = node.find("params"); it != node.end()) {
      const json& given = filled(*it, scope, givenScratch);
      if (!given.is_object()) {
        file_ = outerFile;
        field_ = "params";
        fail("expected an object of parameters");
      }
      params.own = &filled(given, Scope{scope.params, 1}, ownScratch);
    }
    readMaterials(doc);
    const json& body = doc["object"];
    const Scope inner{&params, 1};
    SceneObject* made = nullptr;
    if (body.is_object() && !body.contains("template")) {
      // The instance's own keys override the template's.
      const Override over{&node, handedOn};
      bool overrides = false;
      for (std::string_view key : kPlacementKeys) overrides = overrides || node.contains(key);
      made = &buildObject(body, parent, under, inner, overrides ? &over : nullptr);
    } else {
      // A template whose object is another instance (or no object at all): filled in whole, with
      // the instance's keys written over it, and read as it is.
      json whole = substitute(body, params);
      for (std::string_view key : kPlacementKeys)
        if (auto it = node.find(key); it != node.end()) {
          json scratch;
          whole[std::string(key)] = filled(*it, handedOn, scratch);
        }
      made = &buildObject(whole, parent, under, Scope{&params, 0});
    }
    SceneObject& o = *made;
    file_ = outerFile;
    object_ = &o;
    // Extra parts written at the instance belong to the outer file.
    if (auto it = node.find("components"); it != node.end()) {
      json scratch;
      for (auto& c : filled(*it, handedOn, scratch)) addComponent(c, o, Scope{scope.params, 0});
    }
    if (auto it = node.find("children"); it != node.end()) {
      json scratch;
      const std::string below = under + o.name() + '/';
      for (auto& child : filled(*it, handedOn, scratch)) {
        buildObject(child, o, below, Scope{scope.params, 0});
        object_ = &o;
      }
    }
    --depth_;
    return o;
  }

  // A template's "params" filled in with the style: the same for every instance of the template.
  const json& defaults(const json& doc, const json& styleParams) {
    auto [it, fresh] = defaults_.try_emplace(&doc);
    if (fresh) {
      Params style;
      style.style = &styleParams;
      it->second = substitute(doc["params"], style);
      // Defaults that are no object are refused as merging them into the style refuses them.
      if (!it->second.is_object()) {
        json merged = styleParams;
        merged.update(it->second);
      }
    }
    return it->second;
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
    style_ = &doc["params"];
    for (const auto& [name, value] : style_->get_ref<const json::object_t&>()) styleIndex_.emplace(name, &value);
    return *style_;
  }

  static bool hasPlaceholder(const json& value) {
    if (value.is_string()) return value.get_ref<const std::string&>().find("${") != std::string::npos;
    if (value.is_array() || value.is_object())
      for (auto& v : value)
        if (hasPlaceholder(v)) return true;
    return false;
  }

  // `value` with its ${...} filled in as `scope` asks: `value` itself when nothing in it changes,
  // else the filled-in copy, kept in `scratch`.
  static const json& filled(const json& value, Scope scope, json& scratch) {
    if (scope.passes == 0 || scope.params->empty() || !hasPlaceholder(value)) return value;
    // A whole parameter ("${name}") is the parameter's own value, read where it is kept.
    if (const json* p = wholeParameter(value, *scope.params); p && (scope.passes == 1 || !hasPlaceholder(*p)))
      return *p;
    scratch = substitute(value, *scope.params);
    for (int i = 1; i < scope.passes && hasPlaceholder(scratch); ++i) scratch = substitute(scratch, *scope.params);
    return scratch;
  }

  // `value` when it is of `kind` (its parts are filled in as they are read); else a whole
  // parameter, filled in at once, after which `scope` fills in nothing more.
  static const json& unfold(const json& value, json::value_t kind, Scope& scope, json& scratch) {
    if (value.type() == kind) return value;
    const json& whole = filled(value, scope, scratch);
    scope.passes = 0;
    return whole;
  }

  // The parameter a text that is exactly one "${name}" stands for; null for any other value.
  static const json* wholeParameter(const json& value, const Params& params) {
    if (!value.is_string()) return nullptr;
    const std::string& s = value.get_ref<const std::string&>();
    if (s.size() > 3 && s.rfind("${", 0) == 0 && s.back() == '}' && s.find("${", 2) == std::string::npos)
      return params.find(std::string_view(s).substr(2, s.size() - 3));
    return nullptr;
  }

  static json substitute(const json& value, const Params& params) {
    if (params.empty()) return value;
    if (value.is_string()) {
      const std::string& s = value.get_ref<const std::string&>();
      if (s.find("${") == std::string::npos) return value;
      if (const json* p = wholeParameter(value, params)) return *p;
      std::string out;
      size_t i = 0;
      while (i < s.size()) {
        size_t at = s.find("${", i);
        if (at == std::string::npos) break;
        size_t end = s.find('}', at);
        if (end == std::string::npos) break;
        out += s.substr(i, at - i);
        const json* p = params.find(std::string_view(s).substr(at + 2, end - at - 2));
        if (p && p->is_string()) out += p->get_ref<const std::string&>();
        else if (p) out += p->dump();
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

  // The value of one of the object's keys as `scope` reads it (the instance's, when it writes
  // that key); null when neither has it.
  static const json* member(const json& node, Scope scope, const Override* over, std::string_view key, json& scratch) {
    if (over)
      if (auto it = over->node->find(key); it != over->node->end()) return &filled(*it, over->scope, scratch);
    if (auto it = node.find(key); it != node.end()) return &filled(*it, scope, scratch);
    return nullptr;
  }

  // Returns the object's wanted active flag.
  bool applyPlacement(const json& node, Scope scope, const Override* over, SceneObject& o) {
    auto& t = o.transform();
    bool active = true;
    json scratch;
    auto read = [&](std::string_view key, auto& into) {
      if (const json* v = member(node, scope, over, key, scratch)) {
        field_ = key;
        charge(*v);
        FieldCodec<std::decay_t<decltype(into)>>::read(*v, into, *this);
      }
    };
    read("active", active);
    std::string tag = o.tag();
    int layer = o.layer();
    glm::vec3 position = t.localPosition(), scale = t.localScale();
    glm::quat rotation = t.localRotation();
    read("tag", tag);
    read("layer", layer);
    read("position", position);
    read("rotation", rotation);
    read("scale", scale);
    o.setTag(std::move(tag));
    o.setLayer(layer);
    t.setLocalPosition(position);
    t.setLocalRotation(rotation);
    t.setLocalScale(scale);
    field_.clear();
    return active;
  }

  void addComponent(const json& raw, SceneObject& o, Scope scope) {
    object_ = &o;
    field_.clear();
    json whole, typeScratch;
    const json& node = unfold(raw, json::value_t::object, scope, whole);
    const json* typeValue = node.is_object() ? member(node, scope, nullptr, "type", typeScratch) : nullptr;
    if (!typeValue || !typeValue->is_string()) fail("a component needs a \"type\"");
    const std::string& typeName = typeValue->get_ref<const std::string&>();
    const ComponentType* type = TypeRegistry::global().find(typeName);
    field_ = "type";
    if (!type) fail("unknown component type " + typeName);
    if (!type->create) fail("component type " + typeName + " cannot be created on its own");
    field_.clear();
    std::unique_ptr<Component> c = type->create();
    Component* made = c.get();
    // Fields are read before the component joins its object, so no step sees it half-set;
    // the object is still inactive here, so attaching runs no creation step.
    json scratch;
    for (auto& [key, value] : node.get_ref<const json::object_t&>()) {
      if (key == "type"sv) continue;
      field_.assign(typeName).append(1, '.').append(key); // in place: no string per field
      const FieldInfo* f = type->field(key);
      if (!f) fail("unknown field of " + typeName);
      const json& given = filled(value, scope, scratch);
      charge(given);
      f->read(*made, given, *this);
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

  // Counts what a value read into the scene takes (texts by their bytes, every number and array
  // or object element by a machine word) against the load's budget; fails where it runs out.
  void charge(const json& value) {
    materialised_ += footprint(value);
    if (materialised_ > maxLoadBytes_)
      fail("the load writes more than " + std::to_string(maxLoadBytes_) +
           " bytes of texts and arrays (templates repeating a large value?)");
  }

  static uint64_t footprint(const json& value) {
    if (value.is_string()) return value.get_ref<const std::string&>().size();
    if (value.is_array()) {
      uint64_t bytes = 0;
      for (const auto& v : value) bytes += sizeof(void*) + footprint(v);
      return bytes;
    }
    if (value.is_object()) {
      uint64_t bytes = 0;
      for (const auto& [k, v] : value.get_ref<const json::object_t&>())
        bytes += sizeof(void*) + k.size() + footprint(v);
      return bytes;
    }
    return sizeof(void*);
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
  StyleIndex styleIndex_;               // style_'s names
  std::set<std::string> picturesFound_; // picture paths this load found on disk
  // Template files found by this load, by their path in the scene: each is checked on disk once.
  std::map<std::string, std::pair<std::string, const json*>> templates_;
  std::map<const json*, json> defaults_; // each template's defaults, filled in with the style
  Engine& engine_;
  SceneObject* object_ = nullptr;
  std::string pendingPath_;
  static constexpr size_t kMaxObjects = 500000;
  static constexpr size_t kMaxInstances = 10000;

  std::vector<Deferred> deferred_;
  std::vector<DeferredModel> deferredModels_;
  std::map<std::string, std::map<std::string, std::shared_ptr<Material>>> materials_;
  size_t objectsMade_ = 0;
  size_t instances_ = 0;
  uint64_t materialised_ = 0;
  const uint64_t maxLoadBytes_ = SceneLoader::maxLoadBytes();
  int depth_ = 0;
};

// The path of `o` with a '/' after it: what the paths of its children start with.
std::string pathBelow(const SceneObject& o) {
  std::string path = o.path();
  if (path != "/") path += '/';
  return path;
}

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

uint64_t SceneLoader::maxLoadBytes() { return maxLoadBytesSetting.load(); }

void SceneLoader::setMaxLoadBytes(uint64_t bytes) { maxLoadBytesSetting = bytes; }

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
      tops.push_back(&build.buildObject(node, engine_.root(), "/", Scope{&kNoParams, 0}));
    }
  });
}

SceneObject& SceneLoader::instantiate(const std::filesystem::path& templateFile, SceneObject* parent,
                                      const json& params, const std::string& name) {
  SceneObject* under = parent ? parent : &engine_.root();
  auto tops = buildAll(engine_, *under, templateFile.string(), [&](Build& build, std::vector<SceneObject*>& built) {
    json node = {{"template", std::filesystem::relative(templateFile, engine_.resources.assetsDir()).string()},
                 {"params", params}};
    if (!name.empty()) node["name"] = name;
    built.push_back(&build.buildObject(node, *under, pathBelow(*under), Scope{&kNoParams, 0}));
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
      [&](Build& build, std::vector<SceneObject*>& built) {
        json node = {{"template", main->name}};
        if (!name.empty()) node["name"] = name;
        built.push_back(&build.buildObject(node, *under, pathBelow(*under), Scope{&kNoParams, 0}));
      },
      &bundle);
  return *tops.front();
}

} // namespace qm
