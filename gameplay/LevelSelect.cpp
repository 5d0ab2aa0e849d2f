/*
 * Builds a grid of level buttons and keeps it in step with the saved progress and the size of its
 * rectangle. The cells are made once, on the first frame; after that Refresh rewrites what they
 * show, and OnUpdate repositions them when the rectangle changes. A press goes through Select to
 * the GameController, and a refusal on a locked cell comes back as a sideways shake. Layout and
 * Shake both move the cells, so they share the resting x positions and the running tweens, indexed
 * by level.
 */
#include "gameplay/LevelSelect.h"

#include "gameplay/GameController.h"
#include "gameplay/GameProgress.h"
#include "platform/base/Log.h"
#include "platform/math/MathFields.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Instantiate.h"
#include "platform/scene/Runtime.h"
#include "platform/scene/SceneTypes.h"
#include "platform/tween/Sequence.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITweens.h"
#include "ui/widgets/SideMenu.h"

#include <algorithm>
#include <cmath>

void LevelCell::Show(int level, int starCount, bool open, bool current) {
    _open = open;
    _current = current;
    // Widened before adding one, so the largest int does not overflow.
    if (number) number->SetText(std::to_string(static_cast<long long>(level) + 1));
    if (stars) {
        std::string marks;
        for (int i = 0; i < 3; ++i) marks += i < starCount ? "\u2605" : "\u2606";
        stars->SetText(marks);
        stars->GetGameObject()->SetActive(open);
    }
    if (lock) lock->GetGameObject()->SetActive(!open);
    // Being current wins over being locked, so the level in play keeps its colour even when it is
    // not open.
    if (background) background->SetColor(current ? currentColor : open ? openColor : lockedColor);
}

void LevelSelect::OnWake() {
    _rect = GetComponent<Engine::RectTransform>();
    if (!_rect) throw Engine::MissingReferenceError("[LevelSelect] the grid has no RectTransform");
    if (menu && menu->menuButton)
        Keep(menu->menuButton->OnValueChanged.Connect([this](bool on) {
            if (on) Refresh();
        }));
}

void LevelSelect::OnFirstFrame() {
    // Here rather than at wake: the controller has read the level files and the stored index by now.
    Build();
    Refresh();
}

void LevelSelect::Build() {
    if (!controller) {
        Engine::Log::Error("[LevelSelect] controller is NULL: no levels to choose from");
        return;
    }
    if (!cellPrefab) {
        Engine::Log::Error("[LevelSelect] cellPrefab is NULL: no levels to choose from");
        return;
    }
    // A stray file with a huge number must not fill the menu (or the memory) with cells.
    int last = controller->Levels().Last();
    // A last index of 250 gives min(250, 99) + 1 = 100 cells, and -1, meaning no level files,
    // gives none.
    int count = std::min(last, kMaxCells - 1) + 1;
    if (last >= kMaxCells)
        Engine::Log::Warning("[LevelSelect] the level files go on to {}; the first {} levels are shown", last, kMaxCells);
    for (int level = 0; level < count; ++level) {
        auto cell = Engine::Instantiate(*cellPrefab, &GetTransform());
        cell->GetGameObject()->SetName("Level " + std::to_string(level + 1));
        // The level is captured by value, so each button keeps its own index after the loop has
        // moved on.
        if (cell->button) Keep(cell->button->OnClick.Connect([this, level] { Select(level); }));
        _cells.push_back(cell);
    }
    // Both lists must stay as long as _cells, since Layout, Shake and Select use one index for all
    // three.
    _cellX.assign(_cells.size(), 0.0f);
    _shakes.assign(_cells.size(), nullptr);
}

void LevelSelect::Refresh() {
    // Also covers a missing controller: Build then made no cells, and the controller is not
    // touched below. A cell counts as open only if its file exists and the progress allows it, so
    // a gap stays locked.
    if (_cells.empty()) return;
    auto& progress = GameProgress::Of(Engine::Runtime::Current());
    const LevelSequence& levels = controller->Levels();
    int current = controller->CurrentLevelIndex();
    for (int level = 0; level < static_cast<int>(_cells.size()); ++level)
        _cells[level]->Show(level, progress.BestStars(level), levels.Has(level) && progress.IsOpen(level), level == current);
}

void LevelSelect::OnUpdate() {
    Engine::Rect rect = _rect->GetRect();
    // The stored size starts at -1 by -1, which no real rectangle matches, so the first update
    // lays the cells out.
    if (rect.width != _laidOut.x || rect.height != _laidOut.y) Layout(rect.Size());
}

