#include "gameplay/OutcomeView.h"

#include "gameplay/TouchPanel.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/SceneTypes.h"

void OutcomeView::OnWake() {
    if (winObject) winObject->SetActive(false);
    if (loseObject) loseObject->SetActive(false);
}

void OutcomeView::OnUpdate() {
    if (!touchPanel) return;
    if (winObject && touchPanel->IsWin() && !winObject->ActiveSelf()) winObject->SetActive(true);
    if (loseObject && touchPanel->IsLose() && !loseObject->ActiveSelf()) loseObject->SetActive(true);
}

void RegisterOutcomeView(Engine::TypeRegistry& r) {
    Engine::RegisterComponent<OutcomeView>(r, "OutcomeView")
        .Base<Engine::Component>()
        .Field("touchPanel", &OutcomeView::touchPanel)
        .Field("winObject", &OutcomeView::winObject)
        .Field("loseObject", &OutcomeView::loseObject);
}
