#pragma once
// Templates of the UI kit: the persistent UI layer, the generic, reward and narration popups, the
// mini dialog, toasts, the currency bar, reward containers and one icon template per item kind.
namespace ui {
void RegisterUiTemplates();
}
