#include "brannoch.h"
#include "program.h"

namespace {

const common::Program_T Brannoch{
    "brannoch",
    "One stack of student records (number, one-word name, mode of study).\n"
    "Requests are read from standard input, one letter each, answers typed after them:\n"
    "  e  test whether the stack is empty    a  append a new record\n"
    "  r  remove the top entry               p  print the top record\n"
    "  s  show all records                   m  the menu\n"
    "  x  exit\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this text and exit\n"
    "  -V, --version  show the version and exit\n"
    "      --trace    write every push, pop and stored record to standard error\n"
    "      --trace=json  the same as JSON Lines, one object a line, for tools\n"
    "\n"
    "See the manual page brannoch(1).\n",
    brannoch::Run_Brannoch, brannoch::Trace_Brannoch};

}  // namespace

int main(int argc, char **argv) { return common::Run_Program(Brannoch, argc, argv); }
