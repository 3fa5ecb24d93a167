# WebAssembly with Debian's Emscripten (its system libraries come prebuilt): the
# programs for the browser page, and the tests run under node.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)
set(CMAKE_CROSSCOMPILING_EMULATOR node)  # the toolchain's own asks for a flag node 20 refuses
# Exceptions are left as Emscripten leaves them, not caught: the out-of-memory path
# stops in the new-handler before any exception is built (tests/web_out_of_memory.py),
# and catching them wraps every call in JavaScript that Asyncify must then unwind
# through, which made a traced complement 1.7 times as slow. A read that waits gives
# control back to the page (Asyncify).
# Bulk memory: a copy of a run-time length is one instruction instead of a call into
# the C library, which the trace makes for every field of every line (the traced
# complement's work under node 3.6 -> 2.2 times the native build's). Every browser
# of the last years and node have it.
set(CMAKE_CXX_FLAGS_INIT "-mbulk-memory")
set(CMAKE_EXE_LINKER_FLAGS_INIT
    "-sASYNCIFY -sEXIT_RUNTIME=1 -sALLOW_MEMORY_GROWTH=1 -sENVIRONMENT=web,worker,node -sWASM_ASYNC_COMPILATION=0")
