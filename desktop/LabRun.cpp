/*
 * Runs the level tool as a child process and turns its printed JSON into a report and a short
 * text. start connects the child's output to a pipe, poll gathers what arrives, and finish judges
 * the exit status and the JSON together once the child has ended. While the state is Running,
 * `child` and `output` hold a live process and an open pipe; finish and stop release both and
 * leave that state. summarize needs no run and works on a document handed to it.
 */
#include "desktop/LabRun.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

extern char** environ;

namespace {

// More than any lab report; a run that prints more is cut off there.
constexpr size_t kMaxOutputBytes = 16u * 1024u * 1024u;

// Turns a share into whole percent, 0.85 into "85%". Anything but a number becomes "-", so an
// incomplete report still gives a readable line.
std::string percent(const nlohmann::json& share) {
    if (!share.is_number()) {
        return "-";
    }
    char text[16];
    std::snprintf(text, sizeof text, "%.0f%%", share.get<double>() * 100.0);
    return text;
}

std::string fixed(const nlohmann::json& value, int decimals) {
    if (!value.is_number()) {
        return "-";
    }
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, value.get<double>());
    return text;
}

std::string textOf(const nlohmann::json& value) {
    return value.is_string() ? value.get<std::string>() : std::string("-");
}

// Returns a reference to a shared null when the key is missing or `object` is not an object. Calls
// can therefore be nested without checks between them. The contains test must come first, because
// operator[] on a const object requires the key to exist.
const nlohmann::json& at(const nlohmann::json& object, const char* key) {
    static const nlohmann::json none;
    return object.is_object() && object.contains(key) ? object[key] : none;
}

}  // namespace

LabRun::~LabRun() {
    stop();
}

std::string LabRun::findTool() {
    // A path from the environment is taken as it is, without a look at whether the file exists.
    if (const char* given = std::getenv("TLM_LEVEL_TOOL"); given != nullptr && *given != '\0') {
        return given;
    }
    std::error_code ignored;
#ifdef TLM_LEVEL_TOOL_PATH
    if (std::filesystem::is_regular_file(TLM_LEVEL_TOOL_PATH, ignored)) {
        return TLM_LEVEL_TOOL_PATH;
    }
#endif
    // The link leads to the running program, so the tool is found beside it whatever the working
    // directory. On failure the path is empty and this step is skipped.
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ignored);
    if (!self.empty()) {
        const std::filesystem::path beside = self.parent_path() / "tlm-level";
        if (std::filesystem::is_regular_file(beside, ignored)) {
            return beside.string();
        }
    }
    // Without a slash, this name makes start search the PATH.
    return "tlm-level";
}

std::vector<std::string> LabRun::labArguments(const std::string& level, const std::string& replay) {
    return {findTool(), "lab", level, "--replay", replay, "--json"};
}

bool LabRun::start(const std::vector<std::string>& argv, std::string& why) {
    // Ends a run still going before its output and result are cleared below.
    stop();
    report = nlohmann::json();
    error.clear();
    collected.clear();
    if (argv.empty()) {
        why = "nothing to run";
        return false;
    }
    int pipeEnds[2];
    // Close-on-exec keeps both pipe ends out of the child; the copy that dup2 makes as its
    // standard output does not carry the flag.
    if (::pipe2(pipeEnds, O_CLOEXEC) != 0) {
        why = std::string("no pipe: ") + std::strerror(errno);
        return false;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeEnds[1], STDOUT_FILENO);
    // Its progress and its messages are not the game's: they go nowhere.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    std::vector<char*> args;
    for (const std::string& arg : argv) {
        // posix_spawn takes pointers to non-const char. They point into the strings of `argv`,
        // which outlive the call.
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);
    pid_t pid = -1;
    const int status = argv[0].find('/') == std::string::npos
                           ? posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ)
                           : posix_spawn(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipeEnds[1]);
    // posix_spawn returns its error number instead of setting errno, so the message is made from
    // `status`.
    if (status != 0) {
        ::close(pipeEnds[0]);
        why = argv[0] + ": " + std::strerror(status);
        return false;
    }
    ::fcntl(pipeEnds[0], F_SETFL, ::fcntl(pipeEnds[0], F_GETFL) | O_NONBLOCK);
    // Set only after a successful spawn, so Running implies a valid child and pipe.
    child = pid;
    output = pipeEnds[0];
    state = State::Running;
    return true;
}

