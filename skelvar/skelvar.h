// SKELVAR: six stacks of integers, and the requests that work on them.
#pragma once

namespace skelvar {

// One whole run on the attached console: greeting and menu, requests until x or
// the end of input, farewell. The six stacks are released before it returns.
void Run_Skelvar();

}  // namespace skelvar
