/*
 * Builds live objects from scene and template JSON, and writes a world back out as JSON. A builder
 * makes the whole object tree first and queues the component field values, then applies them once
 * references between objects can be found, and last asks the components to check the content they
 * name. Placing a template goes through the template store, which may build another file with a
 * builder of its own, so the two call each other recursively. Problems are gathered in one shared
 * list, and a build that adds to it is rejected as a whole. Scenes are built between the world's
 * begin and its finish or cancel.
 */
#include "platform/content/scene_loader.h"

#include <algorithm>
#include <optional>
#include <set>
#include <unordered_map>

#include "platform/content/resources.h"
#include "platform/content/template_store.h"
#include "platform/core/fields.h"
#include "platform/core/json_reading.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace ww {
namespace {

using Json = nlohmann::json;

// A key outside this list is reported, which fails the build, so a misspelling such as "postion"
// is caught. "comment" is accepted here but nothing reads it.
const std::set<std::string, std::less<>> kObjectKeys = {"name",     "tag",      "layer",     "active",
                                                        "position", "rotation", "scale",     "components",
                                                        "children", "template", "overrides", "comment"};
// Without "children" and "template", an override can change the objects a template brings but
// cannot add more.
const std::set<std::string, std::less<>> kOverrideKeys = {"name",     "tag",      "layer", "active",
                                                          "position", "rotation", "scale", "components"};

// Fields waiting for every object of the file to exist, so references can be resolved.
struct PendingFields {
    // Held as a Ref rather than a pointer, because ApplyFields runs later and skips a component
    // that no longer resolves.
    Ref<Component> component;
    Object* holder;
    Json values;
    std::string where;  // "file: object path: "
};

class Builder;

// Bounds on what one file may build, so that a wrong or hostile file is refused
// with a message rather than exhausting the stack or the memory.
constexpr int kMaxObjectDepth = 64;          // an object and its parents
constexpr std::size_t kMaxObjects = 100000;  // objects one file builds, template copies included

// A null object has depth 0 and a root has depth 1, so DepthOf(parent) + 1 is the depth of a child
// about to be made, roots included.
int DepthOf(const Object* object) {
    int depth = 0;
    for (; object; object = object->Parent()) {
        ++depth;
    }
    return depth;
}

// Levels of the tree below and including object; count grows by its objects.
int MeasureTree(const Object& object, std::size_t& count) {
    // An object with no children measures 1, so the result can be added directly to the depth of
    // the parent it will be placed under.
    int deepest = 0;
    ++count;
    for (const Object* child : object.Children()) {
        deepest = std::max(deepest, MeasureTree(*child, count));
    }
    return deepest + 1;
}

// The name an object is written with, for messages about it before it exists.
std::string WrittenName(const Json& j) {
    if (j.is_object()) {
        if (const auto name = j.find("name"); name != j.end() && name->is_string()) {
            return name->get<std::string>();
        }
    }
    return "?";
}

// Resolves the paths and template names written in field values.
class PathReader final : public FieldReader {
public:
    // One reader is made for each queued component, since relative paths start from the object
    // that holds it.
    PathReader(Builder& builder, Object* holder) : _builder(builder), _holder(holder) {}
    bool ReadRef(const Json& value, Object*& object, Component*& component, std::string& error) override;
    bool ReadTemplate(const Json& value, Template& out, std::string& error) override;

private:
    Builder& _builder;
    Object* _holder;
};

// Builds one file in the order BuildObject, ApplyFields, CheckContent. Mistakes are reported and
// building goes on where it can, so one run lists many problems; the callers then compare the
// length of the list before and after to decide whether the result may be kept.
class Builder {
public:
    Builder(World& world, std::string file, bool asTemplate, std::vector<std::string>& problems)
        : world(world), file(std::move(file)), asTemplate(asTemplate), problems(problems) {}