bool LabRun::poll() {
    if (state != State::Running) {
        return false;
    }
    char buffer[65536];
    // Emptied on each poll, since a child facing a full pipe would block in its write and not
    // reach its end. The loop leaves when nothing is waiting or the pipe is at its end.
    for (;;) {
        const ssize_t count = ::read(output, buffer, sizeof buffer);
        if (count > 0) {
            // Past the limit the bytes are still read but dropped, so the child can go on writing.
            if (collected.size() < kMaxOutputBytes) {
                collected.append(buffer, static_cast<size_t>(count));
            }
            continue;
        }
        break;
    }
    int status = 0;
    // WNOHANG returns 0 while the child still runs, and the caller's frame goes on.
    const pid_t ended = ::waitpid(child, &status, WNOHANG);
    if (ended != child) {
        return false;
    }
    // What was written before the end is still in the pipe.
    ssize_t count = 0;
    while ((count = ::read(output, buffer, sizeof buffer)) > 0) {
        if (collected.size() < kMaxOutputBytes) {
            collected.append(buffer, static_cast<size_t>(count));
        }
    }
    finish(status);
    return true;
}

void LabRun::finish(int status) {
    ::close(output);
    output = -1;
    child = -1;
    // A child ended by a signal has no exit status; -1 keeps it apart from the real ones.
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // With exceptions off, broken JSON gives a discarded value that is not an object. Status 0
    // with cut-off output therefore ends as Failed, "without a report".
    report = nlohmann::json::parse(collected, nullptr, false);
    // 1 is a level standard failed: the report is still whole.
    if ((code == 0 || code == 1) && report.is_object()) {
        state = State::Done;
        return;
    }
    state = State::Failed;
    if (WIFSIGNALED(status)) {
        error = "the lab was ended by signal " + std::to_string(WTERMSIG(status));
    } else if (code == 127) {
        error = "the level tool could not be run (" + findTool() + ")";
    } else {
        error = "the lab ended with status " + std::to_string(code) +
                (report.is_object() ? "" : " without a report");
    }
}

void LabRun::stop() {
    // A finished run has already released its process and pipe, and its report stays readable.
    if (state != State::Running) {
        return;
    }
    ::kill(child, SIGTERM);
    // Waits without WNOHANG, so the child is reaped and has ended when stop returns.
    int status = 0;
    ::waitpid(child, &status, 0);
    ::close(output);
    output = -1;
    child = -1;
    state = State::Idle;
}

// Builds one line per topic, and one per entry for robustness. Missing values show as "-" through
// the helpers above.
std::string LabRun::summarize(const nlohmann::json& lab) {
    std::string text = "level lab: " + textOf(at(lab, "level")) + "\n";
    const nlohmann::json& robustness = at(lab, "robustness");
    if (robustness.is_array() && !robustness.empty()) {
        for (const nlohmann::json& r : robustness) {
            text += "robust     " + percent(at(r, "winShare")) + " of " + fixed(at(r, "runs"), 0) +
                    " jittered runs win, " + percent(at(r, "sameStarsShare")) +
                    " with the same stars\n";
        }
    } else {
        text += "robust     - (the replay does not win)\n";
    }
    const nlohmann::json& trivial = at(lab, "trivial");
    text += "trivial    no input " +
            std::string(at(at(trivial, "noInput"), "staysLoading") == true ? "stays loading"
                                                                           : "does not wait") +
            ", tap hero " + percent(at(at(trivial, "tapHero"), "winShare")) + ", drag to door " +
            percent(at(at(trivial, "dragToDoor"), "winShare")) + ", random drags " +
            percent(at(at(trivial, "randomDrags"), "winShare")) + " win\n";
    const nlohmann::json& framing = at(lab, "framing");
    const nlohmann::json& faults = at(framing, "faults");
    text += "framing    " +
            (faults.is_array() && !faults.empty()
                 ? std::to_string(faults.size()) + " fault(s): " + textOf(faults[0])
                 : std::string("all inside")) +
            "; off screen in the solutions " + fixed(at(framing, "solutionOutsideFrames"), 0) +
            " frames\n";
    const nlohmann::json& difficulty = at(lab, "difficulty");
    text += "difficulty " + fixed(at(difficulty, "figure"), 2) + " (" +
            fixed(at(difficulty, "gestures"), 0) + " gestures)\n";
    const nlohmann::json& likeness = at(lab, "likeness");
    const nlohmann::json& nearest = at(likeness, "nearest");
    text +=
        "nearest    " + (nearest.is_string() && !nearest.get<std::string>().empty()
                             ? textOf(nearest) + " (" + fixed(at(likeness, "similarity"), 2) + ")"
                             : std::string("-"));
    return text;
}
