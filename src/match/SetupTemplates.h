#pragma once
// The match setup's templates: the setup popup ("Popup/GameStart") with its seat tiles, the
// friends list ("Popup/Friends") and its rows ("Row/PlayerSelect"), and the name editor
// ("Popup/NameEdit") with its avatar buttons ("Button/Avatar").

namespace match {

void RegisterSetupTemplates();

}  // namespace match
