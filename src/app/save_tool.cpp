// `wrenchworks save show | export FILE | import FILE | reset`: the saved game for
// players and QA. Nothing here ever loses a saved game: import and reset keep the
// previous one in the store under a backup key.

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

#include "app/session.h"
#include "platform/core/log.h"
#include "platform/store/key_value_store.h"
#include "state/save_data.h"
#include "state/save_manager.h"

namespace app {
namespace {

std::optional<std::string> StoredGame(const ww::KeyValueStore& store) {
    std::optional<std::string> text = store.Get(SaveManager::kSaveKey);
    if (text && *text == "null") {
        return std::nullopt;
    }
    return text;
}

bool WriteFileAtomically(const std::filesystem::path& file, const std::string& text, std::string& error) {
    const std::filesystem::path temporary = file.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out << text << "\n";
        out.flush();
        if (!out) {
            error = "cannot write " + temporary.string();
            return false;
        }
    }
    std::error_code code;
    std::filesystem::rename(temporary, file, code);
    if (code) {
        std::filesystem::remove(temporary, code);
        error = "cannot write " + file.string() + ": " + code.message();
        return false;
    }
    return true;
}

std::string TrimLineEnd(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

int Show(const Session& session) {
    const auto text = StoredGame(session.Store());
    if (!text) {
        std::cout << "No saved game in " << session.DataDir().string() << "\n";
        return 0;
    }
    std::cout << *text << "\n";
    return 0;
}

int Export(const Session& session, const std::string& file) {
    const auto text = StoredGame(session.Store());
    if (!text) {
        std::cerr << "wrenchworks: no saved game to export in " << session.DataDir().string() << "\n";
        return 1;
    }
    std::string error;
    if (!WriteFileAtomically(file, *text, error)) {
        std::cerr << "wrenchworks: " << error << "\n";
        return 1;
    }
    std::cout << "Exported the saved game to " << file << "\n";
    return 0;
}

int Import(const Session& session, const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        std::cerr << "wrenchworks: cannot read " << file << "\n";
        return 1;
    }
    std::ostringstream content;
    content << in.rdbuf();
    const std::string text = TrimLineEnd(content.str());
    SaveLoadReport report;
    const SaveData record = SaveData::FromJson(text, report);
    if (report.unreadable) {
        std::cerr << "wrenchworks: " << file << " is not a saved game: " << report.reason
                  << "\nThe saved game was left as it was.\n";
        return 1;
    }
    for (const std::string& problem : report.problems) {
        std::cerr << file << ": " << problem << " (the new-game value is used)\n";
    }
    ww::KeyValueStore& store = session.Store();
    if (const auto previous = StoredGame(store)) {
        const std::string kept =
            SaveManager::KeepCopy(std::string(SaveManager::kSaveKey) + ".beforeImport", *previous);
        if (kept.empty()) {
            std::cerr << "wrenchworks: cannot keep a copy of the current saved game; nothing was imported\n";
            return 1;
        }
        std::cout << "The previous saved game is kept under \"" << kept << "\"\n";
    }
    if (!store.Set(SaveManager::kSaveKey, record.ToJson())) {
        std::cerr << "wrenchworks: the saved game could not be written\n";
        return 1;
    }
    std::cout << "Imported " << file << "\n";
    return 0;
}

int Reset(const Session& session) {
    ww::KeyValueStore& store = session.Store();
    const auto previous = StoredGame(store);
    if (!previous) {
        std::cout << "No saved game to reset in " << session.DataDir().string() << "\n";
        return 0;
    }
    const std::string kept =
        SaveManager::KeepCopy(std::string(SaveManager::kSaveKey) + ".beforeReset", *previous);
    if (kept.empty() || !store.Remove(SaveManager::kSaveKey)) {
        std::cerr << "wrenchworks: the saved game could not be reset\n";
        return 1;
    }
    std::cout << "The saved game was reset; the old one is kept under \"" << kept << "\"\n";
    return 0;
}

}  // namespace

int RunSaveCommand(const Options& options) {
    ww::Log::SetQuiet(true);
    Session session;
    std::string error;
    if (!session.Open(options, false, error)) {
        std::cerr << "wrenchworks: " << error << "\n";
        return 1;
    }
    switch (options.save) {
        case SaveCommand::show:
            return Show(session);
        case SaveCommand::exportTo:
            return Export(session, options.saveFile);
        case SaveCommand::importFrom:
            return Import(session, options.saveFile);
        case SaveCommand::reset:
            return Reset(session);
        case SaveCommand::none:
            break;
    }
    return 2;
}

}  // namespace app