    World& world;
    std::string file;
    // Selects template objects instead of scene objects, and makes absolute paths start inside the
    // template rather than at a named scene root.
    bool asTemplate;
    // A reference to the caller's list, which must outlive the builder. It may already hold
    // problems from elsewhere, so its being non-empty does not mean that this build failed.
    std::vector<std::string>& problems;
    std::vector<Object*> roots;
    Object* templateRoot = nullptr;

    // Makes one object and then its children by recursion. Null means this object and its subtree
    // were left out, with the reason reported except once the object limit has already been
    // announced.
    Object* BuildObject(const Json& j, Object* parent, const std::string& parentPath) {
        const std::string fallbackPath = parentPath + "/" + WrittenName(j);
        if (!j.is_object()) {
            Problem(fallbackPath, std::string("expected an object, found ") + JsonKindName(j));
            return nullptr;
        }
        for (const auto& [key, value] : j.items()) {
            if (!kObjectKeys.contains(key)) {
                Problem(fallbackPath, "unknown key " + Quoted(key));
            }
        }
        // The limit is reported once; without the flag, a file far over it would add a message for
        // each remaining object.
        if (_built >= kMaxObjects) {
            if (!_tooMany) {
                Problem(fallbackPath, "more than " + std::to_string(kMaxObjects) + " objects in one file");
                _tooMany = true;
            }
            return nullptr;
        }
        // Checked before the object is made, which also bounds the recursion: under a parent at
        // depth 64 the child would be at 65 and is refused.
        if (DepthOf(parent) + 1 > kMaxObjectDepth) {
            Problem(fallbackPath,
                    "objects nested deeper than " + std::to_string(kMaxObjectDepth) + " levels");
            return nullptr;
        }
        // A placed template arrives with its overrides applied. The placement's own properties,
        // components and children come afterwards, so a "position" written beside "template" wins
        // over one in the override for the template's root.
        Object* object =
            j.contains("template") ? PlaceTemplate(j, parent, fallbackPath) : MakePlain(j, parent);
        if (!object) {
            return nullptr;
        }
        if (!parent) {
            roots.push_back(object);
            if (asTemplate && !templateRoot) {
                templateRoot = object;
            }
        }
        // Taken after creation, so messages from here on carry the object's path in the tree and
        // not the provisional one made from the written name.
        const std::string path = PathOf(object);
        ApplyObjectProperties(j, *object, path);
        if (j.contains("components")) {
            AddComponents(*object, j["components"], path);
        }
        if (j.contains("children")) {
            if (!j["children"].is_array()) {
                Problem(path, "\"children\" must be a list of objects");
            } else {
                for (const Json& child : j["children"]) {
                    BuildObject(child, object, path);
                }
            }
        }
        return object;
    }

    // What the components would load later (animation controllers) is read now,
    // so that a broken file is reported with the scene, not silently at first use.
    void CheckContent() {
        for (Object* root : roots) {
            CheckContentOf(*root);
        }
    }

    void ApplyFields() {
        // A template field read here may load another template, but that uses a separate builder
        // with its own queue, so this loop's list does not change under it.
        for (PendingFields& pending : _pending) {
            Component* component = pending.component.Get();
            if (!component) {
                continue;
            }
            PathReader reader(*this, pending.holder);
            std::vector<std::string> errors;
            ReadComponentFields(*component, pending.values, reader, errors);
            for (const std::string& error : errors) {
                // The prefix already holds the file and object path, so the message goes straight
                // to the list rather than through Problem, which would add them again.
                problems.push_back(pending.where + ShortText(error, 300));
            }
        }
        _pending.clear();
    }

    // An empty path or "." is the holder itself, a leading "/" starts from a root, and anything
    // else starts from the holder. Call it after the objects are built, because the first absolute
    // lookup in a scene fixes the index of roots.
    Object* Resolve(std::string_view path, Object* holder, std::string& error) const {
        Object* found = nullptr;
        if (path.empty() || path == ".") {
            found = holder;
        } else if (path.front() == '/') {
            found = ResolveAbsolute(path.substr(1));
        } else {
            found = ResolveRelative(path, holder);
        }
        if (!found) {
            error = "no object at path " + Quoted(path, 80);
        }
        return found;
    }

