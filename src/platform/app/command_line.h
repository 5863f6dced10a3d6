#pragma once
// The program's command line as our own interface: options, flags and
// subcommands bound to the caller's variables, checked as they are read, with
// the help and version texts written for them. The parsing library behind it
// stays inside the platform.

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace CLI {
class App;
class Option;
}  // namespace CLI

namespace ww::cli {

// Reads an option's text: empty when it is good, else what is wrong with it.
using TextCheck = std::function<std::string(const std::string& text)>;

// One option or flag, as declared; each setter returns it again.
class Option {
public:
    // The text must pass check; typeName stands for the value in the help.
    Option& Check(TextCheck check, const std::string& typeName);
    // The text must be one of these.
    Option& OneOf(const std::vector<std::string>& values);
    Option& ExistingFile();
    Option& ExistingDirectory();
    // A positional argument that must be there.
    Option& Required();
    // The option may come without its value (shown in the help as typeName).
    Option& ValueOptional(const std::string& typeName);
    // Whether the command line gave it (after Parse).
    bool Given() const;

private:
    friend class Command;
    explicit Option(CLI::Option* option) : _option(option) {}
    CLI::Option* _option;
};

// The program or one of its subcommands. A subcommand's options may come before
// or after it ("save show --data-dir D" and "--data-dir D save show").
class Command {
public:
    Option Flag(const std::string& name, bool& target, const std::string& help);
    Option Value(const std::string& name, std::string& target, const std::string& help);
    Option Value(const std::string& name, double& target, const std::string& help);
    Command Subcommand(const std::string& name, const std::string& help);
    // Exactly one of this command's subcommands must be given.
    Command& RequireSubcommand();
    // Runs when the command line names this subcommand.
    Command& OnChosen(std::function<void()> chosen);
    // Whether the command line gave this option of this command (after Parse).
    bool Given(const std::string& name) const;

protected:
    explicit Command(CLI::App* app) : _app(app) {}
    CLI::App* _app;
};

// What a parse came to.
struct Parsed {
    enum class Outcome { parsed, shown, refused };
    Outcome outcome = Outcome::parsed;
    int exitCode = 0;   // shown: the status to exit with
    std::string error;  // refused: what was wrong, in the library's words
};

// The whole command line: the program's own command.
class Parser : public Command {
public:
    // description heads the help; --version prints version.
    Parser(const std::string& description, const std::string& version);
    ~Parser();
    Parser(const Parser&) = delete;
    Parser& operator=(const Parser&) = delete;

    // Text printed at the end of the help.
    void Footer(const std::string& text);
    // Reads the arguments into the bound variables. --help and --version print
    // their text on standard output (outcome shown); a bad argument is refused
    // and nothing is printed.
    Parsed Parse(int argc, const char* const* argv);

private:
    std::unique_ptr<CLI::App> _owned;
};

}  // namespace ww::cli
