#pragma once
// Named pools of ready-made, deactivated copies of object templates, handed out
// by name and grown when they run dry. One pool manager lives for the launch.

#include <string>
#include <vector>

#include "platform/core/event.h"
#include "platform/core/fields.h"

class PoolManager : public ww::Component {
    WW_COMPONENT(PoolManager, ww::Component)
public:
    struct Pool {
        std::string _name;
        ww::Template _gameObject;
        int _count = 1;

        const std::string& Name() const { return _name; }
        ww::Object* GameObject() const { return _gameObject.Get(); }
        int Count() const { return _count; }

        static void Describe(ww::RecordBuilder<Pool>& record) {
            record.Field("_name", &Pool::_name);
            record.Field("_gameObject", &Pool::_gameObject);
            // Every copy is made at set-up: a count is what one scene may really use.
            record.Field("_count", &Pool::_count, ww::FieldRange{1, 1000});
        }
    };

    static void Describe(ww::TypeBuilder<PoolManager>& type) {
        type.Field("poolList", &PoolManager::poolList);
    }

    // The one pool manager; null until the first one is set up.
    static PoolManager* Instance() { return _instance; }

    // The common parent of all free copies: the pool manager's own object.
    ww::Object* RootParent() const { return ObjectPtr(); }

    using ww::Component::GetObject;
    ww::Object* GetObject(const std::string& name, const ww::Vec3& position, const ww::Quat& rotation);
    ww::Object* GetObject(const std::string& name, const ww::Vec3& position, const ww::Quat& rotation,
                          ww::Object* parent);

    void SetUp() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

    // For tests and the scene dump: every copy made for pool k, in creation order.
    std::vector<ww::Object*> CopiesOf(std::size_t pool) const;

    std::vector<Pool> poolList;

private:
    void Grow(std::size_t pool);
    ww::Object* TakeFree(std::size_t pool);
    void OnActiveSceneChanged();

    std::vector<std::vector<ww::Ref<ww::Object>>> poolObjects;
    ww::Subscription _onSceneChanged;  // while enabled

    static inline PoolManager* _instance = nullptr;
};

// On every pooled template: sends the copy back to its pool.
class PoolObject : public ww::Component {
    WW_COMPONENT(PoolObject, ww::Component)
public:
    static void Describe(ww::TypeBuilder<PoolObject>& type) {
        type.Operation("ReturnToPool", &PoolObject::ReturnToPool);
    }
    void ReturnToPool();
};
