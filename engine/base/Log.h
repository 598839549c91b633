#pragma once

namespace engine {

// How much a message matters. A message is written when its level is at or below the threshold;
// `Silent` as the threshold writes nothing.
enum class LogLevel : int { Silent = 0, Error = 1, Warning = 2, Info = 3, Debug = 4 };

// The one way the engine, the kit and the hosts report what went wrong: one line on standard
// error, prefixed by the level. The threshold starts at `Warning`; the headless host and the test
// programs lower it to `Error` unless asked for more (`--verbose`).
void log(LogLevel level, const char* format, ...) __attribute__((format(printf, 2, 3)));

void setLogThreshold(LogLevel threshold);
LogLevel getLogThreshold();
bool isLogged(LogLevel level);

// Sets the threshold for a scope and restores the previous one after it (tests that read what
// was logged).
class ScopedLogThreshold {
  public:
    explicit ScopedLogThreshold(LogLevel threshold) : previous(getLogThreshold()) {
        setLogThreshold(threshold);
    }
    ~ScopedLogThreshold() { setLogThreshold(previous); }
    ScopedLogThreshold(const ScopedLogThreshold&) = delete;
    ScopedLogThreshold& operator=(const ScopedLogThreshold&) = delete;

  private:
    LogLevel previous;
};

}  // namespace engine
