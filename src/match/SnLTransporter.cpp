/*
 * Links two cells as a snake or ladder and draws the picture between them from small sprites.
 * ConnectCells has the starting cell accept the link, registers with the manager and calls
 * Connect, which places, scales and turns the rectangle and then builds the parts in its unscaled
 * local space. The drawn height and wave left by that build are what SlidePoint uses later, so a
 * token's path matches the picture. Connect may be called again, since each build first clears the
 * old parts.
 */
#include "match/SnLTransporter.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Node.h"
#include "engine/core/Templates.h"
#include "engine/ui/Image.h"
#include "match/LudoCell.h"
#include "match/LudoGameManager.h"
#include "match/SnLGameManager.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kSnakeWidth = 64;    // reference pixels across a snake's body at its thickest
constexpr float kLadderWidth = 70;   // between the outer edges of the rails

eng::Image* AddPicture(eng::Node* parent, const char* name, const char* sprite, eng::Vec2 size, eng::Vec2 pos,
                       float rotation, eng::Color colour) {
    eng::Node* n = parent->CreateChild(name);
    // Anchored to the middle of the parent's bottom edge with a centred pivot, so pos is the
    // picture's centre measured from the tail or foot.
    n->SetAnchors({0.5f, 0}, {0.5f, 0});
    n->SetPivot({0.5f, 0.5f});
    n->SetSizeDelta(size);
    n->SetAnchoredPosition(pos);
    n->SetRotation(rotation);
    auto* img = n->AddComponent<eng::Image>(sprite);
    img->SetColor(colour);
    img->raycastTarget = false;
    return img;
}

void BuildTransporterRoot(eng::Node& root, SnLTransporter::Type type, float multiplier) {
    root.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
    // Connect puts this pivot on the bottom cell and turns and scales around it, so the lower end
    // stays in place.
    root.SetPivot({0.5f, 0});
    root.SetSizeDelta({type == SnLTransporter::Type::Snake ? kSnakeWidth : kLadderWidth, 20});
    auto* t = root.AddComponent<SnLTransporter>();
    t->rt = &root;
    t->type = type;
    t->heightMultiplier = multiplier;
    t->heightBase = multiplier;
}

}  // namespace

void SnLTransporter::RegisterTemplates() {
    if (!eng::Templates::Has("SnLSnake"))
        eng::Templates::Register("SnLSnake", [](eng::Node& root) { BuildTransporterRoot(root, Type::Snake, 20); });
    if (!eng::Templates::Has("SnLLadder"))
        eng::Templates::Register("SnLLadder", [](eng::Node& root) { BuildTransporterRoot(root, Type::Ladder, 38); });
}

void SnLTransporter::Awake() {
    if (!rt) rt = GetNode();
}

// Rounds up to whole steps, so with a positive step the scale in Connect never exceeds 1. For a
// ladder (base and step 38) a distance of 100 gives 38 + 38 * 2 = 114, drawn at a scale of about
// 0.88.
float SnLTransporter::HeightFor(float distance) const {
    float h = heightBase;
    if (distance > heightBase && heightMultiplier > 0)
        h = heightBase + heightMultiplier * std::ceil((distance - heightBase) / heightMultiplier);
    return h;
}

float SnLTransporter::CurveOffset(float t) const {
    if (type != Type::Snake || curveWaves <= 0) return 0;
    // The second sine fades the wave to nothing at both ends, so the snake meets its cells'
    // centres. With one wave and an amplitude of 35.2, t = 0.25 gives about 24.9.
    return curveAmp * std::sin(2 * kPi * static_cast<float>(curveWaves) * t) * std::sin(kPi * t);
}

