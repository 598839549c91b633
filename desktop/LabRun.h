#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

// `tlm-level lab LEVEL --replay R --json` in the background: a child process started with an
// argument vector (never a shell), its standard output collected without blocking, its summary
// read from the JSON it prints once it ends. Polled once a frame (a non-blocking read and a
// waitpid that does not wait); ending the run (or destroying it) stops a lab still running.
class LabRun {
  public:
    enum class State { Idle, Running, Done, Failed };

    LabRun() = default;
    ~LabRun();
    LabRun(const LabRun&) = delete;
    LabRun& operator=(const LabRun&) = delete;

    // The level tool: $TLM_LEVEL_TOOL, else the one built beside this program, else
    // "tlm-level" on the PATH.
    static std::string findTool();
    // The lab's arguments for a level and a replay.
    static std::vector<std::string> labArguments(const std::string& level,
                                                 const std::string& replay);

    // Starts `argv` (argv[0] the program; looked up on the PATH when it has no slash). False
    // with `error` set when it cannot be started; a run still going is stopped first.
    bool start(const std::vector<std::string>& argv, std::string& error);
    // Reads what arrived and notes the end; true once, when the run has just ended.
    bool poll();
    void stop();

    State getState() const { return state; }
    // Once Done: the JSON document printed; once Failed: why.
    const nlohmann::json& getReport() const { return report; }
    const std::string& getError() const { return error; }

    // The lines a designer reads first: robustness, trivial-play wins, framing, difficulty,
    // nearest level; from the lab's JSON document.
    static std::string summarize(const nlohmann::json& report);

  private:
    void finish(int status);

    State state = State::Idle;
    pid_t child = -1;
    int output = -1;
    std::string collected;
    nlohmann::json report;
    std::string error;
};
