// The bot's look-ups are kept a game-second: what is in the scene is seen from
// the first look on, what is switched off or destroyed drops out at once, and
// what is made meanwhile is seen once the second has passed.

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "autoplay/scene_index.h"
#include "platform/core/core_test_support.h"

namespace {

using SceneIndexLookups = ww::test::CoreTest;
using ww::test::TestCoreProbe;

TEST_F(SceneIndexLookups, SeesTheSceneFromTheFirstLookAndFollowsItsChanges) {
    TestCoreProbe* first = MakeProbe("Bay0");
    autoplay::SceneIndex index(_world);
    ASSERT_EQ(index.All<TestCoreProbe>().size(), 1u) << "the very first look, at game time 0";

    first->GetObject().SetActive(false);
    EXPECT_TRUE(index.All<TestCoreProbe>().empty()) << "switched off: gone at once";
    EXPECT_EQ(index.All<TestCoreProbe>(true).size(), 1u) << "but still there, inactive";
    first->GetObject().SetActive(true);
    EXPECT_EQ(index.All<TestCoreProbe>().size(), 1u);

    TestCoreProbe* second = MakeProbe("Bay1");
    _world.DestroyImmediate(&first->GetObject());
    const std::vector<TestCoreProbe*> now = index.All<TestCoreProbe>(true);
    EXPECT_EQ(std::find(now.begin(), now.end(), first), now.end()) << "destroyed: never handed out";

    RunFrames(70);
    const std::vector<TestCoreProbe*> later = index.All<TestCoreProbe>();
    ASSERT_EQ(later.size(), 1u) << "made meanwhile: seen once a game-second has passed";
    EXPECT_EQ(later[0], second);
}

}  // namespace