eng::Vec2 SnLTransporter::SlidePoint(float u) const {
    if (!rt) return {};
    u = std::clamp(u, 0.f, 1.f);
    // The rectangle's own space runs from the bottom end (0, 0) to the top end (0, drawnHeight).
    // A ladder slides up from its foot, a snake down from its head.
    const float t = type == Type::Ladder ? u : 1.f - u;
    // Uses unscaled local units; the node's transform adds the scale and turn. Before the first
    // drawing drawnHeight is 0, so each u gives the bottom end.
    return rt->LocalToWorld().Apply({CurveOffset(t), t * drawnHeight});
}

bool SnLTransporter::ConnectCells(LudoCell* topCell, LudoCell* bottomCell) {
    if (!topCell || !bottomCell || topCell == bottomCell) return false;
    LudoCell* from = type == Type::Ladder ? bottomCell : topCell;
    LudoCell* to = type == Type::Ladder ? topCell : bottomCell;
    const bool accepted = from->SnLTransportCellSet(to, type == Type::Ladder ? LudoCellType::Ladder : LudoCellType::Snake);
    // Nothing in this object has changed yet, so a refused link leaves its earlier cells and
    // picture as they were.
    if (!accepted) return false;
    startCell = from;
    endCell = to;
    // With no manager, or one of another kind, the cast gives null and the transporter is still
    // drawn, just not registered.
    if (auto* gm = dynamic_cast<SnLGameManager*>(LudoGameManager::instance)) gm->TransporterRegister(from, this);
    Connect(bottomCell->rTrans->AnchoredPosition(), topCell->rTrans->AnchoredPosition());
    return true;
}

void SnLTransporter::Connect(eng::Vec2 bottomPoint, eng::Vec2 topPoint) {
    if (!rt) rt = GetNode();
    rt->SetAnchoredPosition(bottomPoint);
    const float d = eng::Vec2::Distance(bottomPoint, topPoint);
    const float h = HeightFor(d);
    rt->SetSizeDelta({rt->SizeDelta().x, h});
    const float s = h > 0 ? d / h : 1.f;
    rt->SetLocalScale({s, s});
    // The picture points up at rotation 0 while atan2 measures from the x axis, hence the 90
    // degrees taken off. A top point up and to the right at 45 degrees gives -45.
    const float angle = std::atan2(topPoint.y - bottomPoint.y, topPoint.x - bottomPoint.x) * 180.f / kPi - 90.f;
    rt->SetRotation(angle);
    LOG_DEBUG("Rotation: " << angle << "   Scale: " << s << "  rHyt: " << h << "   Pos: " << bottomPoint.x << ", " << bottomPoint.y);
    if (type == Type::Snake) BuildSnake(h);
    else BuildLadder(h);
}

void SnLTransporter::SetColor(eng::Color color) {
    // Stored for ladders too, but their parts stay white. A snake built later picks it up, so the
    // colour may be set before or after Connect.
    tint = color;
    if (type != Type::Snake) return;
    for (eng::Node* p : parts)
        if (p->name != "Eyes")
            if (auto* img = p->GetComponent<eng::Image>()) img->SetColor(color);
}

void SnLTransporter::OnActivated(float /*mDuration*/) {}

void SnLTransporter::ClearParts() {
    for (eng::Node* p : parts) eng::Destroy(p);
    parts.clear();
    // BuildLadder sets baseImage only when it is null, so a pointer left here would keep naming a
    // destroyed part.
    baseImage = nullptr;
}

