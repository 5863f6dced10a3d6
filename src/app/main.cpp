#include "app/options.h"
#include "app/session.h"
#include "app/start_up.h"

int main(int argc, char** argv) {
    app::StartUpGame();
    // Kept for the program's life: in the browser the game's frames run after main's.
    static const app::ParseResult parsed = app::ParseCommandLine(argc, argv);
    if (parsed.exitCode >= 0) {
        return parsed.exitCode;
    }
    if (parsed.options.contentCheck) {
        return app::RunContentCheck(parsed.options);
    }
    if (parsed.options.save != app::SaveCommand::none) {
        return app::RunSaveCommand(parsed.options);
    }
    return app::RunGame(parsed.options);
}
