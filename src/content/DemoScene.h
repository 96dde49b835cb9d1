#pragma once
// The demo start scene: a title, a button that bounces when tapped and a label counting taps.
namespace content {
void RegisterDemoScene();
}
