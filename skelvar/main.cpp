/*
 * Hands one constant description of the program to the shared runner and returns the runner's
 * result as the exit status. The description joins the name, the help text and the trace's names
 * with two run functions of the same signature, the plain one and the one in the watched
 * namespace.
 */
#include "program.h"
#include "skelvar.h"
#include "trace.h"

// The build's watched copy of skelvar.h declares the same in its own namespace.
namespace skelvar::watched {
// Declared by hand because skelvar.h, as included here, declares the function in the plain
// namespace alone.
void Run_Skelvar();
}

namespace {

// The help text spells out the letters, the order of the answers and the limits 0 to 5 and 100, so
// it must be changed together with Requests, Highest_Stack and Most_Elements in skelvar.cpp.
const common::Program_T Skelvar{
    "skelvar",
    "Six stacks of integers, numbered 0 to 5, and recursive utilities that work on them.\n"
    "Requests are read from standard input: a letter, then the answers to its questions\n"
    "in this order. Answers may be typed ahead on the same line: \"s 0 10 42\" sets up\n"
    "stack 0 with 10 numbers made from the seed 42.\n"
    "  s STACK COUNT SEED     set up STACK with COUNT numbers from 1 to 99 (at most 100),\n"
    "                         made from SEED (any number: the same seed, the same numbers)\n"
    "  p STACK                print STACK, top first\n"
    "  b STACK                how big STACK is\n"
    "  c FROM TO              copy stack FROM into stack TO\n"
    "  t NUMBER STACK         test whether NUMBER is in STACK\n"
    "  d NUMBER STACK         delete the topmost NUMBER from STACK\n"
    "  w FIRST SECOND RESULT  work out the complement of stack FIRST with respect to\n"
    "                         stack SECOND, show it and put it in stack RESULT: the\n"
    "                         elements of FIRST that SECOND does not cancel, FIRST\n"
    "                         minus SECOND as multisets\n"
    "  a                      show the push and pop statistics\n"
    "  m                      the menu\n"
    "  x                      exit\n"
    "Stacks are numbered 0 to 5.\n",
    skelvar::Run_Skelvar, &skelvar::Trace_Names, skelvar::watched::Run_Skelvar};

}  // namespace

int main(int argc, char **argv) { return common::Run_Program(Skelvar, argc, argv); }
