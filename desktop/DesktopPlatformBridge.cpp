/*
 * Turns the game's calls to outside services into JSON lines appended to a log, and answers the
 * few that need an answer with fixed or settings-based values. Simple calls pass their string
 * arguments through recordCall, while those with typed values, results or outcomes build their own
 * object; both end in appendLine, which opens the log anew for each record. Links take a longer
 * path: they are checked first, then handed to the launcher, and logged once the outcome is known.
 * The default launcher forks twice and learns through a pipe whether the program really started.
 */
#include "desktop/DesktopPlatformBridge.h"

#include <fcntl.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <utility>

#include <nlohmann/json.hpp>

#include "TQGameKit/services/TQVideoPlayerManager.h"
#include "TQGameKit/settings/TQSettingsManager.h"
#include "engine/base/Log.h"
#include "engine/base/MainThreadQueue.h"
#include "engine/platform/FileUtils.h"

using nlohmann::json;

namespace {

constexpr const char* kOpener = "xdg-open";
// Must stay in lower case, because startsWithIgnoringCase lowers only the text it tests. No entry
// is a prefix of another, so isOpenableLink can decide on the first match.
constexpr const char* kAllowedSchemes[] = {"http://", "https://", "market://", "amzn://"};

bool startsWithIgnoringCase(const std::string& text, const char* prefix) {
    const size_t length = std::strlen(prefix);
    if (text.size() < length) {
        return false;
    }
    for (size_t i = 0; i < length; ++i) {
        // The cast matters: std::tolower is undefined for negative values, which a plain char
        // holding a non-ASCII byte can have.
        if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) {
            return false;
        }
    }
    return true;
}

// Writes all of `bytes` to `fd`, retrying after signals; for the exec-failure pipe.
void writeAll(int fd, const void* bytes, size_t size) {
    const char* p = static_cast<const char*>(bytes);
    while (size > 0) {
        ssize_t written = ::write(fd, p, size);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        // Gives up silently on a real error; the caller is a forked process about to exit and has
        // nobody else to tell.
        if (written <= 0) {
            return;
        }
        p += written;
        size -= static_cast<size_t>(written);
    }
}

}  // namespace

DesktopPlatformBridge::DesktopPlatformBridge(std::string logPath, Launcher launcher)
    : fixedLogPath(std::move(logPath)), launcher(std::move(launcher)) {
    // The parameter hides the member and has already been moved from, so the test has to go
    // through this->.
    if (!this->launcher) {
        this->launcher = &DesktopPlatformBridge::launchDetached;
    }
}

bool DesktopPlatformBridge::isOpenableLink(const std::string& url) {
    if (url.size() > kMaxLinkLength) {
        return false;
    }
    // Read as unsigned, so bytes of 0x80 and above (UTF-8 text) pass; as signed chars they would
    // be negative and be refused as control characters.
    for (unsigned char c : url) {
        if (c <= 0x20 || c == 0x7F) {
            return false;
        }
    }
    for (const char* scheme : kAllowedSchemes) {
        if (startsWithIgnoringCase(url, scheme)) {
            return url.size() > std::strlen(scheme);
        }
    }
    return false;
}

