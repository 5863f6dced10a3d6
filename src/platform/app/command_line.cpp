/*
 * Wraps CLI11 so that callers declare options and subcommands through thin handles. Commands
 * register options bound to the caller's variables, and Parse fills those variables, so they must
 * outlive it. The handles point into the CLI::App that Parser owns and are dead once it is gone.
 */
#include "platform/app/command_line.h"

#include <CLI/CLI.hpp>

#include <utility>

namespace ww::cli {

// CLI11 takes an empty string from the check as acceptance and other text as the error message.
Option& Option::Check(TextCheck check, const std::string& typeName) {
    _option->check(CLI::Validator(
        [check = std::move(check)](std::string& text) -> std::string { return check(text); }, typeName));
    return *this;
}

Option& Option::OneOf(const std::vector<std::string>& values) {
    _option->check(CLI::IsMember(values));
    return *this;
}

Option& Option::ExistingFile() {
    _option->check(CLI::ExistingFile);
    return *this;
}

Option& Option::ExistingDirectory() {
    _option->check(CLI::ExistingDirectory);
    return *this;
}

Option& Option::Required() {
    _option->required();
    return *this;
}

// Zero or one value: the bare option is accepted too, and Given tells that from its absence.
Option& Option::ValueOptional(const std::string& typeName) {
    _option->expected(0, 1)->type_name(typeName);
    return *this;
}

bool Option::Given() const {
    return _option->count() > 0;
}

Option Command::Flag(const std::string& name, bool& target, const std::string& help) {
    return Option(_app->add_flag(name, target, help));
}

Option Command::Value(const std::string& name, std::string& target, const std::string& help) {
    return Option(_app->add_option(name, target, help));
}

Option Command::Value(const std::string& name, double& target, const std::string& help) {
    return Option(_app->add_option(name, target, help));
}

Command Command::Subcommand(const std::string& name, const std::string& help) {
    CLI::App* sub = _app->add_subcommand(name, help);
    // Options the subcommand does not know are passed up to its parent, so global ones may follow
    // its name.
    sub->fallthrough();
    return Command(sub);
}

Command& Command::RequireSubcommand() {
    // Exactly one: none or two is a parse error.
    _app->require_subcommand(1);
    return *this;
}

Command& Command::OnChosen(std::function<void()> chosen) {
    // Runs inside Parse, after the targets are filled.
    _app->callback(std::move(chosen));
    return *this;
}

bool Command::Given(const std::string& name) const {
    // The name must be registered on this command, or CLI11 throws OptionNotFound.
    return _app->count(name) > 0;
}

Parser::Parser(const std::string& description, const std::string& version)
    : Command(nullptr), _owned(std::make_unique<CLI::App>(description)) {
    // The base is built before _owned exists, so it starts with null and gets its pointer here.
    _app = _owned.get();
    _app->set_version_flag("--version", version);
}

Parser::~Parser() = default;

void Parser::Footer(const std::string& text) {
    _app->footer(text);
}

Parsed Parser::Parse(int argc, const char* const* argv) {
    Parsed parsed;
    try {
        _app->parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // Help and version requests derive from ParseError, so they are caught first; exit prints
        // their text and returns 0.
        parsed.outcome = Parsed::Outcome::shown;
        parsed.exitCode = _app->exit(e);
    } catch (const CLI::CallForVersion& e) {
        parsed.outcome = Parsed::Outcome::shown;
        parsed.exitCode = _app->exit(e);
    } catch (const CLI::ParseError& e) {
        // Nothing is printed here; the caller gets the message.
        parsed.outcome = Parsed::Outcome::refused;
        parsed.error = e.what();
    }
    return parsed;
}

}  // namespace ww::cli
