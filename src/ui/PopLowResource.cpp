/*
 * Remembers which resource ran short and names it in the body text, falling back to the type's own
 * name when the localized one is empty.
 */
#include "ui/PopLowResource.h"

#include "backend/Localization.h"
#include "engine/ui/Label.h"

void PopLowResource::OpenForResource(Collectable::Type collectable) {
    resource = collectable;
    std::string name = Localization::GetCurrencyName(collectable);
    if (name.empty()) name = Collectable::TypeName(collectable);
    if (eng::Label* b = bodyText.Get()) b->SetText("You need more " + name + ".");
}
