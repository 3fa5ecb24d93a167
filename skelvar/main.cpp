#include "program.h"
#include "skelvar.h"

namespace {

const common::Program_T Skelvar{
    "skelvar",
    "Six stacks of integers, numbered 0 to 5, and recursive utilities that work on them.\n"
    "Requests are read from standard input, one letter each, answers typed after them:\n"
    "  s  set up a stack with pseudo-random numbers     p  print a stack\n"
    "  b  how big a stack is                            c  copy a stack\n"
    "  t  test membership of a stack                    d  delete an element from a stack\n"
    "  w  work out the complement of two stacks         a  show the push and pop statistics\n"
    "  m  the menu                                      x  exit\n"
    "\n"
    "Options:\n"
    "  -h, --help     show this text and exit\n"
    "  -V, --version  show the version and exit\n"
    "      --trace    write every push, pop and recursive call to standard error\n"
    "      --trace=json  the same as JSON Lines, one object a line, for tools\n"
    "\n"
    "See the manual page skelvar(1).\n",
    skelvar::Run_Skelvar, skelvar::Trace_Skelvar};

}  // namespace

int main(int argc, char **argv) { return common::Run_Program(Skelvar, argc, argv); }