    // Names and paths come from the file: a long or binary one is cut and escaped.
    void Problem(const std::string& objectPath, const std::string& what) {
        problems.push_back(file + ": " + ShortText(objectPath, 120) + ": " + ShortText(what, 300));
    }

private:
    std::vector<PendingFields> _pending;

    // A file many objects use is reported once, at the first of them.
    void CheckContentOf(const Object& object) {
        for (const auto& component : object.Components()) {
            std::vector<std::string> found;
            component->CheckContent(found);
            for (const std::string& problem : found) {
                // The key is the problem text without the object path, so two objects naming the
                // same broken file give one message.
                if (_contentReported.insert(problem).second) {
                    Problem(PathOf(&object), component->Type().name + ": " + problem);
                }
            }
        }
        for (const Object* child : object.Children()) {
            CheckContentOf(*child);
        }
    }
    // Counts plain objects and each object inside template copies, against kMaxObjects.
    std::size_t _built = 0;
    bool _tooMany = false;
    std::set<std::string> _contentReported;

    std::string PathOf(const Object* object) const {
        // In a template file paths start at the template's root.
        return object->Path();
    }

    // "../" steps climb first; one above a scene root leaves the rest to name
    // another root ("../Gate/Post"), as the roots are siblings in the scene.
    Object* ResolveRelative(std::string_view path, Object* holder) const {
        // From a holder "Car/Wheel", the path "../Door" climbs to "Car" and finds "Door" there.
        // From the root "Car", "../Gate/Post" has no parent to climb to, so "Gate/Post" is looked
        // up among the roots.
        Object* at = holder;
        while (path == ".." || path.starts_with("../")) {
            // Both ".." and "../" leave an empty rest, which ends the loop and answers the object
            // climbed to.
            const std::string_view rest = path.size() > 3 ? path.substr(3) : std::string_view();
            if (!at->Parent()) {
                // A template has no sibling roots to name, and a bare ".." at a scene root names
                // nothing, so both fail.
                return asTemplate || rest.empty() ? nullptr : ResolveAbsolute(rest);
            }
            at = at->Parent();
            path = rest;
        }
        return path.empty() ? at : at->Find(path);
    }

    Object* ResolveAbsolute(std::string_view rest) const {
        // In a template the root's own name is left out: "/Body/Door" looks for "Body/Door" below
        // the root, and "/" is the root itself. In a scene the first part names a root, so
        // "/Gate/Post" picks "Gate" and finds "Post" under it.
        if (asTemplate) {
            if (!templateRoot) {
                return nullptr;
            }
            return rest.empty() ? templateRoot : templateRoot->Find(rest);
        }
        // Without a slash the position is npos, and substr then takes the whole text as the root's
        // name.
        const std::size_t slash = rest.find('/');
        const std::string rootName(rest.substr(0, slash));
        IndexRoots();
        // The file's own roots first; objects kept across scenes can be referred to as well.
        auto found = _rootsByName.find(rootName);
        if (found == _rootsByName.end()) {
            found = _keptByName.find(rootName);
            if (found == _keptByName.end()) {
                return nullptr;
            }
        }
        Object* root = found->second;
        return slash == std::string_view::npos ? root : root->Find(rest.substr(slash + 1));
    }

    // Built once all objects of the file exist: a scene of many objects with many
    // references resolves each in constant time. The first root of a name wins.
    void IndexRoots() const {
        if (_rootsIndexed) {
            return;
        }
        _rootsIndexed = true;
        for (Object* root : roots) {
            // emplace leaves an existing entry alone, which is what makes the first root of a name
            // win.
            _rootsByName.emplace(root->Name(), root);
        }
        for (Object* root : world.Roots()) {
            if (world.IsKeptAcrossScenes(root)) {
                _keptByName.emplace(root->Name(), root);
            }
        }
    }

