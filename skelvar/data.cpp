#include "data.h"

#include "console.h"

void Read_Rec(Element_T &NextInt) { (void)Read_Number(NextInt); }

void Write_Rec(Element_T Int) { Write_Number(Int); }
