// Loading a scene in the background. A worker thread reads and parses the scene
// file and every template file it names (and those name, and so on), touching
// nothing of the world. At the end of a later frame the game thread builds the
// scene from the parsed files, which is quick: the slow part of a load is reading
// and parsing, and building only makes objects.

#include <algorithm>
#include <atomic>
#include <cctype>
#include <deque>
#include <optional>
#include <set>
#include <thread>

#include "platform/content/resources.h"
#include "platform/content/scene_loader.h"
#include "platform/content/template_store.h"
#include "platform/core/files.h"
#include "platform/core/world.h"

namespace ww {
namespace {

using Json = nlohmann::json;

constexpr float kReadShare = 0.9f;  // the share of the progress bar that reading fills

// A plain template name, as the template store accepts it; anything else is not
// looked for on disk.
bool LooksLikeTemplateName(const std::string& text) {
    if (text.empty() || text.size() > 120 || text.front() == '/' || text.find("..") != std::string::npos) {
        return false;
    }
    for (const char c : text) {
        const bool plain = std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '/';
        if (!plain) {
            return false;
        }
    }
    return true;
}

// Read with the game thread's own limits. Whatever cannot be read here (a pipe,
// a file over the limit, bad JSON) is read again by the game thread, which
// refuses it by name and line.
std::optional<Json> ParseQuietly(const std::filesystem::path& file) {
    const JsonLimits limits = Resources::ContentLimits();
    std::string text;
    std::string why;
    if (!ReadRegularFile(file, limits.maxBytes, text, why)) {
        return std::nullopt;
    }
    return ParseJson(text, limits, why);
}

// Every text in a parsed file is a possible template name: "template" keys are
// templates for sure, and template fields ("_cars": ["cars/Sedan"]) are texts
// whose component type only the game thread knows. Texts with no template file of
// that name are passed over.
template <class Visit>
void VisitTexts(const Json& value, Visit& visit) {
    if (value.is_string()) {
        visit(value.get_ref<const std::string&>());
    } else if (value.is_array() || value.is_object()) {
        for (const Json& item : value) {
            VisitTexts(item, visit);
        }
    }
}

// The worker's whole job; the game thread reads the results only after joining it.
struct ReadJob {
    std::filesystem::path contentDir;
    std::string scenePath;                               // "scenes/NAME.json"
    std::set<std::string, std::less<>> loadedTemplates;  // already in the world's store
    Resources::ParsedFiles files;
    std::atomic<int> known{1};
    std::atomic<int> read{0};
    std::atomic<bool> finished{false};

    float Progress() const {
        return kReadShare * static_cast<float>(read.load()) / static_cast<float>(std::max(1, known.load()));
    }

    void Run() {
        std::deque<std::string> queue{scenePath};
        std::set<std::string, std::less<>> queued{scenePath};
        auto consider = [&](const std::string& text) {
            if (!LooksLikeTemplateName(text) || loadedTemplates.contains(text)) {
                return;
            }
            std::string path = "templates/" + text + ".json";
            if (queued.contains(path)) {
                return;
            }
            std::error_code code;
            if (!std::filesystem::is_regular_file(contentDir / path, code)) {
                return;
            }
            queued.insert(path);
            queue.push_back(std::move(path));
            known.fetch_add(1);
        };
        while (!queue.empty()) {
            const std::string path = queue.front();
            queue.pop_front();
            std::optional<Json> parsed = ParseQuietly(contentDir / path);
            if (parsed) {
                VisitTexts(*parsed, consider);
                files.emplace(path, std::move(*parsed));
            }
            read.fetch_add(1);
        }
        finished.store(true);
    }
};

bool SafeSceneName(std::string_view name) {
    return !name.empty() && name.find("..") == std::string_view::npos && name.front() != '/';
}

}  // namespace

class SceneLoadSystem final : public WorldSystem {
public:
    explicit SceneLoadSystem(World& world) : _world(world) {}
    ~SceneLoadSystem() override { Drop("the game closed before it was done"); }
    SceneLoadSystem(const SceneLoadSystem&) = delete;
    SceneLoadSystem& operator=(const SceneLoadSystem&) = delete;

    SceneLoader::BackgroundWait wait = SceneLoader::BackgroundWait::inStep;
    double minimumSeconds = 0.0;

