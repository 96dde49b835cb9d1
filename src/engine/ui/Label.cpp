#include "engine/ui/Label.h"
namespace eng {
int Label::CharacterCount() const { return int(text.size()); }
std::string Label::PlainText() const { return text; }
Vec2 Label::PreferredSize() const { return {}; }
std::vector<RichRun> ParseRichText(const std::string& t, Color c, float s, bool b) { return {RichRun{t, c, s, b}}; }
}
