#pragma once
// The level select of the side menu: one cell per level, made at run time from the level files
// the GameController found (so the grid follows the content's level count), in a grid that
// always fits the select's own rectangle.
//
// LevelSelect, on the grid's rectangle:
// | when / operation       | behaviour                                                          |
// |------------------------|--------------------------------------------------------------------|
// | first frame            | a copy of cellPrefab for each index 0..Levels().Last() (a gap in   |
// |                        | the files included, shown locked), then Refresh. Level files past  |
// |                        | kMaxCells: the first kMaxCells cells, with a warning. Without      |
// |                        | controller or cellPrefab: error "[LevelSelect] <field> is NULL",   |
// |                        | no cells, the rest of the menu works                               |
// | every frame            | lays the cells out again when the rectangle's size changed         |
// | layout                 | min(columns, count) columns, as many rows as needed, top rows      |
// |                        | first, centred; square cells of side min(maxCellSize, the width    |
// |                        | and the height shared out with `spacing` between), so any count    |
// |                        | fits (more levels: smaller cells). A cell keeps the template's     |
// |                        | width as its size and is scaled to the side, its contents with it  |
// | the menu opens         | Refresh (the stars of a win in this scene show)                    |
// | Refresh                | each cell: its number, its best stars (GameProgress), open or      |
// |                        | locked, and whether it is the level being played                   |
// | a cell is pressed      | Select(level)                                                      |
// | Select(level)          | open level: GameController::SelectLevelAction stores it and        |
// |                        | reloads; the menu is closed. Locked (or a gap): nothing changes;   |
// |                        | the cell shakes sideways for shakeDuration. Returns whether the    |
// |                        | level was chosen                                                   |
//
// LevelCell, on the cell template:
// | Show(level, stars,     | number: level + 1; stars: "★" per star, "☆" for the rest of three, |
// |   open, current)       | hidden when locked; lock shown exactly when locked; background:    |
// |                        | currentColor, openColor or lockedColor                             |
// Missing parts of a cell are skipped; the cell still takes presses through its button.
#include "platform/math/Color.h"
#include "platform/scene/Component.h"
#include "platform/ui/RectTransform.h"

#include <memory>
#include <vector>

namespace Engine {
class Button;
class Image;
class Sequence;
class Text;
class TypeRegistry;
}  // namespace Engine
namespace UI {
class UIMenuController;
}
class GameController;

class LevelCell : public Engine::Component {
public:
    std::shared_ptr<Engine::Button> button;
    std::shared_ptr<Engine::Image> background;
    std::shared_ptr<Engine::Text> number;
    std::shared_ptr<Engine::Text> stars;
    std::shared_ptr<Engine::Image> lock;
    Engine::Color openColor{0.26f, 0.3f, 0.48f, 1.0f};
    Engine::Color currentColor{0.2f, 0.72f, 0.4f, 1.0f};
    Engine::Color lockedColor{0.2f, 0.22f, 0.3f, 1.0f};

    void Show(int level, int starCount, bool open, bool current);
    bool IsOpen() const { return _open; }
    bool IsCurrent() const { return _current; }

private:
    bool _open = false;
    bool _current = false;
};

class LevelSelect : public Engine::Component {
public:
    static constexpr int kMaxCells = 100;

    std::shared_ptr<GameController> controller;
    std::shared_ptr<UI::UIMenuController> menu;
    std::shared_ptr<LevelCell> cellPrefab;
    int columns = 4;
    float spacing = 20.0f;
    float maxCellSize = 180.0f;
    float shakeDistance = 28.0f;
    float shakeDuration = 0.3f;

    void OnWake() override;
    void OnFirstFrame() override;
    void OnUpdate() override;

    void Refresh();
    bool Select(int level);
    // The cells, by level index.
    const std::vector<std::shared_ptr<LevelCell>>& Cells() const { return _cells; }

private:
    void Build();
    void Layout(const Engine::Vector2& size);
    void Shake(int level);

    std::shared_ptr<Engine::RectTransform> _rect;
    std::vector<std::shared_ptr<LevelCell>> _cells;
    std::vector<float> _cellX;  // where each cell rests, for the shake to return to
    std::vector<std::shared_ptr<Engine::Sequence>> _shakes;
    Engine::Vector2 _laidOut{-1.0f, -1.0f};
};

void RegisterLevelSelect(Engine::TypeRegistry& registry);