    // Mutable because the index is filled on the first lookup, from inside const methods. It is
    // not refreshed, so a root added or renamed afterwards would not be found under its new name.
    mutable bool _rootsIndexed = false;
    mutable std::unordered_map<std::string, Object*> _rootsByName;
    mutable std::unordered_map<std::string, Object*> _keptByName;

    // A missing or non-text name is reported, but the object is still made as "?" so that its
    // components and children are checked in the same run.
    Object* MakePlain(const Json& j, Object* parent) {
        ++_built;
        const Json name = j.value("name", Json());
        std::string text = name.is_string() ? name.get<std::string>() : std::string();
        if (!name.is_string()) {
            Problem(parent ? PathOf(parent) + "/?" : "/?", "every object needs a \"name\"");
            text = "?";
        }
        return asTemplate ? world.CreateTemplateObject(text, parent) : world.CreateObject(text, parent);
    }

    // Copies a template from the store under parent. Both limits are checked on the source before
    // copying, so a refused placement creates no objects.
    Object* PlaceTemplate(const Json& j, Object* parent, const std::string& path) {
        if (!j["template"].is_string()) {
            Problem(path, "\"template\" must name a template");
            return nullptr;
        }
        const std::string name = j["template"].get<std::string>();
        // The store gets the shared problem list, so the causes inside the template's own file
        // come before the message about this placement.
        Object* source = world.System<TemplateStore>().Get(name, problems);
        if (!source) {
            Problem(path, "template " + Quoted(name) + " cannot be placed");
            return nullptr;
        }
        std::size_t count = 0;
        const int depth = MeasureTree(*source, count);
        // With the parent at depth 60, a template 4 levels deep just fits at 64, and one of 5
        // levels is refused.
        if (DepthOf(parent) + depth > kMaxObjectDepth) {
            Problem(path, "template " + Quoted(name) + " placed here nests objects deeper than " +
                              std::to_string(kMaxObjectDepth) + " levels");
            return nullptr;
        }
        if (_built + count > kMaxObjects) {
            Problem(path, "template " + Quoted(name) + " placed here makes more than " +
                              std::to_string(kMaxObjects) + " objects in one file");
            // Filling the count makes BuildObject refuse whatever follows, and the flag keeps it
            // quiet, as the limit was reported just above.
            _tooMany = true;
            _built = kMaxObjects;
            return nullptr;
        }
        _built += count;
        // The template's own field values were applied when it was built, so values queued from
        // here on are set on top of those the copy starts with.
        Object* copy = CopyObjectTree(*source, parent, asTemplate);
        // Named as placed before the overrides, so their problems name the placed copy.
        if (j.contains("name") && j["name"].is_string()) {
            copy->SetName(j["name"].get<std::string>());
        }
        if (j.contains("overrides")) {
            ApplyOverrides(*copy, j["overrides"], PathOf(copy));
        }
        return copy;
    }

    void ApplyOverrides(Object& placed, const Json& overrides, const std::string& path) {
        if (!overrides.is_object()) {
            Problem(path, "\"overrides\" must map child paths to changes");
            return;
        }
        for (const auto& [childPath, change] : overrides.items()) {
            // An empty key means the placed root itself; other keys are paths below it.
            Object* target = childPath.empty() ? &placed : placed.Find(childPath);
            if (!target) {
                Problem(path, "overrides: the template has no child " + Quoted(childPath, 80));
                continue;
            }
            const std::string targetPath = PathOf(target);
            if (!change.is_object()) {
                Problem(targetPath, "an override must be an object");
                continue;
            }
            for (const auto& [key, value] : change.items()) {
                if (!kOverrideKeys.contains(key)) {
                    Problem(targetPath, "unknown override key " + Quoted(key));
                }
            }
            ApplyObjectProperties(change, *target, targetPath);
            if (change.contains("components")) {
                OverrideComponents(*target, change["components"], targetPath);
            }
        }
    }

