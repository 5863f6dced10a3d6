#include "tutorials/tutorial_secretary.h"

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/controls.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/widget.h"
#include "progression/secretaring.h"

WW_DEFINE_COMPONENT(TutorialSecretary)

void TutorialSecretary::Describe(ww::TypeBuilder<TutorialSecretary>& type) {
    type.Field("_buyWorkerButton", &TutorialSecretary::_buyWorkerButton);
    type.Field("_buyItemsButton", &TutorialSecretary::_buyItemsButton);
    type.Field("_closeButton", &TutorialSecretary::_closeButton);
    type.Field("_tutorialId", &TutorialSecretary::_tutorialId);
}

void TutorialSecretary::Activate() {
    _tutorialId = kWorkerLesson;
    GetObject().SetActive(true);
}

void TutorialSecretary::ActivateMaxItems() {
    _tutorialId = kItemsLesson;
    GetObject().SetActive(true);
}

// ------------------------------------------------------------------ shown and hidden

// Each showing (the panel opened with the overlay on, or the overlay switched on
// in an open panel) makes fresh copies.
void TutorialSecretary::OnEnable() {
    StartRoutine(ShowLesson());
}

void TutorialSecretary::OnDisable() {
    DestroyCopies();
}

// In the worker lesson the close button stays under the overlay: the panel can
// only be left by hiring the worker.
ww::Routine TutorialSecretary::ShowLesson() {
    co_await ww::NextFrame();
    // The copies are placed by the original buttons' rects: lay the panel out now,
    // however the frame in which it opened has gone.
    GetWorld().System<ww::ui::UiSystem>().Layout();
    if (_tutorialId == kWorkerLesson) {
        if (const ww::ui::Button* original = _buyWorkerButton.Get()) {
            ww::ui::Button* copy = CopyButton(*original);
            _onCopyBuyWorker = copy->OnClick.Subscribe([this] {
                Secretaring::OnBuyWorker_BtnClick(0);
                OnBuyWorkerClick();
            });
            _copyBuyWorkerButton.Reset(copy);
        }
        co_return;
    }
    if (Secretaring* office = Secretaring::Instance()) {
        office->OpenPage(1);
    }
    if (ww::ui::Button* close = _closeButton.Get()) {
        close->GetObject().SetSiblingIndex(close->GetObject().Parent()->ChildCount() - 1);
    }
    if (const ww::ui::Button* original = _buyItemsButton.Get()) {
        ww::ui::Button* copy = CopyButton(*original);
        _onCopyBuyItems = copy->OnClick.Subscribe([this] {
            Secretaring::OnBuyUpgrade_BtnClick(UpgradeType::playerPickUpItems);
            OnBuyItemsClick();
        });
        _copyBuyItemsButton.Reset(copy);
    }
}

// The copy sits where the original is on the screen, the same size, and does
// only what the lesson gives it to do.
ww::ui::Button* TutorialSecretary::CopyButton(const ww::ui::Button& original) {
    ww::Object* copy = GetWorld().Instantiate(original.GetObject(), ObjectPtr());
    ww::ui::Button* button = copy->GetComponent<ww::ui::Button>();
    button->OnClickActions().actions.clear();
    button->SetInteractable(true);
    const ww::ui::Widget* source = original.GetComponent<ww::ui::Widget>();
    const ww::ui::Widget* overlay = GetComponent<ww::ui::Widget>();
    ww::ui::Widget* widget = copy->GetComponent<ww::ui::Widget>();
    if (widget && source && overlay) {
        // Tied to the overlay's centre, the pivot where the original's is on the screen.
        const ww::Vec2 scale = glm::max(source->PixelScale(), ww::Vec2(1e-6f));
        widget->SetAnchors(ww::Vec2(0.5f), ww::Vec2(0.5f));
        widget->SetPivot(source->Pivot());
        widget->SetSize(source->RectSize());
        widget->SetAnchoredPosition((source->ScreenPosition() - overlay->Rect().Center()) / scale);
    }
    return button;
}

void TutorialSecretary::DestroyCopies() {
    for (ww::Ref<ww::ui::Button>* copy : {&_copyBuyWorkerButton, &_copyBuyItemsButton}) {
        if (ww::ui::Button* button = copy->Get()) {
            button->GetObject().SetActive(false);
            GetWorld().Destroy(button->ObjectPtr());
        }
        copy->Reset(nullptr);
    }
}

// ------------------------------------------------------------------ a copy pressed

// The office has run its purchase by now, whether or not it went through.
void TutorialSecretary::OnBuyWorkerClick() {
    CloseOverlayAndPanel();
    OnBuyWorker.Raise();
}

void TutorialSecretary::OnBuyItemsClick() {
    CloseOverlayAndPanel();
    OnBuyItems.Raise();
}

void TutorialSecretary::CloseOverlayAndPanel() {
    GetObject().SetActive(false);
    if (ww::ui::Button* close = _closeButton.Get()) {
        close->Click();
    }
}
