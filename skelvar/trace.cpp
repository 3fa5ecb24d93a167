#include "trace.h"

namespace skelvar {

namespace {

constexpr common::Trace_Maker_T Makers[] = {{"Copy_Stack_R", "copy of "}, {"Complement_R", "complement of "}};

}  // namespace

const common::Trace_Names_T Trace_Names{"skelvar", nullptr, "a new stack", Makers};

}  // namespace skelvar
