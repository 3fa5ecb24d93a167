// The platform layer on Windows: ReadFile and WriteFile on the standard handles.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>

#include "platform.h"

namespace common {

namespace {

DWORD ReadError = 0;

HANDLE Input() { return ::GetStdHandle(STD_INPUT_HANDLE); }

// One call moves at most this much, as DWORD counts.
constexpr std::size_t Largest_Block = 1u << 30;

}  // namespace

// The C library's descriptors too, so that nothing turns "\n" into "\r\n".
void Prepare_Standard_Streams() {
    (void)::_setmode(_fileno(stdin), _O_BINARY);
    (void)::_setmode(_fileno(stdout), _O_BINARY);
    (void)::_setmode(_fileno(stderr), _O_BINARY);  // the trace and messages too
}

std::ptrdiff_t Read_Input(char *Block, std::size_t Size) {
    DWORD Count = 0;
    if (::ReadFile(Input(), Block, static_cast<DWORD>(Size < Largest_Block ? Size : Largest_Block), &Count,
                   nullptr))
        return static_cast<std::ptrdiff_t>(Count);
    const DWORD Error = ::GetLastError();
    if (Error == ERROR_BROKEN_PIPE || Error == ERROR_HANDLE_EOF) return 0;  // the writer has gone
    ReadError = Error;
    return -1;
}

const char *Read_Failure() {
    static char Text[256];
    DWORD Length = ::FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                                    ReadError, 0, Text, sizeof Text, nullptr);
    while (Length > 0 && (Text[Length - 1] == '\r' || Text[Length - 1] == '\n' || Text[Length - 1] == '.'))
        --Length;
    if (Length == 0) return "unknown error";
    Text[Length] = '\0';
    return Text;
}

// A console cannot be asked for characters without reading them: answer false, so
// that the question is always flushed before a read.
bool Input_Ready() {
    const HANDLE In = Input();
    switch (::GetFileType(In)) {
        case FILE_TYPE_DISK: return true;
        case FILE_TYPE_PIPE: {
            DWORD Available = 0;
            if (!::PeekNamedPipe(In, nullptr, 0, nullptr, &Available, nullptr)) return true;  // over
            return Available > 0;
        }
        default: return false;
    }
}

namespace {

bool Write_All(DWORD Which, const char *Text, std::size_t Length) {
    const HANDLE To = ::GetStdHandle(Which);
    while (Length > 0) {
        DWORD Count = 0;
        const DWORD Asked = static_cast<DWORD>(Length < Largest_Block ? Length : Largest_Block);
        if (!::WriteFile(To, Text, Asked, &Count, nullptr) || Count == 0) return false;
        Text += Count;
        Length -= Count;
    }
    return true;
}

}  // namespace

bool Write_Output(const char *Text, std::size_t Length) { return Write_All(STD_OUTPUT_HANDLE, Text, Length); }

bool Write_Error(const char *Text, std::size_t Length) { return Write_All(STD_ERROR_HANDLE, Text, Length); }

// Files are told apart by volume and index; two pipes or two consoles cannot be, and
// count as one.
bool Q_Error_Joins_Output() {
    const HANDLE Out = ::GetStdHandle(STD_OUTPUT_HANDLE);
    const HANDLE Err = ::GetStdHandle(STD_ERROR_HANDLE);
    const DWORD Type = ::GetFileType(Out);
    if (Type != ::GetFileType(Err)) return false;
    if (Type != FILE_TYPE_DISK) return true;
    BY_HANDLE_FILE_INFORMATION OutInfo{};
    BY_HANDLE_FILE_INFORMATION ErrInfo{};
    if (!::GetFileInformationByHandle(Out, &OutInfo) || !::GetFileInformationByHandle(Err, &ErrInfo))
        return false;
    return OutInfo.dwVolumeSerialNumber == ErrInfo.dwVolumeSerialNumber &&
           OutInfo.nFileIndexHigh == ErrInfo.nFileIndexHigh && OutInfo.nFileIndexLow == ErrInfo.nFileIndexLow;
}

bool Q_Input_Is_Terminal() { return ::GetFileType(Input()) == FILE_TYPE_CHAR; }

int Exit_Status(int Status) { return Status; }

bool Q_Error_Reads_Text() { return true; }

bool Q_Code_Lines_Wanted() { return false; }

void Write_Code_Lines(const std::uint32_t * /*Words*/, std::size_t /*Count*/, std::size_t /*Steps*/,
                      bool /*Named*/) {}

bool Q_Event_Records_Wanted() { return false; }

void Write_Event_Records(const char * /*Bytes*/, std::size_t /*Length*/) {}

}  // namespace common
