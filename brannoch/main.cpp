/*
 * Describes the program in one constant, with its name, help text, trace names and a plain and a
 * watched function to run, and leaves all the work to the shared Run_Program, whose answer becomes
 * the exit status.
 */
#include "brannoch.h"
#include "program.h"
#include "trace.h"

// The build's watched copy of brannoch.h declares the same in its own namespace.
namespace brannoch::watched {
void Run_Brannoch();
}

namespace {

// The help text must follow Read_Rec's order of questions and Read_Mode's numbers: in its example
// 12 is the number, Anne the name, and 2 selects PartTimeMod.
const common::Program_T Brannoch{
    "brannoch",
    "One stack of student records (number, one-word name, mode of study).\n"
    "Requests are read from standard input: a letter, then the answers to its questions\n"
    "in this order. Answers may be typed ahead on the same line: \"a 12 Anne 2\" appends\n"
    "the record of student 12, Anne, who studies part time modular.\n"
    "  e                   test whether the stack is empty\n"
    "  a NUMBER NAME MODE  append a record: a student number, a one-word name and the\n"
    "                      mode of study: 1 full time modular, 2 part time modular,\n"
    "                      3 full time non-modular, 4 part time non-modular\n"
    "  r                   remove the top entry\n"
    "  p                   print the top record\n"
    "  s                   show all records, top first\n"
    "  m                   the menu\n"
    "  x                   exit\n",
    brannoch::Run_Brannoch, &brannoch::Trace_Names, brannoch::watched::Run_Brannoch};

}  // namespace

int main(int argc, char **argv) { return common::Run_Program(Brannoch, argc, argv); }