    void OverrideComponents(Object& target, const Json& components, const std::string& path) {
        if (!components.is_object()) {
            Problem(path, "override \"components\" must map component types to field values");
            return;
        }
        // Matched by type name, and the first component of that type is taken, so with two of one
        // type on an object the second cannot be reached by an override.
        for (const auto& [typeName, values] : components.items()) {
            Component* component = nullptr;
            for (const auto& c : target.Components()) {
                if (c->Type().name == typeName) {
                    component = c.get();
                    break;
                }
            }
            if (!component) {
                Problem(path, "no component " + typeName + " to override");
                continue;
            }
            QueueFields(*component, target, values, path);
        }
    }

    // Shared by plain objects, placed templates and overrides. A key that is absent leaves the
    // object's present value, which is how a template copy keeps what its placement doesn't
    // mention. A bad value is reported and the remaining keys are still read.
    void ApplyObjectProperties(const Json& j, Object& object, const std::string& path) {
        std::string error;
        if (j.contains("name")) {
            if (j["name"].is_string()) {
                object.SetName(j["name"].get<std::string>());
            } else {
                Problem(path, "\"name\" must be text");
            }
        }
        if (j.contains("tag")) {
            if (j["tag"].is_string()) {
                object.SetTag(j["tag"].get<std::string>());
            } else {
                Problem(path, "\"tag\" must be text");
            }
        }
        if (j.contains("layer")) {
            int layer = 0;
            // Both ends are allowed: 0 and 31 pass, 32 and -1 are reported.
            if (JsonToInt(j["layer"], 0, 31, layer)) {
                object.SetLayer(layer);
            } else {
                Problem(path, "\"layer\" must be an integer from 0 to 31");
            }
        }
        if (j.contains("active")) {
            if (j["active"].is_boolean()) {
                object.SetActive(j["active"].get<bool>());
            } else {
                Problem(path, "\"active\" must be true or false");
            }
        }
        Vec3 v;
        if (j.contains("position")) {
            // The three numbers are written through a pointer to x, so this relies on x, y and z
            // lying next to each other in Vec3. The vector is reused below, and is applied after a
            // successful read.
            if (ReadFloats(j["position"], &v.x, 3, error)) {
                object.SetLocalPosition(v);
            } else {
                Problem(path, "position: " + error);
            }
        }
        if (j.contains("rotation")) {
            if (ReadFloats(j["rotation"], &v.x, 3, error)) {
                object.SetLocalRotation(math::Euler(v));
            } else {
                Problem(path, "rotation: " + error);
            }
        }
        if (j.contains("scale")) {
            float uniform = 1.0f;
            // A single number scales all three axes alike: 2 gives (2, 2, 2). A list of three sets
            // them separately.
            if (j["scale"].is_number()) {
                if (JsonToFloat(j["scale"], uniform)) {
                    object.SetLocalScale(Vec3(uniform));
                } else {
                    Problem(path, "scale: the number is out of range");
                }
            } else if (ReadFloats(j["scale"], &v.x, 3, error)) {
                object.SetLocalScale(v);
            } else {
                Problem(path, "scale: " + error);
            }
        }
    }

    // Creates the components at once but leaves their fields queued, so a field may refer to an
    // object or component that appears later in the file. On a placed template these come in
    // addition to the copied components.
    void AddComponents(Object& object, const Json& list, const std::string& path) {
        if (!list.is_array()) {
            Problem(path, "\"components\" must be a list");
            return;
        }
        for (const Json& entry : list) {
            if (!entry.is_object() || !entry.contains("type") || !entry["type"].is_string()) {
                Problem(path, "each component needs a \"type\"");
                continue;
            }
            const std::string typeName = entry["type"].get<std::string>();
            const TypeInfo* type = TypeRegistry::Find(typeName);
            if (!type) {
                Problem(path, "unknown component type " + typeName);
                continue;
            }
            // A registered type may have no create function; it is refused here, before
            // AddComponent is asked to make one.
            if (!type->create) {
                Problem(path, "component type " + typeName + " cannot be placed on its own");
                continue;
            }
            Component* component = object.AddComponent(*type);
            Json values = entry;
            // "type" chose the component and is not one of its fields, so it is taken out of the
            // copy before the rest is read as field values.
            values.erase("type");
            QueueFields(*component, object, std::move(values), path);
        }
    }

