#pragma once
// A small garage zone built in code for the road tests: a main road ending at the
// head of the queue, an enter and an exit path per bay, the main exit path, bays
// and a plain car template.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "people/bot_controller.h"
#include "people/character.h"
#include "platform/core/log.h"
#include "platform/core/random.h"
#include "platform/core/world.h"
#include "roads/car.h"
#include "roads/waypath.h"
#include "roads/waypoint.h"
#include "roads/zone_layouts.h"
#include "service/car_boxing.h"
#include "service/portable.h"
#include "service/porter.h"
#include "state/save_manager.h"

namespace roads_test {

// A path object with waypoints at the given world positions.
inline Waypath* MakePath(ww::World& world, const std::string& name, ww::Object* parent,
                         const std::vector<ww::Vec3>& points) {
    ww::Object* object = world.CreateObject(name, parent);
    Waypath* path = object->AddComponent<Waypath>();
    int index = 0;
    for (const ww::Vec3& p : points) {
        ww::Object* point = world.CreateObject("P" + std::to_string(index++), object);
        point->SetPosition(p);
        point->AddComponent<Waypoint>();
    }
    return path;
}

// A car template: the Car on the root, nothing else.
inline ww::Template MakeCarTemplate(ww::World& world, const std::string& name) {
    ww::Object* car = world.CreateTemplateObject(name);
    car->SetTag("Car");
    car->AddComponent<Car>();
    return ww::Template(car, name);
}

// A character's stack holding the items, bottom first; a bot gets a BotController.
inline Porter* MakeCarrier(ww::World& world, Character::Identefier who,
                           const std::vector<PortableType>& items) {
    ww::Object* body = world.CreateObject(who == Character::Identefier::player ? "Player" : "Bot");
    Character* character = body->AddComponent<Character>();
    character->SetIdentefier(who);
    if (who == Character::Identefier::bot) {
        body->AddComponent<BotController>();
    }
    Porter* porter = body->AddComponent<Porter>();
    porter->Init(character);
    for (const PortableType type : items) {
        Portable* item = world.CreateObject(ww::EnumName(type))->AddComponent<Portable>();
        item->SetType(type);
        porter->AddPortableObject(item);
    }
    return porter;
}

// A carrier with the item the bay needs steps into the bay (and out again).
inline void HandOver(ww::World& world, CarBoxing& bay,
                     Character::Identefier who = Character::Identefier::player) {
    Porter* porter = MakeCarrier(world, who, {bay.NeedObjectType()});
    if (who == Character::Identefier::bot) {
        bay.SetWorker(porter->GetComponent<BotController>());
    }
    bay.RequestPortableObject(porter);
    bay.CancelRequestPortableObject(porter);
}

class RoadsTest : public ::testing::Test {
protected:
    RoadsTest() {
        ww::Random::Seed(7);
        SaveManager::Data() = SaveData();
        SaveManager::Data().TutorialStage = 1000000;
        SaveManager::Data().CompleteTutorial = true;
    }
    ~RoadsTest() override { SaveManager::Data() = SaveData(); }

    // Builds a zone of the given layout with bayCount bays side by side at z = 20.
    template <class Layout>
    Layout* MakeZone(int bayCount, SpawnType spawnType) {
        _world.BeginBuild();
        ww::Object* zoneObject = _world.CreateObject("Zone");
        Layout* zone = zoneObject->AddComponent<Layout>();
        Waypath* main = MakePath(_world, "Main", zoneObject, {{0, 0, -40}, {0, 0, 0}});
        Waypath* mainExit = MakePath(_world, "MainExit", zoneObject, {{30, 0, 0}, {30, 0, -40}});
        std::vector<Waypath*> enters;
        std::vector<Waypath*> exits;
        std::vector<CarBoxing*> bays;
        for (int i = 0; i < bayCount; ++i) {
            const float x = 5.0f * static_cast<float>(i + 1);
            const std::string id = std::to_string(i);
            enters.push_back(
                MakePath(_world, "Enter" + id, zoneObject, {{0, 0, 0}, {0, 0, 10}, {x, 0, 10}, {x, 0, 20}}));
            exits.push_back(
                MakePath(_world, "Exit" + id, zoneObject, {{x, 0, 20}, {x, 0, 30}, {30, 0, 30}, {30, 0, 0}}));
            ww::Object* bay = _world.CreateObject("Bay" + id);
            bay->SetPosition(ww::Vec3(x, 0, 20));
            bays.push_back(bay->AddComponent<CarBoxing>());
        }
        zone->SetRoads(main, mainExit, enters, exits);
        zone->SetCarBoxings(std::vector<CarBay*>(bays.begin(), bays.end()));
        zone->SetSpawnType(spawnType);
        zone->SetCars({MakeCarTemplate(_world, "Sedan")});
        zone->SetDiagnoses({PortableType::oil, PortableType::wheel});
        _world.FinishBuild();
        _bays = bays;
        return zone;
    }

    void RunSeconds(float seconds) {
        const int frames = static_cast<int>(seconds * 50.0f + 0.5f);
        for (int i = 0; i < frames; ++i) {
            _world.RunFrame(0.02f);
        }
    }

    std::vector<Car*> AllCars() const { return _world.FindAll<Car>(); }

    ww::LogCapture _log;
    ww::World _world;
    std::vector<CarBoxing*> _bays;
};

}  // namespace roads_test
