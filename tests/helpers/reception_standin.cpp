// Test helper: stands in for a reception program. Reads "<its path>.plan",
// lines of key=value:
//   note=<file>   appends its arguments, one line per start, and writes its
//                 pid to <file>.pid
//   stderr=<text> writes one line to stderr
//   run=<program> then runs the program with its own arguments and
//                 environment, and ends as it did unless exit= or kill= say
//                 otherwise
//   touch=<file>  then makes the file
//   sleep=<ms>    then sleeps
//   wait=<file>   then waits until the file exists: the test that made
//                 the plan makes it, or ends this program
//   kill=1        then ends by SIGKILL
//   exit=<n>      else ends with this code (default 0)
#include <cerrno>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

// Runs program with the arguments after argv[0]; its exit code, or 1.
int runProgram(const std::string& program, int argc, char** argv)
{
    std::vector<char*> args{const_cast<char*>(program.c_str())};
    for (int i = 1; i < argc; ++i)
        args.push_back(argv[i]);
    args.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, args.data(), environ) != 0)
        return 1;
    int status = 0;
    pid_t r = 0;
    do
        r = ::waitpid(pid, &status, 0);
    while (r < 0 && errno == EINTR);
    return r == pid && WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

} // namespace

int main(int argc, char** argv)
{
    std::map<std::string, std::string> plan;
    std::ifstream in(std::string(argv[0]) + ".plan");
    for (std::string line; std::getline(in, line);) {
        const auto eq = line.find('=');
        if (eq != std::string::npos)
            plan[line.substr(0, eq)] = line.substr(eq + 1);
    }
    if (plan.count("note")) {
        std::ofstream note(plan["note"], std::ios::app);
        for (int i = 1; i < argc; ++i)
            note << (i > 1 ? " " : "") << argv[i];
        note << "\n";
        std::ofstream(plan["note"] + ".pid") << ::getpid() << "\n";
    }
    if (plan.count("stderr"))
        std::cerr << plan["stderr"] << std::endl;
    int ended = 0;
    if (plan.count("run"))
        ended = runProgram(plan["run"], argc, argv);
    if (plan.count("touch"))
        std::ofstream(plan["touch"]) << "\n";
    if (plan.count("sleep"))
        std::this_thread::sleep_for(std::chrono::milliseconds(std::stoi(plan["sleep"])));
    if (plan.count("wait"))
        while (!std::filesystem::exists(plan["wait"]))
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    if (plan["kill"] == "1")
        std::raise(SIGKILL);
    return plan.count("exit") ? std::stoi(plan["exit"]) : ended;
}
