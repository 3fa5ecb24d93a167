// The platform layer on POSIX systems: read, write and poll on the standard descriptors.
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

#include "platform.h"

namespace common {

namespace {

int ReadError = 0;

// Waits until Fd is ready for Events. False when it cannot wait.
bool Wait_For(int Fd, short Events) {
    pollfd Poll{Fd, Events, 0};
    int Ready = ::poll(&Poll, 1, -1);
    while (Ready < 0 && errno == EINTR) Ready = ::poll(&Poll, 1, -1);
    return Ready > 0;
}

// A descriptor opened without blocking answers EAGAIN where another would wait.
bool Would_Block(int Error) { return Error == EAGAIN || Error == EWOULDBLOCK; }

}  // namespace

// A reader gone (SIGPIPE) and a file-size limit met (SIGXFSZ) then fail the write, as
// a full disk does, instead of killing the program without a word.
void Prepare_Standard_Streams() {
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

std::ptrdiff_t Read_Input(char *Block, std::size_t Size) {
    for (;;) {
        const ssize_t Count = ::read(STDIN_FILENO, Block, Size);
        if (Count >= 0) return Count;
        if (errno == EINTR || (Would_Block(errno) && Wait_For(STDIN_FILENO, POLLIN))) continue;
        ReadError = errno;
        return -1;
    }
}

const char *Read_Failure() { return std::strerror(ReadError); }

bool Input_Ready() {
    pollfd Poll{STDIN_FILENO, POLLIN, 0};
    return ::poll(&Poll, 1, 0) > 0;
}

namespace {

bool Write_All(int Fd, const char *Text, std::size_t Length) {
    while (Length > 0) {
        const ssize_t Count = ::write(Fd, Text, Length);
        if (Count > 0) {
            Text += Count;
            Length -= static_cast<std::size_t>(Count);
            continue;
        }
        const bool Again = Count < 0 && (errno == EINTR || (Would_Block(errno) && Wait_For(Fd, POLLOUT)));
        if (!Again) return false;
    }
    return true;
}

}  // namespace

bool Write_Output(const char *Text, std::size_t Length) { return Write_All(STDOUT_FILENO, Text, Length); }

bool Write_Error(const char *Text, std::size_t Length) { return Write_All(STDERR_FILENO, Text, Length); }

bool Q_Error_Joins_Output() {
    struct stat Out {};
    struct stat Err {};
    // A stream that is closed shares nothing: no line break is owed to it.
    if (::fstat(STDOUT_FILENO, &Out) != 0 || ::fstat(STDERR_FILENO, &Err) != 0) return false;
    return Out.st_dev == Err.st_dev && Out.st_ino == Err.st_ino;
}

bool Q_Input_Is_Terminal() { return ::isatty(STDIN_FILENO) == 1; }

int Exit_Status(int Status) { return Status; }

bool Q_Error_Reads_Text() { return true; }

bool Q_Code_Lines_Wanted() { return false; }

void Write_Code_Lines(const std::uint32_t * /*Words*/, std::size_t /*Count*/, std::size_t /*Steps*/,
                      bool /*Named*/) {}

bool Q_Event_Records_Wanted() { return false; }

void Write_Event_Records(const char * /*Bytes*/, std::size_t /*Length*/) {}

}  // namespace common
