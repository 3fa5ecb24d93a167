/*
 * Passes single elements to and from the shared console number routines, dropping the read's
 * success result.
 */
#include "data.h"

#include "console.h"

namespace skelvar {

using common::Read_Number;
using common::Write_Number;

void Read_Rec(Element_T &NextInt) { (void)Read_Number(NextInt); }

void Write_Rec(Element_T Int) { Write_Number(Int); }

}  // namespace skelvar
