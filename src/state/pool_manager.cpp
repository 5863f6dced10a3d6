#include "state/pool_manager.h"

#include "platform/core/log.h"
#include "platform/core/world.h"

WW_DEFINE_COMPONENT(PoolManager)
WW_DEFINE_COMPONENT(PoolObject)

namespace {

bool IsFree(const ww::Object& copy) {
    return !copy.ActiveInHierarchy();
}

}  // namespace

void PoolManager::SetUp() {
    if (Instance()) {
        GetWorld().Destroy(ObjectPtr());
        return;
    }
    GetObject().SetParent(nullptr, true);
    GetWorld().KeepAcrossScenes(ObjectPtr());
    _instance = this;
    poolObjects.assign(poolList.size(), {});
    for (std::size_t k = 0; k < poolList.size(); ++k) {
        Grow(k);
    }
}

void PoolManager::OnEnable() {
    if (Instance() == this) {
        _onSceneChanged =
            GetWorld().OnActiveSceneChanged.Subscribe([this](const std::string&) { OnActiveSceneChanged(); });
    }
}

void PoolManager::OnDisable() {
    _onSceneChanged.Reset();
}

void PoolManager::OnDestroy() {
    if (_instance == this) {
        _instance = nullptr;
    }
}

void PoolManager::Grow(std::size_t pool) {
    const Pool& description = poolList[pool];
    ww::Object* source = description.GameObject();
    if (!source) {
        ww::Log::Error("Pool " + description.Name() + " has no template");
        return;
    }
    // A count below 1 would never yield a copy and the request would spin forever.
    const int count = description.Count() >= 1 ? description.Count() : 1;
    for (int i = 0; i < count; ++i) {
        ww::Object* copy = GetWorld().Instantiate(*source, RootParent());
        copy->SetActive(false);
        poolObjects[pool].emplace_back(copy);
    }
}

ww::Object* PoolManager::TakeFree(std::size_t pool) {
    for (const ww::Ref<ww::Object>& ref : poolObjects[pool]) {
        // A copy that was parented into a scene object dies with that scene; skip it.
        ww::Object* copy = ref.Get();
        if (copy && !copy->IsDestroyQueued() && IsFree(*copy)) {
            return copy;
        }
    }
    return nullptr;
}

ww::Object* PoolManager::GetObject(const std::string& name, const ww::Vec3& position,
                                   const ww::Quat& rotation) {
    if (PoolManager* first = Instance(); first && first != this) {
        return first->GetObject(name, position, rotation);  // under the first one's root, not this dying one
    }
    return GetObject(name, position, rotation, RootParent());
}

ww::Object* PoolManager::GetObject(const std::string& name, const ww::Vec3& position,
                                   const ww::Quat& rotation, ww::Object* parent) {
    // A later manager is on its way out (end of frame) and has no copies: the
    // launch's own manager serves, also for whoever found this one in the scene.
    if (PoolManager* first = Instance(); first && first != this) {
        return first->GetObject(name, position, rotation, parent);
    }
    std::size_t pool = poolList.size();
    for (std::size_t k = 0; k < poolList.size(); ++k) {
        if (poolList[k].Name() == name) {
            pool = k;
            break;
        }
    }
    if (pool == poolList.size()) {
        ww::Log::Error("No objects with name: " + name);
        return nullptr;
    }
    if (poolObjects.size() < poolList.size()) {
        poolObjects.resize(poolList.size());  // a pool added after set-up starts empty and grows
    }
    ww::Object* copy = TakeFree(pool);
    if (!copy) {
        Grow(pool);
        copy = TakeFree(pool);
    }
    if (!copy) {
        return nullptr;  // the pool has no template; already logged
    }
    copy->SetPositionAndRotation(position, rotation);
    copy->SetParent(parent, true);
    copy->SetActive(true);
    return copy;
}

void PoolManager::OnActiveSceneChanged() {
    for (auto& copies : poolObjects) {
        std::erase_if(copies, [](const ww::Ref<ww::Object>& ref) { return !ref; });
        for (const ww::Ref<ww::Object>& ref : copies) {
            if (ref->ActiveInHierarchy()) {
                ref->SetActive(false);
            }
        }
    }
}

std::vector<ww::Object*> PoolManager::CopiesOf(std::size_t pool) const {
    std::vector<ww::Object*> copies;
    if (pool < poolObjects.size()) {
        for (const auto& ref : poolObjects[pool]) {
            if (ref) {
                copies.push_back(ref.Get());
            }
        }
    }
    return copies;
}

void PoolObject::ReturnToPool() {
    // Asleep first: a copy whose parent is switched off would otherwise wake up
    // under the active root (running its enable step, a suitcase's throw) only
    // to be switched off again.
    GetObject().SetActive(false);
    if (PoolManager* pools = PoolManager::Instance()) {
        GetObject().SetParent(pools->RootParent(), true);
    }
}
