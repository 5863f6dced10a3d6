/*
 * Calls StaticType on each tutorial component in turn, so that a single call covers them all. A
 * component added to the tutorials needs its own line here, with a header that declares it.
 */
#include "tutorials/tutorials_types.h"

#include "tutorials/tutorial.h"
#include "tutorials/tutorial_arrow.h"
#include "tutorials/tutorial_building1.h"
#include "tutorials/tutorial_caption.h"
#include "tutorials/tutorial_finger.h"
#include "tutorials/tutorial_map.h"
#include "tutorials/tutorial_max_items.h"
#include "tutorials/tutorial_secretary.h"

void RegisterTutorialsTypes() {
    Tutorial::StaticType();
    TutorialArrow::StaticType();
    TutorialBuilding1::StaticType();
    TutorialCaption::StaticType();
    TutorialFinger::StaticType();
    TutorialMap::StaticType();
    TutorialMapEnter::StaticType();
    TutorialMaxItems::StaticType();
    TutorialSecretary::StaticType();
}