    // "enabled" is not a field but may be set wherever fields are, overrides included.
    void QueueFields(Component& component, Object& holder, Json values, const std::string& path) {
        // Reached from overrides as well, where the values can be any JSON, so their kind is
        // checked before keys are looked up.
        if (!values.is_object()) {
            Problem(path, component.Type().name + ": field values must be an object");
            return;
        }
        if (values.contains("enabled")) {
            if (values["enabled"].is_boolean()) {
                // Set immediately, unlike the fields, then erased below so that the field reader
                // does not meet it as a field.
                component.SetEnabled(values["enabled"].get<bool>());
            } else {
                Problem(path, component.Type().name + ".enabled: must be true or false");
            }
            values.erase("enabled");
        }
        // The path is turned into text now, so a later field error names the object by the path it
        // had when it was queued.
        _pending.push_back(
            {Ref<Component>(&component), &holder, std::move(values), file + ": " + path + ": "});
    }
};

// JSON null is a valid value that clears the reference. Otherwise the path gives an object, while
// component stays null for the caller to settle.
bool PathReader::ReadRef(const Json& value, Object*& object, Component*& component, std::string& error) {
    component = nullptr;
    if (value.is_null()) {
        object = nullptr;
        return true;
    }
    if (!value.is_string()) {
        error = std::string("expected a path, found ") + JsonKindName(value);
        return false;
    }
    object = _builder.Resolve(value.get<std::string>(), _holder, error);
    return object != nullptr;
}

bool PathReader::ReadTemplate(const Json& value, Template& out, std::string& error) {
    if (value.is_null()) {
        out = Template();
        return true;
    }
    if (!value.is_string()) {
        error = std::string("expected a template name, found ") + JsonKindName(value);
        return false;
    }
    const std::string name = value.get<std::string>();
    std::vector<std::string> inner;
    Object* found = _builder.world.System<TemplateStore>().Get(name, inner);
    // Added to the builder's list even when a template comes back, so whatever the nested load
    // reported also counts against the file being built.
    _builder.problems.insert(_builder.problems.end(), inner.begin(), inner.end());
    if (!found) {
        error = "template " + Quoted(name) + " cannot be loaded";
        return false;
    }
    // The name is kept along with the object, so that a dump can write the reference in the form
    // content uses.
    out = Template(found, name);
    return true;
}

// Writes references as paths for the scene dump.
class DumpWriter final : public FieldWriter {
public:
    Json WriteRef(const Object* object, const Component* /*component*/) override {
        // A null pointer becomes JSON null, the same form ReadRef accepts for an empty reference.
        if (!object) {
            return nullptr;
        }
        // The same form content uses: the field's own type says which component is meant.
        return object->Path();
    }
    Json WriteTemplate(const Template& value) override {
        // Falls back to the object's own name when the template was set without one; an empty
        // template becomes null.
        return value ? Json(value.Name().empty() ? value.Get()->Name() : value.Name()) : Json();
    }
};

// Adds to one flat list, each parent ahead of its children; the nesting can be read from the
// "path" values. Destroyed components and children are left out, and with a destroyed child its
// whole subtree.
void DumpObject(const Object& object, DumpWriter& writer, Json& out) {
    Json entry = Json::object();
    entry["path"] = object.Path();
    entry["name"] = object.Name();
    entry["tag"] = object.Tag();
    // The object's own switch, which can be true while a parent is inactive.
    entry["active"] = object.ActiveSelf();
    const Vec3 p = object.Position();
    entry["position"] = Json::array({p.x, p.y, p.z});
    Json components = Json::array();
    for (const auto& component : object.Components()) {
        if (component->IsDestroyed()) {
            continue;
        }
        Json c = Json::object();
        c["type"] = component->Type().name;
        c["enabled"] = component->Enabled();
        c["fields"] = WriteComponentFields(*component, writer);
        components.push_back(c);
    }
    entry["components"] = components;
    out.push_back(entry);
    for (const Object* child : object.Children()) {
        if (!child->IsDestroyed()) {
            DumpObject(*child, writer, out);
        }
    }
}

// A first check on the bare name, so that the message can speak of a template or scene name;
// ReadJson still applies its stricter rules to the full path.
bool SafeName(std::string_view name) {
    return !name.empty() && name.find("..") == std::string_view::npos && name.front() != '/';
}

}  // namespace

