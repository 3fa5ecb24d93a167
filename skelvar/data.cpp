#include "data.h"

#include "console.h"

namespace skelvar {

using common::Write_Number;
using common::Read_Number;

void Read_Rec(Element_T &NextInt) { (void)Read_Number(NextInt); }

void Write_Rec(Element_T Int) { Write_Number(Int); }

}  // namespace skelvar
