#pragma once
// Runs the headless runner in process (string streams for standard input and
// output), or the built program as a child with a fixed argument list; and a
// scratch folder for the stored settings.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "app/HeadlessRunner.h"
#include "app/Options.h"
#include "tests/ProgramStart.h"
#include "tests/app/JsonReader.h"
#include "ui/UIManager.h"

extern char** environ;

namespace qv::testing {

struct RunResult {
    int status = -1;
    std::string out;
    std::string err;
    std::vector<std::string> Lines() const { return qv::testing::Lines(out); }
    /// The output line parsed as JSON; fails the test when it is not JSON.
    Json LineJson(std::size_t index) const {
        const auto lines = Lines();
        if (index >= lines.size()) {
            ADD_FAILURE() << "no output line " << index << " in:\n" << out;
            return {};
        }
        auto json = ParseJson(lines[index]);
        if (!json) {
            ADD_FAILURE() << "not JSON: " << lines[index];
            return {};
        }
        return *json;
    }
};

/// Every slot full, no colour on all three slots of a line and no slot of one colour;
/// slot 8 lacks its small ring, which the holder brings, so the drop ends the game.
inline const std::string FILL_THE_BOARD_AND_DROP =
    "setup slot 0 BIG 6 NORMAL 0 SMALL 4\n"
    "setup slot 1 BIG 5 NORMAL 5 SMALL 1\n"
    "setup slot 2 BIG 2 NORMAL 4 SMALL 1\n"
    "setup slot 3 BIG 5 NORMAL 6 SMALL 2\n"
    "setup slot 4 BIG 1 NORMAL 2 SMALL 1\n"
    "setup slot 5 BIG 5 NORMAL 3 SMALL 5\n"
    "setup slot 6 BIG 5 NORMAL 0 SMALL 0\n"
    "setup slot 7 BIG 4 NORMAL 2 SMALL 2\n"
    "setup slot 8 BIG 5 NORMAL 6\n"
    "setup holder SMALL 1\n"
    "drop 8\nwait 10\n";

/// Runs `quorvel <args>` through RunHeadless in this process.
inline RunResult RunInProcess(const std::vector<std::string>& args, const std::string& input = "") {
    RunResult result;
    std::string error;
    const auto options = ParseOptions(args, error);
    if (!options) {
        ADD_FAILURE() << "options rejected: " << error;
        return result;
    }
    AsAtProgramStart();
    std::istringstream in(input);
    std::ostringstream out;
    std::ostringstream err;
    result.status = RunHeadless(*options, in, out, err);
    result.out = out.str();
    result.err = err.str();
    return result;
}

/// A fresh folder under the system's temporary folder, removed with the object.
class ScratchDir {
public:
    ScratchDir() {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "quorvel-test-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr) ADD_FAILURE() << "mkdtemp failed";
        path_ = pattern;
    }
    ~ScratchDir() {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }
    std::string Str() const { return path_.string(); }
    std::filesystem::path File(const std::string& name) const { return path_ / name; }

    /// Every regular file below the folder with its bytes.
    std::map<std::string, std::string> Snapshot() const {
        std::map<std::string, std::string> files;
        for (const auto& entry : std::filesystem::recursive_directory_iterator(path_)) {
            if (!entry.is_regular_file()) continue;
            std::ifstream in(entry.path(), std::ios::binary);
            files[entry.path().lexically_relative(path_).string()] =
                std::string(std::istreambuf_iterator<char>(in), {});
        }
        return files;
    }

    void Write(const std::string& name, const std::string& text) const {
        std::ofstream(File(name), std::ios::binary) << text;
    }

private:
    std::filesystem::path path_;
};

inline std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

/// The built program: <build>/app/quorvel, the build folder taken from
/// QV_BINARY_DIR or else from where this test program lies (<build>/tests).
inline std::string ProgramPath() {
    if (const char* dir = std::getenv("QV_BINARY_DIR"); dir != nullptr && *dir != '\0') {
        return std::string(dir) + "/app/quorvel";
    }
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    return (self.parent_path().parent_path() / "app" / "quorvel").string();
}

/// Runs the built program with the arguments (no shell), feeding `input` on
/// standard input; the exit status is -1 when it did not exit normally. `environment`
/// sets (or, with an empty value, removes) variables for the child only.
inline RunResult SpawnProgram(const std::vector<std::string>& args, const std::string& input = "",
                              const std::map<std::string, std::string>& environment = {}) {
    RunResult result;
    const std::string program = ProgramPath();
    ScratchDir io;
    io.Write("in", input);
    const std::string in = io.File("in").string();
    const std::string out = io.File("out").string();
    const std::string err = io.File("err").string();

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, in.c_str(), O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);

    std::vector<std::string> argv0{program};
    argv0.insert(argv0.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : argv0)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    std::vector<std::string> variables;
    for (char** entry = environ; *entry != nullptr; ++entry) {
        const std::string variable = *entry;
        if (environment.count(variable.substr(0, variable.find('='))) == 0)
            variables.push_back(variable);
    }
    for (const auto& [name, value] : environment) {
        if (!value.empty()) variables.push_back(name + "=" + value);
    }
    std::vector<char*> envp;
    for (std::string& variable : variables)
        envp.push_back(variable.data());
    envp.push_back(nullptr);

    pid_t pid = 0;
    const int spawned =
        posix_spawn(&pid, program.c_str(), &actions, nullptr, argv.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        ADD_FAILURE() << "cannot start " << program << ": error " << spawned;
        return result;
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid) {
        ADD_FAILURE() << "waitpid failed";
        return result;
    }
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = ReadFile(out);
    result.err = ReadFile(err);
    return result;
}

}  // namespace qv::testing