bool DesktopPlatformBridge::launchDetached(const std::vector<std::string>& argv) {
    if (argv.empty() || argv[0].empty()) {
        return false;
    }
    // Everything the children need is prepared before fork: after it, only async-signal-safe
    // calls are made.
    std::vector<char*> args;
    // The extra slot is for the null pointer that execvp needs at the end. The other entries
    // borrow the strings of argv, which outlive every use here.
    args.reserve(argv.size() + 1);
    for (const std::string& arg : argv) {
        args.push_back(const_cast<char*>(arg.c_str()));
    }
    args.push_back(nullptr);

    // The grandchild reports a failed exec through this pipe; a successful exec closes it.
    int errorPipe[2];
    // Close-on-exec is what makes success visible: exec drops the grandchild's write end, and the
    // parent then reads end of file.
    if (::pipe2(errorPipe, O_CLOEXEC) != 0) {
        return false;
    }
    pid_t child = ::fork();
    if (child < 0) {
        ::close(errorPipe[0]);
        ::close(errorPipe[1]);
        return false;
    }
    if (child == 0) {
        ::close(errorPipe[0]);
        // The middle process exits at once, so the parent's waitpid is short and the launched
        // program is left to the system to reap. Its exit status, 0 or 1, says only whether this
        // second fork worked.
        pid_t grandchild = ::fork();
        if (grandchild == 0) {
            ::setsid();
            int devNull = ::open("/dev/null", O_RDONLY);
            if (devNull >= 0) {
                ::dup2(devNull, STDIN_FILENO);
            }
            ::execvp(args[0], args.data());
            // Reached only when execvp failed, since it does not return on success. errno is saved
            // first because later calls may change it.
            int error = errno;
            writeAll(errorPipe[1], &error, sizeof error);
            ::_exit(127);
        }
        ::_exit(grandchild < 0 ? 1 : 0);
    }
    ::close(errorPipe[1]);
    int status = 0;
    pid_t waited;
    do {
        waited = ::waitpid(child, &status, 0);
    } while (waited < 0 && errno == EINTR);
    // With SIGCHLD ignored the child is reaped by the system (ECHILD); the pipe still tells.
    bool forked = waited < 0 ? errno == ECHILD : (WIFEXITED(status) && WEXITSTATUS(status) == 0);

    // The read blocks until every write end is closed, which is why the parent closed its own copy
    // above. A program missing from PATH, for example, sends ENOENT, so got is positive and the
    // launch counts as failed.
    int execError = 0;
    ssize_t got;
    do {
        got = ::read(errorPipe[0], &execError, sizeof execError);
    } while (got < 0 && errno == EINTR);
    ::close(errorPipe[0]);
    if (got > 0) {
        engine::log(engine::LogLevel::Error, "DesktopPlatformBridge: cannot run %s: %s",
                    argv[0].c_str(), std::strerror(execError));
        return false;
    }
    // End of file alone is not enough: if the second fork failed, the pipe also closes without
    // data, and only `forked` tells the cases apart.
    return forked && got == 0;
}

std::string DesktopPlatformBridge::getLogPath() const {
    if (!fixedLogPath.empty()) {
        return fixedLogPath;
    }
    // No separator is added, so the writable path has to end with one.
    return engine::FileUtils::getInstance()->getWritablePath() + kLogFileName;
}

// Writes one record per line; line breaks inside strings are escaped by dump, so they cannot split
// a record.
void DesktopPlatformBridge::appendLine(const json& line) {
    const std::string path = getLogPath();
    // Texts that are not valid UTF-8 are written with U+FFFD instead of failing the line.
    const std::string text = line.dump(-1, ' ', false, json::error_handler_t::replace);
    std::ofstream out(path, std::ios::binary | std::ios::app);
    if (out) {
        out << text << '\n';
        // Flushed before the check below, so that a failed write shows in the stream state and not
        // only when the destructor closes the file.
        out.flush();
    }
    if (!out) {
        if (!writeFailureReported) {
            engine::log(engine::LogLevel::Error, "DesktopPlatformBridge: cannot append to %s: %s",
                        path.c_str(), std::strerror(errno));
            writeFailureReported = true;
        }
        return;
    }
    // A success rearms the report, so a new failure after a recovery is logged once again.
    writeFailureReported = false;
}

void DesktopPlatformBridge::recordCall(const char* op, const std::vector<std::string>& args) {
    appendLine(json{{"type", "call"}, {"op", op}, {"args", args}});
}

// Logs the link whatever happens to it. The launcher runs before the line is written, because the
// line carries its outcome.
void DesktopPlatformBridge::openLink(const char* op, const std::string& url) {
    const char* outcome = "refused";
    if (isOpenableLink(url)) {
        outcome = launcher({kOpener, url}) ? "opened" : "failed";
    } else {
        engine::log(engine::LogLevel::Warning,
                    "DesktopPlatformBridge: link refused (not a web or store link)");
    }
    appendLine(
        json{{"type", "call"}, {"op", op}, {"args", json::array({url})}, {"outcome", outcome}});
}

void DesktopPlatformBridge::finish() {
    if (finishHandler) {
        finishHandler();
    }
}

void DesktopPlatformBridge::openUrl(const std::string& url) {
    openLink("openUrl", url);
}