// ---------------------------------------------------------------- templates

Object* TemplateStore::Get(std::string_view name, std::vector<std::string>& problems) {
    // An entry whose object has since gone no longer resolves, so the file is loaded again and the
    // entry replaced below.
    if (auto it = _templates.find(name); it != _templates.end()) {
        if (Object* cached = it->second.Get()) {
            return cached;
        }
    }
    const std::string file = "content/templates/" + ShortText(name, 80) + ".json";
    if (!SafeName(name)) {
        problems.push_back(file + ": not a plain template name");
        return nullptr;
    }
    // Fields are applied while the name is still in this set, so a template is refused not just
    // for placing itself but also for naming itself in a template field, directly or through
    // another template.
    if (_loading.contains(name)) {
        problems.push_back(file + ": the template contains itself");
        return nullptr;
    }
    // Each template placed inside another is loaded inside its loading.
    constexpr std::size_t kMaxTemplateChain = 16;
    // The set holds the templates being built at this moment: with 16 open, a seventeenth inside
    // them is refused. This bounds the recursion through Get and BuildTemplate.
    if (_loading.size() >= kMaxTemplateChain) {
        problems.push_back(file + ": templates placed inside each other more than " +
                           std::to_string(kMaxTemplateChain) + " deep");
        return nullptr;
    }
    std::string error;
    auto parsed = Resources::ReadJson("templates/" + std::string(name) + ".json", &error);
    if (!parsed) {
        problems.push_back(error);
        return nullptr;
    }
    // Entered before the build, because the build may come back into Get for the templates it
    // needs, and removed afterwards whether or not it succeeded.
    _loading.emplace(name);
    Object* built = SceneLoader::BuildTemplate(_world, *parsed, file, problems);
    _loading.erase(_loading.find(name));
    // A failed load is not remembered, so asking again reads the file again and reports its
    // problems again.
    if (built) {
        _templates[std::string(name)] = Ref<Object>(built);
    }
    return built;
}

std::set<std::string, std::less<>> TemplateStore::LoadedNames() const {
    std::set<std::string, std::less<>> names;
    for (const auto& [name, ref] : _templates) {
        // Names whose object has gone are left out, so that a background load reads their files
        // again.
        if (ref.Get()) {
            names.insert(name);
        }
    }
    return names;
}

namespace SceneLoader {

// Builds one template outside the scene build calls and answers its root, or null with the reasons
// in problems. Nothing half built is handed back: a single new problem destroys the tree.
Object* BuildTemplate(World& world, const Json& object, const std::string& file,
                      std::vector<std::string>& problems) {
    const std::size_t before = problems.size();
    Builder builder(world, file, true, problems);
    Object* root = builder.BuildObject(object, nullptr, "");
    builder.ApplyFields();
    // Content is checked after a build with no new problems, when the fields hold the values that
    // the file gives them.
    if (problems.size() == before) {
        builder.CheckContent();
    }
    if (problems.size() != before) {
        if (root) {
            world.DestroyImmediate(root);
        }
        return nullptr;
    }
    return root;
}

}  // namespace SceneLoader

