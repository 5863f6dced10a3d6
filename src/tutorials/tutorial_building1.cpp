#include "tutorials/tutorial_building1.h"

ww::Event<>& TutorialBuilding1::OnTutorialEnd() {
    static ww::Event<> event;
    return event;
}
