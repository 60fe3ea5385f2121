// pack_asset_bundle: packs a scene-object template and the resources it names into one asset
// bundle file.
//
//   pack_asset_bundle [-C DIR] -o OUT.qmbundle MAIN.json [FILE...]
//
// Entries are named by their paths relative to DIR (default: the current directory), as the
// template refers to them. The kind follows the name: *.clip.json a clip, any other *.json a
// template, *.png / *.jpg / *.jpeg a picture, *.gltf / *.glb a model, anything else data (a
// model's buffers). MAIN.json is the main asset. Every template and clip must be JSON, every
// picture must decode and every model must load from the bundle's own entries, or nothing is
// written. The file is written beside OUT and renamed into place. Exit 0 on success, 1 on a
// fault in the input, 2 on a bad command line.
#include "platform/core/file_system.h"
#include "platform/scene/asset_bundle.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

namespace {

using qm::AssetBundle;

AssetBundle::Kind kindOf(const std::string& name) {
  auto ends = [&](const char* suffix) { return name.ends_with(suffix); };
  if (ends(".clip.json")) return AssetBundle::Kind::Clip;
  if (ends(".json")) return AssetBundle::Kind::Template;
  if (ends(".png") || ends(".jpg") || ends(".jpeg")) return AssetBundle::Kind::Picture;
  if (ends(".gltf") || ends(".glb")) return AssetBundle::Kind::Model;
  return AssetBundle::Kind::Data;
}

int usage() {
  std::cerr << "usage: pack_asset_bundle [-C DIR] -o OUT" << AssetBundle::kExtension << " MAIN.json [FILE...]\n";
  return 2;
}

} // namespace

int main(int argc, char** argv) {
  std::filesystem::path dir = ".", out;
  std::vector<std::string> names;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "-C" && i + 1 < argc) dir = argv[++i];
    else if (a == "-o" && i + 1 < argc) out = argv[++i];
    else if (!a.empty() && a[0] == '-') return usage();
    else names.push_back(a);
  }
  if (out.empty() || names.empty()) return usage();
  if (kindOf(names.front()) != AssetBundle::Kind::Template) {
    std::cerr << "pack_asset_bundle: the main asset " << names.front() << " must be a template (*.json)\n";
    return 2;
  }

  std::vector<AssetBundle::Input> inputs;
  for (const auto& name : names) {
    if (auto problem = AssetBundle::nameProblem(name); !problem.empty()) {
      std::cerr << "pack_asset_bundle: " << name << ": " << problem << "\n";
      return 1;
    }
    auto bytes = qm::FileSystem::readBytes(dir / name);
    if (!bytes) {
      std::cerr << "pack_asset_bundle: " << bytes.error() << "\n";
      return 1;
    }
    inputs.push_back({kindOf(name), name, std::move(*bytes)});
  }
  try {
    const auto packed = AssetBundle::pack(inputs, 0);
    auto parsed = AssetBundle::parse(packed, out.filename().string());
    if (!parsed) throw std::runtime_error(parsed.error());
    const auto& bundle = **parsed;
    for (const auto& e : bundle.entries()) {
      if (e.kind == AssetBundle::Kind::Template || e.kind == AssetBundle::Kind::Clip)
        (void)bundle.document(e.name, e.kind);
      else if (e.kind == AssetBundle::Kind::Picture) (void)bundle.texture(e.name);
      else if (e.kind == AssetBundle::Kind::Model) (void)bundle.model(e.name);
    }
    if (auto written = qm::FileSystem::writeAtomically(out, std::string(packed.begin(), packed.end())); !written)
      throw std::runtime_error(written.error());
    std::cout << out.string() << ": " << inputs.size() << " entries, " << packed.size() << " bytes\n";
  } catch (const std::exception& e) {
    std::cerr << "pack_asset_bundle: " << e.what() << "\n";
    return 1;
  }
  return 0;
}
