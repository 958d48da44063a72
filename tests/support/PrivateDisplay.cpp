/*
 * Starts an Xvfb server for one test and learns its display number through a pipe. The constructor
 * finds the program, writes the font files, spawns the server and waits for the number; a failure
 * on the way leaves the name empty. End stops the server, from the test or from the destructor.
 */
#include "support/PrivateDisplay.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

std::string FindOnPath(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::stringstream folders(path ? path : "");
    std::string folder;
    while (std::getline(folders, folder, ':')) {
        const std::string candidate = folder + "/" + name;
        // An empty PATH entry is skipped; it would otherwise turn into a search of the root
        // folder.
        if (!folder.empty() && access(candidate.c_str(), X_OK) == 0)
            return candidate;
    }
    return std::string();
}

PrivateDisplay::PrivateDisplay(const TempFolder& folder)
{
    const std::string server = FindOnPath("Xvfb");
    if (server.empty())
        return;
    // The font files must exist before the server starts, because its font path names their
    // folder.
    folder.WriteFile("fonts/fonts.dir", "0\n");
    folder.WriteFile("fonts/fonts.alias",
                     "-misc-fixed-medium-r-normal--13-120-75-75-c-60-iso10646-1 "
                     "-misc-fixed-medium-r-semicondensed--13-120-75-75-c-60-iso8859-1\n");
    int numbers[2];
    if (pipe(numbers) != 0)
        return;
    const std::string fontPath = "built-ins," + folder.Path() + "/fonts";
    const std::string numberFd = std::to_string(numbers[1]);
    // With -displayfd the server picks a free display number itself and writes it to the
    // descriptor, so parallel tests do not collide.
    const char* const arguments[] = {server.c_str(), "-displayfd", numberFd.c_str(), "-screen", "0", "800x600x24",
                                     "-nolisten", "tcp", "-fp", fontPath.c_str(), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addclose(&actions, numbers[0]);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    // After a failed spawn the pid is unspecified, hence the reset to 0.
    if (posix_spawn(&m_server, server.c_str(), &actions, nullptr, const_cast<char* const*>(arguments), environ) != 0)
        m_server = 0;
    posix_spawn_file_actions_destroy(&actions);
    // With our write end closed, a server that dies early ends the read below instead of leaving
    // it waiting forever.
    close(numbers[1]);
    // The server writes its number once it accepts clients, the digits
    // and the line's end apart: the pipe stays open for the line's end,
    // or the server's second write fails and the server ends.
    std::string digits;
    char byte = 0;
    while (m_server != 0 && digits.size() < 8) {
        const ssize_t got = read(numbers[0], &byte, 1);
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0 || byte == '\n')
            break;
        digits += byte;
    }
    close(numbers[0]);
    // Only a finished line counts: "99" and a newline give ":99", while digits cut off by the
    // pipe's end give no name.
    if (byte == '\n' && !digits.empty())
        m_name = ":" + std::to_string(std::atoi(digits.c_str()));
}

void PrivateDisplay::End()
{
    if (m_server == 0)
        return;
    kill(m_server, SIGTERM);
    // Reaps the child so no zombie stays; the zeroed pid makes a second End, such as the
    // destructor's, do nothing.
    waitpid(m_server, nullptr, 0);
    m_server = 0;
}
