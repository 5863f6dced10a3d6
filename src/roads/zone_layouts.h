#pragma once
// The zone layouts: which path leads into and out of each bay, the pace, and how
// the zone's cars are made.

#include <vector>

#include "roads/zone_path.h"

// The first garage's first zone. Bays 0 and 1 leave by a short way out until the
// zone's fourth and fifth bays are bought.
class ZonePath1 : public ZonePath {
    WW_COMPONENT(ZonePath1, ZonePath)
public:
    static void Describe(ww::TypeBuilder<ZonePath1>& type);
    Waypath* GetExitPath(int id) const override;
    void SetDirectExitPaths(Waypath* first, Waypath* second);

protected:
    Waypath* GetBoxingPath(int id) const override;
    float CarRespawnTime() const override;
    int SuperCarSuitcaseMoney() const override;

    ww::Ref<Waypath> _directExitPath1;
    ww::Ref<Waypath> _directExitPath2;
};

// The first garage's second zone: the same exits, and super cars that drift in.
class ZonePath2 : public ZonePath {
    WW_COMPONENT(ZonePath2, ZonePath)
public:
    static void Describe(ww::TypeBuilder<ZonePath2>& type);
    Waypath* GetExitPath(int id) const override;
    void SetDirectExitPaths(Waypath* first, Waypath* second);
    void SetCarDrift(ww::Template carDrift) { _carDrift = std::move(carDrift); }

protected:
    Waypath* GetBoxingPath(int id) const override;
    float CarRespawnTime() const override;
    int SuperCarSuitcaseMoney() const override;
    void SpawnDriftCar() override;

private:
    ww::Template _carDrift;
    ww::Ref<Waypath> _directExitPath1;
    ww::Ref<Waypath> _directExitPath2;
};

// A zone whose bays each have their own way in and out.
class ZonePath3 : public ZonePath {
    WW_COMPONENT(ZonePath3, ZonePath)
public:
    Waypath* GetExitPath(int id) const override;

protected:
    Waypath* GetBoxingPath(int id) const override;
    float CarRespawnTime() const override;
    int SuperCarSuitcaseMoney() const override;
};

// The tow zone: one bay, no pause of its own.
class ZonePath4 : public ZonePath {
    WW_COMPONENT(ZonePath4, ZonePath)
public:
    Waypath* GetExitPath(int id) const override;

protected:
    Waypath* GetBoxingPath(int id) const override;
};

// A set of car templates with the jobs those cars come in for.
struct SeparateCarDiagnosis {
    std::vector<ww::Template> _cars;
    std::vector<PortableType> _diagnosises;

    static void Describe(ww::RecordBuilder<SeparateCarDiagnosis>& record) {
        record.Field("_cars", &SeparateCarDiagnosis::_cars);
        record.Field("_diagnosises", &SeparateCarDiagnosis::_diagnosises);
    }
    const std::vector<ww::Template>& Cars() const { return _cars; }
    const std::vector<PortableType>& Diagnoses() const { return _diagnosises; }
};

// The tuning shop's first zone: each car and its job come from one template set.
class ZonePath2_1 : public ZonePath {
    WW_COMPONENT(ZonePath2_1, ZonePath)
public:
    static void Describe(ww::TypeBuilder<ZonePath2_1>& type);
    using ZonePath::SpawnCar;
    Waypath* GetExitPath(int id) const override;
    void SetSeparateCarDiagnoses(std::vector<SeparateCarDiagnosis> sets) {
        _separateCarDiagnoses = std::move(sets);
    }
    const std::vector<SeparateCarDiagnosis>& SeparateCarDiagnoses() const { return _separateCarDiagnoses; }

protected:
    Waypath* GetBoxingPath(int id) const override;
    float CarRespawnTime() const override;
    Car* SpawnCar(PortableType diagnosis, float speedMultiplier) override;
    std::vector<const ww::Object*> CarTemplates() const override;

private:
    std::vector<SeparateCarDiagnosis> _separateCarDiagnoses;
};
