// Attaching the console to its streams, and the standard streams themselves.
#include "console.h"

#include "console_parts.h"
#include "platform.h"

namespace common {

namespace {

constexpr int End = std::char_traits<char>::eof();

// Standard input, read in blocks. Its buffer is its own, so nothing is left on the
// free store when the program ends.
class Input_Buffer : public std::streambuf {
protected:
    int_type underflow() override {
        const std::ptrdiff_t Count = Read_Input(Block, sizeof Block);
        if (Count < 0) Note_Input_Failure(Read_Failure());
        if (Count <= 0) return End;
        Note_Block_Read(Block[Count - 1] == '\n');
        setg(Block, Block, Block + Count);
        return traits_type::to_int_type(Block[0]);
    }

    // 1 when a read would not wait (input has come, or it is over), else 0.
    std::streamsize showmanyc() override { return Input_Ready() ? 1 : 0; }

private:
    char Block[8192]{};
};

// Standard output, unbuffered: the console gathers its output in blocks itself.
class Output_Buffer : public std::streambuf {
protected:
    std::streamsize xsputn(const char *Text, std::streamsize Length) override {
        return Write_Output(Text, static_cast<std::size_t>(Length)) ? Length : 0;
    }

    int_type overflow(int_type C) override {
        if (traits_type::eq_int_type(C, End)) return traits_type::not_eof(C);
        const char Byte = traits_type::to_char_type(C);
        return xsputn(&Byte, 1) == 1 ? C : End;
    }
};

}  // namespace

void Attach_Console(std::streambuf *NewIn, std::streambuf *NewOut) {
    Attach_Output(NewOut);
    Attach_Input(NewIn);
}

void Attach_Standard_Console() {
    static Input_Buffer Standard_Input;
    static Output_Buffer Standard_Output;
    Prepare_Standard_Streams();
    Attach_Console(&Standard_Input, &Standard_Output);
}

}  // namespace common