    std::shared_ptr<SceneLoadOperation> Start(std::string_view sceneName) {
        Drop("a newer load of \"" + std::string(sceneName) + "\" took its place");
        auto pending = std::make_unique<Pending>();
        pending->operation = std::make_shared<SceneLoadOperation>();
        pending->operation->_sceneName = std::string(sceneName);
        pending->buildFrame = _world.GetTime().frameCount + 1;
        pending->startTime = _world.GetTime().unscaledTime;
        pending->job = std::make_unique<ReadJob>();
        ReadJob& job = *pending->job;
        job.contentDir = Resources::ContentDir();
        job.scenePath = "scenes/" + std::string(sceneName) + ".json";
        job.loadedTemplates = _world.System<TemplateStore>().LoadedNames();
        if (SafeSceneName(sceneName)) {
#ifdef __EMSCRIPTEN__
            // The browser page has no threads (they need a cross-origin isolated
            // page): the files are read at once; the build still waits for its frame.
            job.Run();
#else
            pending->worker = std::thread([&job] { job.Run(); });
#endif
        } else {
            job.finished.store(true);  // nothing to read; the build reports the name
        }
        _pending = std::move(pending);
        return _pending->operation;
    }

    void EndFrame() override {
        if (!_pending) {
            return;
        }
        Pending& pending = *_pending;
        if (!pending.filesTaken && !TakeFiles(pending)) {
            return;
        }
        if (_world.GetTime().frameCount < pending.buildFrame || Holding(pending)) {
            return;
        }
        Build();
    }

private:
    struct Pending {
        std::shared_ptr<SceneLoadOperation> operation;
        std::unique_ptr<ReadJob> job;
        std::thread worker;
        bool filesTaken = false;
        std::uint64_t buildFrame = 0;
        double startTime = 0.0;
    };

    // In step the frame waits for the worker; polling looks and comes back next frame.
    bool TakeFiles(Pending& pending) {
        if (wait == SceneLoader::BackgroundWait::polling && !pending.job->finished.load()) {
            pending.operation->_progress = pending.job->Progress();
            return false;
        }
        if (pending.worker.joinable()) {
            pending.worker.join();
        }
        pending.filesTaken = true;
        pending.operation->_progress = kReadShare;
        return true;
    }

    // The files are read; only the activation waits (the bar holds at 0.9 meanwhile).
    bool Holding(const Pending& pending) const {
        return minimumSeconds > 0.0 && _world.GetTime().unscaledTime - pending.startTime < minimumSeconds;
    }

    void Build() {
        // Taken out first: the new scene's start may ask for another load.
        std::unique_ptr<Pending> pending = std::move(_pending);
        SceneLoadOperation& operation = *pending->operation;
        ReadJob& job = *pending->job;
        Resources::UsePrefetched(&job.files);
        std::vector<std::string> problems;
        bool loaded = false;
        if (auto scene = job.files.find(job.scenePath); scene != job.files.end()) {
            const Json parsed = std::move(scene->second);
            job.files.erase(scene);
            loaded = SceneLoader::LoadSceneJson(_world, parsed, operation._sceneName,
                                                "content/" + job.scenePath, problems);
        } else {
            loaded = SceneLoader::LoadScene(_world, operation._sceneName, problems);
        }
        Resources::UsePrefetched(nullptr);
        operation._done = true;
        operation._failed = !loaded;
        operation._problems = std::move(problems);
        if (loaded) {
            operation._progress = 1.0f;
        }
    }

    void Drop(const std::string& why) {
        if (!_pending) {
            return;
        }
        if (_pending->worker.joinable()) {
            _pending->worker.join();
        }
        SceneLoadOperation& operation = *_pending->operation;
        operation._done = true;
        operation._failed = true;
        operation._problems.push_back("content/scenes/" + operation._sceneName + ".json: not loaded: " + why);
        _pending.reset();
    }

    World& _world;
    std::unique_ptr<Pending> _pending;
};

namespace SceneLoader {

std::shared_ptr<SceneLoadOperation> LoadSceneAsync(World& world, std::string_view sceneName) {
    return world.System<SceneLoadSystem>().Start(sceneName);
}

void SetBackgroundWait(World& world, BackgroundWait wait) {
    world.System<SceneLoadSystem>().wait = wait;
}

void SetMinimumLoadSeconds(World& world, double seconds) {
    world.System<SceneLoadSystem>().minimumSeconds = std::max(0.0, seconds);
}

}  // namespace SceneLoader
}  // namespace ww
