// grinder in the browser: the same Game as the native program, its frames driven by the page's
// requestAnimationFrame. The command line comes from the page's query string (grinder-pre.js
// turns ?autoplay=1&level=3 into --autoplay --level 3, and adds --data-dir and --content for
// the page's storage and preloaded content), so every value is checked as on the desktop.
//
// Besides main, four functions for the page's script:
//   grinder_page_hidden   the page is being hidden or closed: the preferences are written now
//                         (the script then copies the storage to IndexedDB)
//   grinder_probe         a JSON line on the game's state for the end-to-end test and tools:
//                         {"frame", "level" (the level label's text), "next" {x, y, active} (the
//                         Next button's centre in screen pixels from the lower left), "panel"
//                         {x, y} (the touch panel's centre, likewise), "cut"
//                         (the size a release now would leave, or null), "target", "zone",
//                         "outcome" ("win", "lose" or ""), "menu" {x, y} (the side menu's
//                         toggle), "link" {x, y, active, url} (the first link button)}
//   grinder_paint_probe   the pixels of the current object's first painted texture that differ
//                         from its unpainted image (read back from the GPU: paint went through
//                         the float targets), or -1 when there is no such texture
#include "app/Autoplay.h"
#include "app/Game.h"
#include "app/Options.h"
#include "gameplay/GameController.h"
#include "gameplay/ObjectMovement.h"
#include "gameplay/TouchPanel.h"
#include "painting/TextureProcessor.h"
#include "painting/TintoraPaintable.h"
#include "platform/base/Log.h"
#include "platform/io/Preferences.h"
#include "platform/render/Texture.h"
#include "platform/scene/GameObject.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/widgets/Buttons.h"
#include "ui/widgets/SideMenu.h"

#include <emscripten/emscripten.h>
#include <nlohmann/json.hpp>

#include <cstdlib>
#include <exception>
#include <iostream>
#include <memory>

namespace {

// The page's one run: the browser owns the loop, so the game outlives main.
std::unique_ptr<App::Game>& TheGame() {
    static std::unique_ptr<App::Game> game;
    return game;
}

void Ended(int exitCode) {
    EM_ASM({ if (Module.grinderEnded) Module.grinderEnded($0); }, exitCode);
}

void Tick() {
    auto& game = TheGame();
    bool more = false;
    try {
        more = game->Step();
    } catch (const std::exception& e) {
        Engine::Log::Error(e.what());
    }
    if (more) return;
    emscripten_cancel_main_loop();
    int code = 1;
    try {
        code = game->Finish();
    } catch (const std::exception& e) {
        Engine::Log::Error(e.what());
    }
    Ended(code);
}

}  // namespace

int main(int argc, char** argv) {
    App::Options options;
    if (auto exitCode = App::ParseOptions(argc, argv, options, std::cout, std::cerr)) {
        Ended(*exitCode);
        return *exitCode;
    }
    try {
        TheGame() = std::make_unique<App::Game>(options);
        if (!TheGame()->Start()) {
            Ended(1);
            return 1;
        }
    } catch (const std::exception& e) {
        Engine::Log::Error(e.what());
        Ended(1);
        return 1;
    }
    emscripten_set_main_loop(Tick, 0, false);
    return 0;
}

extern "C" EMSCRIPTEN_KEEPALIVE void grinder_page_hidden() {
    try {
        Engine::Preferences::Save();
    } catch (const std::exception& e) {
        Engine::Log::Error(e.what());
    }
}

extern "C" EMSCRIPTEN_KEEPALIVE const char* grinder_probe() {
    static std::string line;
    nlohmann::json out = {{"frame", nullptr}, {"level", ""},  {"next", nullptr}, {"panel", nullptr},
                          {"cut", nullptr}, {"target", nullptr}, {"zone", nullptr}, {"outcome", ""},
                          {"menu", nullptr}, {"link", nullptr}};
    if (auto& game = TheGame()) {
        out["frame"] = game->GetRuntime().Time().frameCount;
        auto controllers = game->GetRuntime().FindComponents<GameController>();
        if (!controllers.empty()) {
            const auto& c = *controllers.front();
            if (c.levelText) out["level"] = c.levelText->GetText();
            if (c.nextButton) {
                Engine::Vector2 at = Engine::Canvas::ScreenCenterOf(*c.nextButton);
                out["next"] = {{"x", at.x}, {"y", at.y}, {"active", c.nextButton->IsActiveAndEnabled()}};
            }
            if (const auto& panel = c.touchPanel) {
                Engine::Vector2 at = Engine::Canvas::ScreenCenterOf(*panel);
                out["panel"] = {{"x", at.x}, {"y", at.y}};
                if (auto size = panel->SizeIfCutNow()) out["cut"] = *size;
                out["target"] = panel->TargetSize();
                out["zone"] = panel->Zone();
                out["outcome"] = panel->IsWin() ? "win" : panel->IsLose() ? "lose" : "";
            }
        }
    }
    if (auto& game = TheGame()) {
        auto menus = game->GetRuntime().FindComponents<UI::UIMenuController>();
        if (!menus.empty() && menus.front()->menuButton) {
            Engine::Vector2 at = Engine::Canvas::ScreenCenterOf(*menus.front()->menuButton);
            out["menu"] = {{"x", at.x}, {"y", at.y}};
        }
        auto links = game->GetRuntime().FindComponents<Core::UI::Buttons::UrlButton>();
        if (!links.empty()) {
            const auto& link = *links.front();
            Engine::Vector2 at = Engine::Canvas::ScreenCenterOf(link);
            out["link"] = {{"x", at.x}, {"y", at.y}, {"active", link.IsActiveAndEnabled()}, {"url", link.url}};
        }
    }
    line = out.dump();
    return line.c_str();
}

extern "C" EMSCRIPTEN_KEEPALIVE int grinder_paint_probe() {
    try {
        auto& game = TheGame();
        if (!game) return -1;
        auto controllers = game->GetRuntime().FindComponents<GameController>();
        if (controllers.empty() || !controllers.front()->touchPanel) return -1;
        const auto& object = controllers.front()->touchPanel->CurrentObject();
        auto surface = object ? object->GetComponent<TintoraPaintable>() : nullptr;
        if (!surface) return -1;
        for (size_t slot = 0; slot < surface->slotCount(); ++slot) {
            auto* processor = surface->getProcessor(slot);
            if (!processor) continue;
            auto painted = processor->toPNG(), unpainted = processor->origToPNG();
            Engine::Texture2D a(1, 1), b(1, 1);
            if (!painted || !unpainted || !a.LoadImage(*painted) || !b.LoadImage(*unpainted) || a.Width() != b.Width() ||
                a.Height() != b.Height())
                return -1;
            const auto &pa = a.RawData(), &pb = b.RawData();
            int differing = 0;
            for (size_t i = 0; i + 3 < pa.size(); i += 4) {
                bool differs = false;
                for (size_t c = 0; c < 3; ++c) differs = differs || std::abs(int(pa[i + c]) - int(pb[i + c])) > 8;
                differing += differs;
            }
            return differing;
        }
    } catch (const std::exception& e) {
        Engine::Log::Error("paint probe: {}", e.what());
    }
    return -1;
}
