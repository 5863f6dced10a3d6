// Loading a scene in the background: the old scene keeps running until the new
// one is built at the end of a later frame, the progress goes 0 -> 0.9 -> 1, the
// templates the scene names arrive with it, and a failed load leaves the old
// scene as it was.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/content/scene_loader.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "roads/car.h"
#include "world/map_traffic.h"

namespace {

class SceneLoadAsync : public ::testing::Test {
protected:
    SceneLoadAsync() {
        std::vector<std::string> problems;
        EXPECT_TRUE(ww::SceneLoader::LoadScene(_world, "Building3", problems));
    }
    ww::LogCapture _log;
    ww::World _world;
};

TEST_F(SceneLoadAsync, TheOldSceneRunsOnUntilTheNewOneIsBuiltAtTheEndOfTheNextFrame) {
    // Asked for from inside a frame, as the loading screen does.
    std::shared_ptr<ww::SceneLoadOperation> load;
    _world.RequestAtEndOfFrame([&] {
        load = ww::SceneLoader::LoadSceneAsync(_world, "Map");
        EXPECT_FALSE(load->IsDone());
        EXPECT_EQ(load->Progress(), 0.0f);
    });
    _world.RunFrame(1.0f / 60.0f);
    ASSERT_TRUE(load);
    EXPECT_EQ(_world.ActiveSceneName(), "Building3");
    EXPECT_FALSE(load->IsDone());
    EXPECT_FLOAT_EQ(load->Progress(), 0.9f) << "the files are read";

    _world.RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(load->IsDone());
    EXPECT_FALSE(load->Failed());
    EXPECT_EQ(load->Progress(), 1.0f);
    EXPECT_EQ(_world.ActiveSceneName(), "Map");
    EXPECT_EQ(_world.FindByPath("/Coming Soon"), nullptr) << "the old scene is gone";
    // The cars and walkers were read with the scene, as templates it names in fields.
    EXPECT_GT(_world.FindAll<Car>().size(), 0u);
    EXPECT_GT(_world.FindAll<MapCharacter>().size(), 0u);
    EXPECT_FALSE(_log.HasErrors()) << _log.Text();
}

TEST_F(SceneLoadAsync, AFailedLoadNamesTheFileAndLeavesTheOldSceneAsItWas) {
    const std::size_t objects = _world.ObjectCount();
    const auto load = ww::SceneLoader::LoadSceneAsync(_world, "Nowhere");
    _world.RunFrame(1.0f / 60.0f);
    _world.RunFrame(1.0f / 60.0f);
    ASSERT_TRUE(load->IsDone());
    EXPECT_TRUE(load->Failed());
    ASSERT_FALSE(load->Problems().empty());
    EXPECT_NE(load->Problems().front().find("content/scenes/Nowhere.json"), std::string::npos);
    EXPECT_EQ(_world.ActiveSceneName(), "Building3");
    EXPECT_EQ(_world.ObjectCount(), objects);

    const auto sneaky = ww::SceneLoader::LoadSceneAsync(_world, "../templates/Money");
    _world.RunFrame(1.0f / 60.0f);
    _world.RunFrame(1.0f / 60.0f);
    EXPECT_TRUE(sneaky->Failed());
    EXPECT_EQ(_world.ActiveSceneName(), "Building3");
}

TEST_F(SceneLoadAsync, ANewerRequestTakesThePlaceOfOneStillPending) {
    const auto first = ww::SceneLoader::LoadSceneAsync(_world, "Map");
    const auto second = ww::SceneLoader::LoadSceneAsync(_world, "Loading");
    EXPECT_TRUE(first->IsDone() && first->Failed());
    _world.RunFrame(1.0f / 60.0f);  // asked for between frames: built at the end of the next
    EXPECT_TRUE(second->IsDone());
    EXPECT_EQ(_world.ActiveSceneName(), "Loading");
}

TEST_F(SceneLoadAsync, PollingKeepsFramesComingUntilTheFilesAreRead) {
    ww::SceneLoader::SetBackgroundWait(_world, ww::SceneLoader::BackgroundWait::polling);
    // Asked for from inside a frame, as the loading screen does: however fast
    // the worker reads, that frame ends on the old scene.
    std::shared_ptr<ww::SceneLoadOperation> load;
    _world.RequestAtEndOfFrame([&] { load = ww::SceneLoader::LoadSceneAsync(_world, "Map"); });
    _world.RunFrame(1.0f / 60.0f);
    ASSERT_TRUE(load);
    EXPECT_FALSE(load->IsDone()) << "never the frame of the request";
    EXPECT_EQ(_world.ActiveSceneName(), "Building3");
    int frames = 0;
    while (!load->IsDone() && frames < 100000) {
        _world.RunFrame(1.0f / 60.0f);
        ++frames;
    }
    EXPECT_GE(frames, 1);
    EXPECT_FALSE(load->Failed());
    EXPECT_EQ(_world.ActiveSceneName(), "Map");
}

}  // namespace
