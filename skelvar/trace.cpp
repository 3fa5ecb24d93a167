/*
 * Fills in skelvar's naming tables for the trace: constant arrays of operation names and of the
 * prefixes for built stacks, gathered into the one object that trace.h declares.
 */
#include "trace.h"

namespace skelvar {

namespace {

constexpr const char *Utilities[] = {"Print_Stack_R", "Get_Size_R", "Copy_Stack_R", "Make_Empty_R",
                                     "Q_Member_R",    "Delete_R",   "Complement_R"};
constexpr common::Trace_Maker_T Makers[] = {{"Copy_Stack_R", "copy of "}, {"Complement_R", "complement of "}};

}  // namespace

const common::Trace_Names_T Trace_Names{"skelvar", nullptr, "a new stack",
                                        Utilities, Makers,  {"Put", "StackNum", "Stack"}};

}  // namespace skelvar
