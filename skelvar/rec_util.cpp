#include "rec_util.h"

#include "console.h"
#include "trace.h"
#include "trace_line.h"

namespace skelvar {

using common::Q_Trace_On;
using common::Write_Text;

// The utilities are compiled twice from rec_util_r.inc: once with the trace's guard in
// each level, once with a guard that compiles to nothing. A run without the trace
// takes the second and pays for no test at any level; the choice is made once, at
// the outermost call.
namespace untraced {
using Trace_Call = No_Trace_Call;
#include "rec_util_r.inc"  // NOLINT(readability-duplicate-include): once for each namespace
}  // namespace untraced

namespace traced {
#include "rec_util_r.inc"  // NOLINT(readability-duplicate-include): once for each namespace
}  // namespace traced

void Print_Stack_R(Stack_T Stack) {
    if (Q_Trace_On())
        traced::Print_Stack_R(Stack);
    else
        untraced::Print_Stack_R(Stack);
}

std::int16_t Get_Size_R(Stack_T Stack) {
    return Q_Trace_On() ? traced::Get_Size_R(Stack) : untraced::Get_Size_R(Stack);
}

Stack_T Copy_Stack_R(Stack_T Stack) {
    return Q_Trace_On() ? traced::Copy_Stack_R(Stack) : untraced::Copy_Stack_R(Stack);
}

void Make_Empty_R(Stack_T Stack) {
    if (Q_Trace_On())
        traced::Make_Empty_R(Stack);
    else
        untraced::Make_Empty_R(Stack);
}

std::int16_t Q_Member_R(Element_T Element, Stack_T Stack) {
    return Q_Trace_On() ? traced::Q_Member_R(Element, Stack) : untraced::Q_Member_R(Element, Stack);
}

void Delete_R(Element_T El, Stack_T Stack) {
    if (Q_Trace_On())
        traced::Delete_R(El, Stack);
    else
        untraced::Delete_R(El, Stack);
}

Stack_T Complement_R(Stack_T Stack1, Stack_T Stack2) {
    return Q_Trace_On() ? traced::Complement_R(Stack1, Stack2) : untraced::Complement_R(Stack1, Stack2);
}

}  // namespace skelvar