namespace {

// Builds the scene's objects inside the world's build (begun here, left open
// for the caller to finish or cancel) and answers its roots; false when there
// was any problem.
bool BuildScene(World& world, const Json& scene, const std::string& file, std::vector<std::string>& problems,
                std::vector<Object*>& roots) {
    // The list may already hold earlier problems, so success means that it has not grown.
    const std::size_t before = problems.size();
    // Opened before the file's shape is checked, so each return leaves a build open and the caller
    // can cancel on false without asking how far it got.
    world.BeginBuild();
    if (!scene.is_object() || !scene.contains("objects") || !scene["objects"].is_array()) {
        problems.push_back(file + ": a scene file holds {\"objects\": [...]}");
        return false;
    }
    Builder builder(world, file, false, problems);
    for (const Json& object : scene["objects"]) {
        builder.BuildObject(object, nullptr, "");
    }
    // Runs after the loop over all the roots, so a field in the first object can name the last
    // one.
    builder.ApplyFields();
    if (problems.size() == before) {
        builder.CheckContent();
    }
    roots = builder.roots;
    return problems.size() == before;
}

// The scene file read and parsed, or null with its problem.
std::optional<Json> ReadScene(std::string_view sceneName, const std::string& file,
                              std::vector<std::string>& problems) {
    if (!SafeName(sceneName)) {
        problems.push_back(file + ": not a plain scene name");
        return std::nullopt;
    }
    std::string error;
    auto parsed = Resources::ReadJson("scenes/" + std::string(sceneName) + ".json", &error);
    if (!parsed) {
        // Recognised by the wording of the read error, so a change to that text would bring back
        // the general message for a missing scene.
        problems.push_back(error.find("no such file") != std::string::npos
                               ? file + ": no scene named " + Quoted(std::string(sceneName))
                               : error);
    }
    return parsed;
}

}  // namespace

namespace SceneLoader {

// Takes JSON that is already parsed, so a background load and a direct one share the same build. A
// failed build is cancelled before the world is told of a new scene.
bool LoadSceneJson(World& world, const Json& scene, const std::string& sceneName, const std::string& file,
                   std::vector<std::string>& problems) {
    std::vector<Object*> roots;
    if (!BuildScene(world, scene, file, problems, roots)) {
        world.CancelBuild();
        return false;
    }
    // The roots are handed over while the build is still open, and finishing comes last, once the
    // world knows the scene's name and its objects.
    world.BeginScene(sceneName, roots);
    world.FinishBuild();
    return true;
}

bool LoadScene(World& world, std::string_view sceneName, std::vector<std::string>& problems) {
    const std::string file = "content/scenes/" + ShortText(sceneName, 80) + ".json";
    const std::optional<Json> parsed = ReadScene(sceneName, file, problems);
    // A failed read stops at the null check, before any build is opened, so there is nothing to
    // cancel.
    return parsed && LoadSceneJson(world, *parsed, std::string(sceneName), file, problems);
}

// Does the same reading and building as a real load, so it finds the same kinds of problem, but
// drops the result and leaves the active scene's name alone.
bool CheckScene(World& world, std::string_view sceneName, std::vector<std::string>& problems) {
    const std::string file = "content/scenes/" + ShortText(sceneName, 80) + ".json";
    const std::optional<Json> scene = ReadScene(sceneName, file, problems);
    if (!scene) {
        return false;
    }
    std::vector<Object*> roots;
    const bool sound = BuildScene(world, *scene, file, problems, roots);
    // Cancelled on success too, because the objects were made just to be checked.
    world.CancelBuild();
    return sound;
}

}  // namespace SceneLoader

// Covers the world's current roots, those kept across scenes included, under the active scene's
// name. The objects come as a flat list with paths, not as the nested "children" form that the
// loader reads.
Json DumpScene(const World& world) {
    DumpWriter writer;
    Json objects = Json::array();
    for (const Object* root : world.Roots()) {
        DumpObject(*root, writer, objects);
    }
    Json out = Json::object();
    out["scene"] = world.ActiveSceneName();
    out["objects"] = objects;
    return out;
}

}  // namespace ww
