#pragma once
// Templates of the launch: the update and maintenance popups ("Popup/AppUpdate",
// "Popup/Maintenance"), both driven by PopUpdateSUM.
namespace launch {
void RegisterLaunchTemplates();
}