// A snake lies along a gentle wave from its tail (the bottom end) to its head (the top end): body
// segments one height step apart, thinning towards the tail, with the head drawn last.
void SnLTransporter::BuildSnake(float height) {
    ClearParts();
    const float w = rt->SizeDelta().x;
    const int steps = std::max(2, static_cast<int>(std::lround(height / heightMultiplier)));
    drawnHeight = height;
    // About one wave per 300 pixels, at least one: a height of 440 gives 1, 600 gives 2.
    curveWaves = std::max(1, static_cast<int>(std::lround(height / 300.f)));
    curveAmp = w * 0.55f;
    auto xAt = [&](float t) { return CurveOffset(t); };
    const float headLen = w * 1.25f;
    // Ends the body inside the head, which hides the joint. At width 64 the head is 80 long and
    // covers height - 76 to height + 4, and the body stops at height - 44.
    const float bodyEnd = std::max(0.f, height - headLen * 0.55f);
    // The tail's tip at the bottom cell's centre.
    const float tailLen = std::min(w * 1.2f, height * 0.3f);
    {
        const float t = tailLen * 0.5f / std::max(1.f, height);
        // The wave's slope is taken from two points 0.01 apart along the snake, so the piece lies
        // along the curve.
        const float dx = xAt(t + 0.01f) - xAt(t);
        const float ang = std::atan2(0.01f * height, dx) * 180.f / kPi - 90.f;
        eng::Image* tail = AddPicture(rt, "Tail", "Board/SnakeTail", {w * 0.5f, tailLen}, {xAt(t), tailLen * 0.5f}, ang, tint);
        parts.push_back(tail->GetNode());
    }
    for (int i = 0; i <= steps; ++i) {
        // Starts at four fifths of the tail's length, so the first segment overlaps the tail.
        const float y = tailLen * 0.8f + (bodyEnd - tailLen * 0.8f) * static_cast<float>(i) / static_cast<float>(steps);
        const float t = y / height;
        const float dx = xAt(std::min(1.f, t + 0.01f)) - xAt(t);
        const float ang = std::atan2(0.01f * height, dx) * 180.f / kPi - 90.f;
        // Grows from 0.5 to 0.92 of the width over the first 60% of the steps, then stays level.
        // With 30 steps and width 64, segment 9 is about 45 thick.
        const float thick = w * (0.5f + 0.42f * std::min(1.f, static_cast<float>(i) / (steps * 0.6f)));
        // Nearly two steps long, so neighbours overlap and the bends show no gaps.
        eng::Image* seg = AddPicture(rt, "Body", "Board/SnakeBody", {thick, heightMultiplier * 1.9f}, {xAt(t), y}, ang, tint);
        parts.push_back(seg->GetNode());
    }
    const float headY = height - headLen * 0.45f;
    eng::Image* head = AddPicture(rt, "Head", "Board/SnakeHead", {w * 1.05f, headLen}, {0, headY}, 0, tint);
    parts.push_back(head->GetNode());
    baseImage = head;
    // A separate picture with its own name, so SetColor can tint the head and leave the eyes
    // white.
    eng::Image* eyes = AddPicture(rt, "Eyes", "Board/SnakeEyes", {w * 1.05f, headLen}, {0, headY}, 0, eng::Color::White());
    parts.push_back(eyes->GetNode());
}

// A wooden ladder: two rails from end to end and one rung per height step.
void SnLTransporter::BuildLadder(float height) {
    ClearParts();
    drawnHeight = height;
    curveWaves = 0;
    curveAmp = 0;
    const float w = rt->SizeDelta().x;
    const float railW = w * 0.2f;
    // A height of 114 gives three rungs, at 19, 57 and 95.
    const int rungs = std::max(1, static_cast<int>(std::lround((height - heightBase) / heightMultiplier)) + 1);
    for (int i = 0; i < rungs; ++i) {
        const float y = heightBase * 0.5f + heightMultiplier * static_cast<float>(i);
        if (y > height - 4) break;
        parts.push_back(AddPicture(rt, "Rung", "Board/LadderRung", {w * 0.86f, 14}, {0, y}, 0, eng::Color::White())->GetNode());
    }
    // Rails come after the rungs and cover their ends: at width 70 a rung reaches 30 from the
    // middle and a rail spans 21 to 35.
    for (float side : {-1.f, 1.f}) {
        eng::Image* rail = AddPicture(rt, side < 0 ? "RailLeft" : "RailRight", "Board/LadderRail", {railW, height + 10},
                                      {side * (w - railW) * 0.5f, height * 0.5f}, 0, eng::Color::White());
        parts.push_back(rail->GetNode());
        if (!baseImage) baseImage = rail;
    }
}
