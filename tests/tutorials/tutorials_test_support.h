#pragma once
// Shared by the tutorial tests: the first garage loaded from a save record made
// as it stands at the start of a tutorial stage, and what the scene shows.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/content/scene_loader.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "progression/progression_test_support.h"
#include "state/monies.h"
#include "state/save_manager.h"
#include "state/tutorial_stage_record.h"
#include "tutorials/tutorial.h"
#include "tutorials/tutorial_arrow.h"

namespace tutorials_test {

// What has been bought by the time each stage starts, written into a new record.
inline void RecordAtStage(SaveData& data, int stage) {
    RecordAtTutorialStage(data, stage);
}

class TutorialTest : public progression_test::ProgressionTest {
protected:
    TutorialTest() {
        ww::Random::Seed(13);
        GameLinks::ClearPlayer(&_player);  // the scene's mechanic throws the bundles
    }

    void PlayFor(double seconds, float frameTime = 1.0f / 60.0f) {
        const double end = ww::Time::TimeSinceStart() + seconds;
        while (ww::Time::TimeSinceStart() < end) {
            _world.RunFrame(frameTime);
        }
    }
    bool Shown(const std::string& path) const {
        const ww::Object* object = Find(path);
        return object && object->ActiveInHierarchy();
    }
    // The object the pointer is shown on, or null while it is hidden or absent.
    ww::Object* PointedAt() const {
        for (TutorialArrow* arrow : _world.FindAll<TutorialArrow>()) {
            return arrow->Target();
        }
        return nullptr;
    }
    int ArrowsInScene() const { return static_cast<int>(_world.FindAll<TutorialArrow>(true).size()); }
};

}  // namespace tutorials_test