void DesktopPlatformBridge::openRateTheAppPage(const std::string& url) {
    openLink("openRateTheAppPage", url);
}

bool DesktopPlatformBridge::playVideo(const std::string& fullPath) {
    recordCall("playVideo", {fullPath});
    // No player here: the video is over at once, told at the next frame as a platform would.
    engine::MainThreadQueue::getInstance()->post(
        [] { TQVideoPlayerManager::sharedManager()->videoEnded(); });
    return true;
}

bool DesktopPlatformBridge::isNetworkAvailable() {
    const bool available = !TQSettingsManager::sharedManager()->getBool(kOfflineKey);
    appendLine(json{{"type", "call"}, {"op", "isNetworkAvailable"}, {"result", available}});
    return available;
}

void DesktopPlatformBridge::achievementsConnect() {
    recordCall("achievementsConnect", {});
}

void DesktopPlatformBridge::achievementsUnlock(const std::string& serviceId) {
    recordCall("achievementsUnlock", {serviceId});
}

void DesktopPlatformBridge::achievementsReset() {
    recordCall("achievementsReset", {});
}

bool DesktopPlatformBridge::achievementsShow() {
    appendLine(json{{"type", "call"}, {"op", "achievementsShow"}, {"result", false}});
    return false;
}

// Unlike achievementsShow, this query leaves no line in the log.
bool DesktopPlatformBridge::achievementsIsAvailable() {
    return false;
}

void DesktopPlatformBridge::facebookActivateApp(const std::string& appId,
                                                const std::string& version) {
    recordCall("facebookActivateApp", {appId, version});
}

void DesktopPlatformBridge::installTrackerStart(const std::string& advertiserId,
                                                const std::string& key) {
    recordCall("installTrackerStart", {advertiserId, key});
}

void DesktopPlatformBridge::installTrackerTrackInstall() {
    recordCall("installTrackerTrackInstall", {});
}

void DesktopPlatformBridge::installTrackerTrackUpdate() {
    recordCall("installTrackerTrackUpdate", {});
}

void DesktopPlatformBridge::betaTestingTakeOff(const std::string& teamToken) {
    recordCall("betaTestingTakeOff", {teamToken});
}

// Built here because recordCall takes only strings; this way the argument stays a JSON boolean,
// [true] and not ["true"].
void DesktopPlatformBridge::analyticsSetDebugLog(bool enabled) {
    appendLine(
        json{{"type", "call"}, {"op", "analyticsSetDebugLog"}, {"args", json::array({enabled})}});
}

void DesktopPlatformBridge::analyticsSetAppVersion(const std::string& version) {
    recordCall("analyticsSetAppVersion", {version});
}

void DesktopPlatformBridge::analyticsSetSessionContinueSeconds(int seconds) {
    appendLine(json{{"type", "call"},
                    {"op", "analyticsSetSessionContinueSeconds"},
                    {"args", json::array({seconds})}});
}

void DesktopPlatformBridge::analyticsSetSecureTransport(bool enabled) {
    appendLine(json{
        {"type", "call"}, {"op", "analyticsSetSecureTransport"}, {"args", json::array({enabled})}});
}

void DesktopPlatformBridge::analyticsStartSession(const std::string& key) {
    recordCall("analyticsStartSession", {key});
}

void DesktopPlatformBridge::analyticsEndSession() {
    recordCall("analyticsEndSession", {});
}

// Forwards with empty parameters, so both overloads write the same kind of line, with the
// "parameters" key present.
void DesktopPlatformBridge::analyticsLogEvent(const std::string& name) {
    analyticsLogEvent(name, Parameters());
}

void DesktopPlatformBridge::analyticsLogEvent(const std::string& name,
                                              const Parameters& parameters) {
    appendLine(json{{"type", "event"}, {"name", name}, {"parameters", parameters}});
}

void DesktopPlatformBridge::advertisingStartSession() {
    recordCall("advertisingStartSession", {});
}

void DesktopPlatformBridge::advertisingSetAppId(const std::string& appId) {
    recordCall("advertisingSetAppId", {appId});
}

void DesktopPlatformBridge::advertisingSetAppSignature(const std::string& signature) {
    recordCall("advertisingSetAppSignature", {signature});
}
