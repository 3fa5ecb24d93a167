// BRANNOCH: one stack of student records, and the requests that work on it.
#pragma once

namespace brannoch {

// One whole run on the attached console: greeting and menu, requests until x or
// the end of input, farewell. The stack and every record on it are released before
// it returns.
void Run_Brannoch();

}  // namespace brannoch
