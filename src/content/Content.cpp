#include "content/Content.h"

#include "content/DemoScene.h"
#include "engine/app/Application.h"

namespace content {

void RegisterAll() {
    RegisterDemoScene();
    eng::Application::startScene = "Demo";
}

}  // namespace content
