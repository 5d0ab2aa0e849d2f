#pragma once
// AppodealAdsManager: the holder of an advert's life-cycle events, for an ads service's adapter
// to raise and for the game to subscribe to. It raises none of them itself and has no other
// operations (nor is it a registry manager). Events follow the engine's convention (Event.h):
// subscribing and unsubscribing are safe against each other, raising calls subscribers in
// subscription order.
//
// | event                 | raised when                       |
// |-----------------------|-----------------------------------|
// | AdStartedEvent        | an advert started showing         |
// | AdCompletedEvent      | an advert was shown to its end    |
// | AdShowFailedEvent     | showing an advert failed          |
// | AdRequestedEvent      | an advert was requested           |
// | AdLoadCompletedEvent  | an advert finished loading        |
// | AdCanceledEvent       | an advert was cancelled           |
// | AdRewardedEvent       | the user earned an advert's reward|
// | AdSkippedEvent        | an advert was skipped             |
// | OnBannerLoad          | a banner finished loading         |
#include "platform/base/Event.h"
#include "platform/scene/Component.h"

namespace Core::Ads {

class AppodealAdsManager : public Engine::Component {
public:
    Engine::Event<> AdStartedEvent;
    Engine::Event<> AdCompletedEvent;
    Engine::Event<> AdShowFailedEvent;
    Engine::Event<> AdRequestedEvent;
    Engine::Event<> AdLoadCompletedEvent;
    Engine::Event<> AdCanceledEvent;
    Engine::Event<> AdRewardedEvent;
    Engine::Event<> AdSkippedEvent;
    Engine::Event<> OnBannerLoad;
};

}  // namespace Core::Ads