void LevelSelect::Layout(const Engine::Vector2& size) {
    _laidOut = size;
    int count = static_cast<int>(_cells.size());
    // Must come before the clamp, whose upper bound may not be below 1, and before the divisions
    // by the column count.
    if (count == 0) return;
    int cols = std::clamp(columns, 1, count);
    // Rounds up: 10 cells in 4 columns need (10 + 3) / 4 = 3 rows.
    int rows = (count + cols - 1) / cols;
    float gap = std::max(0.0f, spacing);
    // For 10 cells in an 800 by 600 rectangle with the defaults, the width allows 185 and the
    // height about 186, so the limit of 180 decides.
    float side = std::min({maxCellSize, (size.x - gap * (cols - 1)) / cols, (size.y - gap * (rows - 1)) / rows});
    side = std::max(0.0f, side);
    float step = side + gap;
    // Centre of the first column, measured from the middle of the grid. With 4 columns of side 180
    // and gap 20 it is -390 + 90 = -300, and the columns sit at -300, -100, 100 and 300.
    float left = -(cols * side + (cols - 1) * gap) * 0.5f + side * 0.5f;
    for (int i = 0; i < count; ++i) {
        auto rect = _cells[i]->GetComponent<Engine::RectTransform>();
        if (!rect) continue;
        // A running shake would go on moving the cell towards its old resting x.
        if (_shakes[i]) _shakes[i]->Kill();
        _cellX[i] = left + static_cast<float>(i % cols) * step;
        rect->SetAnchorMin({0.5f, 1.0f});
        rect->SetAnchorMax({0.5f, 1.0f});
        rect->SetPivot({0.5f, 0.5f});
        // Scaled rather than resized, so the number, the stars and the lock shrink with the cell.
        float made = std::max(1.0f, rect->SizeDelta().x);
        // Squares the cell on its own width, with at least 1 to keep the division valid. A cell
        // 200 wide on a side of 180 gets scale 0.9.
        rect->SetSizeDelta({made, made});
        float scale = side / made;
        _cells[i]->GetTransform().SetLocalScale({scale, scale, 1.0f});
        rect->SetAnchoredPosition({_cellX[i], -(static_cast<float>(i / cols) * step + side * 0.5f)});
    }
}

bool LevelSelect::Select(int level) {
    if (!controller || level < 0 || level >= static_cast<int>(_cells.size())) return false;
    if (!controller->SelectLevelAction(level)) {
        // The controller can also refuse a level whose cell is open; only a locked cell shakes.
        // The open state is the one from the last Refresh.
        if (!_cells[level]->IsOpen()) Shake(level);
        return false;
    }
    if (menu) menu->Hide();
    return true;
}

void LevelSelect::Shake(int level) {
    auto rect = _cells[level]->GetComponent<Engine::RectTransform>();
    if (!rect || shakeDuration <= 0.0f) return;
    // A repeated press stops the earlier shake wherever it was, so the cell is put back at its
    // resting x before the new one starts.
    if (_shakes[level]) _shakes[level]->Kill();
    float x = _cellX[level], d = shakeDistance, t = shakeDuration;
    rect->SetAnchoredPosition({x, rect->AnchoredPosition().y});
    auto shake = Engine::Tweens::NewSequence();
    shake->SetTarget(_cells[level]);  // a cell that goes ends its shake quietly
    // The middle leg covers twice the distance in twice the time, which keeps the average speed
    // equal. With the defaults the legs last 0.075, 0.15 and 0.075 s.
    shake->Append(Engine::Tweens::AnchorPosX(rect, x + d, t * 0.25f));
    shake->Append(Engine::Tweens::AnchorPosX(rect, x - d, t * 0.5f));
    shake->Append(Engine::Tweens::AnchorPosX(rect, x, t * 0.25f));
    _shakes[level] = shake;
}

void RegisterLevelSelect(Engine::TypeRegistry& r) {
    Engine::RegisterComponent<LevelCell>(r, "LevelCell")
        .Base<Engine::Component>()
        .Field("button", &LevelCell::button)
        .Field("background", &LevelCell::background)
        .Field("number", &LevelCell::number)
        .Field("stars", &LevelCell::stars)
        .Field("lock", &LevelCell::lock)
        .Field("openColor", &LevelCell::openColor)
        .Field("currentColor", &LevelCell::currentColor)
        .Field("lockedColor", &LevelCell::lockedColor);
    Engine::RegisterComponent<LevelSelect>(r, "LevelSelect")
        .Base<Engine::Component>()
        .Field("controller", &LevelSelect::controller)
        .Field("menu", &LevelSelect::menu)
        .Field("cellPrefab", &LevelSelect::cellPrefab)
        .Field("columns", &LevelSelect::columns)
        .Field("spacing", &LevelSelect::spacing)
        .Field("maxCellSize", &LevelSelect::maxCellSize)
        .Field("shakeDistance", &LevelSelect::shakeDistance)
        .Field("shakeDuration", &LevelSelect::shakeDuration);
}
