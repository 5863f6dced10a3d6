#pragma once
// The office panel's lesson overlay: it covers the panel and puts a working copy
// of the one button the lesson is about on top of itself, at the same place on
// the screen, so that only that button can be pressed. Pressing the copy buys
// through the office, closes the panel and tells the lesson.
// Lesson 0 hires the zone's first worker; lesson 1 buys carrying capacity.

#include "platform/core/event.h"
#include "platform/core/fields.h"
#include "platform/core/routine.h"

namespace ww::ui {
class Button;
}

class TutorialSecretary : public ww::Component {
    WW_COMPONENT(TutorialSecretary, ww::Component)
public:
    static void Describe(ww::TypeBuilder<TutorialSecretary>& type);

    void OnEnable() override;
    void OnDisable() override;

    void Activate();
    void ActivateMaxItems();

    ww::Event<> OnBuyWorker;
    ww::Event<> OnBuyItems;

    int TutorialId() const { return _tutorialId; }
    ww::ui::Button* CopyBuyWorkerButton() const { return _copyBuyWorkerButton.Get(); }
    ww::ui::Button* CopyBuyItemsButton() const { return _copyBuyItemsButton.Get(); }

    static constexpr int kWorkerLesson = 0;
    static constexpr int kItemsLesson = 1;

private:
    ww::Routine ShowLesson();
    ww::ui::Button* CopyButton(const ww::ui::Button& original);
    void DestroyCopies();
    void OnBuyWorkerClick();
    void OnBuyItemsClick();
    void CloseOverlayAndPanel();

    ww::Ref<ww::ui::Button> _buyWorkerButton;
    ww::Ref<ww::ui::Button> _buyItemsButton;
    ww::Ref<ww::ui::Button> _closeButton;
    ww::Ref<ww::ui::Button> _copyBuyWorkerButton;
    ww::Ref<ww::ui::Button> _copyBuyItemsButton;
    ww::Subscription _onCopyBuyWorker;
    ww::Subscription _onCopyBuyItems;
    int _tutorialId = kWorkerLesson;
};
