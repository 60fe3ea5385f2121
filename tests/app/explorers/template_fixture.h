// A test engine whose assets folder holds a copy of the application's templates, pictures,
// models and sounds, with every application class registered and the root object "/App" carrying a
// managerPlain (disabled: the tests look at what the buttons bind to, not at the controller),
// beside the touch camera "/Camera360" that the explorers are seen through.
#pragma once

#include "app/app_components.h"
#include "app/shell/manager_plain.h"
#include "platform/render/camera.h"
#include "platform/ui/button.h"
#include "platform/ui/text.h"
#include "support/engine_fixture.h"

#include <filesystem>
#include <string>

class TemplateTest : public EngineTest {
protected:
  TemplateTest() {
    registerAppComponents(qm::TypeRegistry::global());
    const std::filesystem::path source = std::filesystem::path(QM_SOURCE_DIR) / "assets";
    for (const char* folder : {"templates", "textures", "audio", "models"})
      if (std::filesystem::exists(source / folder))
        std::filesystem::copy(source / folder, engine->paths.assetsDir / folder,
                              std::filesystem::copy_options::recursive);
    qm::SceneObject& app = engine->createObject("App");
    app.addComponent<managerPlain>().setEnabled(false);
    engine->createObject("Camera360").addComponent<qm::Camera>();
  }

  qm::SceneObject& instantiate(const std::string& file, const std::string& name,
                               const nlohmann::json& params = nlohmann::json::object(),
                               qm::SceneObject* parent = nullptr) {
    return qm::SceneLoader(*engine).instantiate(engine->paths.assetsDir / "templates" / file, parent, params, name);
  }

  qm::SceneObject& at(qm::SceneObject& from, const std::string& path) {
    qm::SceneObject* o = from.find(path);
    if (!o) throw std::runtime_error("no object " + path + " under " + from.path());
    return *o;
  }
  std::string text(qm::SceneObject& from, const std::string& path) {
    return at(from, path).getComponent<qm::Text>()->text;
  }
  void press(qm::SceneObject& from, const std::string& path) {
    auto* b = at(from, path).getComponent<qm::Button>();
    ASSERT_TRUE(b && b->press()) << path;
  }
  // The one binding of a button that calls managerPlain, as "method(argument path)".
  std::string controllerCall(qm::SceneObject& button) {
    std::string out;
    for (const qm::Binding& b : button.getComponent<qm::Button>()->onClick.bindings) {
      if (b.component != "managerPlain") continue;
      EXPECT_EQ(b.target ? b.target->path() : "", "/App");
      out += (out.empty() ? "" : ", ") + b.method + "(";
      if (auto* o = std::get_if<qm::SceneObject*>(&b.arg)) out += (*o)->path();
      if (auto* s = std::get_if<std::string>(&b.arg)) out += *s;
      out += ")";
    }
    return out;
  }
  // Warnings and errors written since the log was last cleared.
  std::vector<std::string> problems() const {
    std::vector<std::string> out;
    for (auto& l : log.lines())
      if (l.level != qm::LogLevel::Info) out.push_back(l.text);
    return out;
  }
};
